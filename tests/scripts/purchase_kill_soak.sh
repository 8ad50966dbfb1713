# A game buying income upgrades as fast as it can is killed with SIGKILL at
# random moments; the next run must never find the coins of a purchase spent
# with the level unchanged (or a level raised without its price paid).
# Short here (PURCHASE_SOAK_ROUNDS, 6 by default); raise it to soak longer.
#
# Each run first prints what it found (the record the last kill left), then
# starts from START coins at income level 1 and buys levels 2 to 10 again and
# again; the reset to level 1 happens only at level 10. So a record holds
# money START - k * 7650 - S(level) for some k >= 0, where S(L) is what levels
# 2 to L cost (7650 is all nine), and nothing else.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

rounds=${PURCHASE_SOAK_ROUNDS:-6}
start=1000000000
cycle=7650
data=$(fresh_data_dir)

# S(L) for L = 1..10: the price of level l is 150 * l + 100.
spent_to() {
  local l s=0
  for ((l = 1; l < $1; l++)); do s=$((s + 150 * l + 100)); done
  echo $s
}

awk -v start=$start 'BEGIN {
  print "until UIManager.mainMenu.activeSelf true 20"
  print "get GameManager.Money"
  print "get GameManager.UpgradeIncome"
  print "set GameManager.Money " start
  print "set GameManager.UpgradeIncome 1"
  print "frames 1"
  for (c = 0; c < 400; c++) {
    # The menu refreshes its button only after a purchase; at level 10 it is
    # off, so it is switched on again with the reset.
    print "set GameManager.UpgradeIncome 1"
    print "set UIMenu.upIncome.interactable true"
    for (i = 0; i < 9; i++) print "tap UIMenu.upIncome"
  }
}' >"$TMP_ROOT/buy.trawl"

printf 'until UIManager.mainMenu.activeSelf true 60\nget GameManager.Money\nget GameManager.UpgradeIncome\n' >"$TMP_ROOT/read.trawl"

found=0 with_purchases=0 bad=0
check_found() {  # check_found OUT ERR RUN
  local money level residue
  money=$(sed -n 's/^{"path":"GameManager.Money","value":\([0-9-]*\)}$/\1/p' "$1" | head -1)
  level=$(sed -n 's/^{"path":"GameManager.UpgradeIncome","value":\([0-9-]*\)}$/\1/p' "$1" | head -1)
  if grep -q "prefs:\|saved progress" "$2"; then
    fail "run $3 found damage: $(grep "prefs:\|saved progress" "$2")"
    bad=$((bad + 1))
  fi
  [ -n "$money" ] && [ -n "$level" ] || return 0  # killed before it read anything
  found=$((found + 1))
  # The fresh record: no run has got as far as its first set yet.
  [ "$money" -eq 100 ] && [ "$level" -eq 1 ] && return 0
  [ "$money" -lt "$start" ] && with_purchases=$((with_purchases + 1))
  residue=$(((start - money) % cycle))
  if [ "$money" -gt "$start" ] || [ "$level" -lt 1 ] || [ "$level" -gt 10 ] ||
    [ "$residue" -ne $(($(spent_to "$level") % cycle)) ]; then
    fail "run $3 found money $money at income level $level: $((start - money)) coins spent, which no sequence of whole purchases leaves"
    bad=$((bad + 1))
  fi
}

# How long a boot takes here (a sanitizer build is several times slower), so
# that the kills land among the purchases rather than in the boot.
boot_start=$(date +%s%N)
"$TRAWL" --headless --script "$TMP_ROOT/read.trawl" --data-dir "$data" >"$TMP_ROOT/run.out" 2>"$TMP_ROOT/run.err" ||
  fail "the first run did not reach the menu: $(cat "$TMP_ROOT/run.err")"
boot_ms=$((($(date +%s%N) - boot_start) / 1000000))
check_found "$TMP_ROOT/run.out" "$TMP_ROOT/run.err" 0

start_ns=$(date +%s%N)
for ((r = 1; r <= rounds + 1; r++)); do
  if [ "$r" -le "$rounds" ]; then
    "$TRAWL" --headless --script "$TMP_ROOT/buy.trawl" --data-dir "$data" >"$TMP_ROOT/run.out" 2>"$TMP_ROOT/run.err" &
    child=$!
    # Past the boot, then somewhere among purchases a few ms apart.
    wait_ms=$((boot_ms + 100 + RANDOM % 400))
    sleep "$((wait_ms / 1000)).$(printf '%03d' $((wait_ms % 1000)))"
    kill -KILL "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  else
    # The last run only reads what the last kill left.
    "$TRAWL" --headless --script "$TMP_ROOT/read.trawl" --data-dir "$data" >"$TMP_ROOT/run.out" 2>"$TMP_ROOT/run.err" ||
      fail "the last run did not reach the menu: $(cat "$TMP_ROOT/run.err")"
  fi
  check_found "$TMP_ROOT/run.out" "$TMP_ROOT/run.err" "$r"
done
elapsed_ms=$((($(date +%s%N) - start_ns) / 1000000))
[ "$with_purchases" -gt 0 ] || fail "no kill landed during the purchases (the boot took longer than every wait?)"
echo "purchase kill soak: $rounds kills in ${elapsed_ms} ms (a boot takes ${boot_ms} ms); $found runs read the record, $with_purchases found purchases made, $bad found a purchase half saved"
finish
