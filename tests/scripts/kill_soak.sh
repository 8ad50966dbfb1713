# A game saving all the time is killed with SIGKILL at random moments; every
# restart must find the last record or the one being written, never a fresh
# one, a damaged file or a backup in use. Short here (KILL_SOAK_ROUNDS, 20 by
# default); bench/kill_soak.sh runs it long and prints the figures.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

rounds=${KILL_SOAK_ROUNDS:-20}
sets=3000  # more than a child can write before it is killed
data=$(fresh_data_dir)

cat >"$TMP_ROOT/boot.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
get GameManager.Money
TRAWL

# money_now: the money the next run finds (empty when the boot failed).
money_now() {
  "$TRAWL" --headless --script "$TMP_ROOT/boot.trawl" --data-dir "$data" >"$TMP_ROOT/boot.out" 2>"$TMP_ROOT/boot.err"
  sed -n 's/^{"path":"GameManager.Money","value":\([0-9-]*\)}$/\1/p' "$TMP_ROOT/boot.out"
}

# The first run leaves a record to lose.
printf 'until UIManager.mainMenu.activeSelf true 20\nset GameManager.Money 1\n' >"$TMP_ROOT/first.trawl"
run_trawl_script "$TMP_ROOT/first.trawl" "$data"
prev=1
found_new=0 found_old=0 bad=0 total_sets=0
start_ns=$(date +%s%N)
for ((r = 1; r <= rounds; r++)); do
  base=$((r * 100000))
  # Every set saves the whole record at once, so this saves as fast as the disk allows.
  awk -v base=$base -v n=$sets 'BEGIN {
    print "until UIManager.mainMenu.activeSelf true 20"
    for (i = 1; i <= n; i++) { print "set GameManager.Money " base + i; print "frames 1" }
  }' >"$TMP_ROOT/child.trawl"
  "$TRAWL" --headless --script "$TMP_ROOT/child.trawl" --data-dir "$data" >/dev/null 2>"$TMP_ROOT/child.err" &
  child=$!
  sleep "$(printf '0.%03d' $((20 + RANDOM % 280)))"
  kill -KILL "$child" 2>/dev/null
  wait "$child" 2>/dev/null
  now=$(money_now)
  if [ -z "$now" ]; then
    fail "round $r: the restart did not reach the menu: $(cat "$TMP_ROOT/boot.err")"
    bad=$((bad + 1))
  elif [ "$now" = "$prev" ]; then
    found_old=$((found_old + 1))
  elif [ "$now" -gt "$base" ] && [ "$now" -le $((base + sets)) ]; then
    found_new=$((found_new + 1))
    total_sets=$((total_sets + now - base))
    prev=$now
  else
    fail "round $r: the restart found money $now, neither the last record ($prev) nor one this run wrote (${base}+)"
    bad=$((bad + 1))
    prev=$now
  fi
  if grep -q "prefs:\|saved progress" "$TMP_ROOT/boot.err"; then
    fail "round $r: the restart found damage: $(grep "prefs:\|saved progress" "$TMP_ROOT/boot.err")"
    bad=$((bad + 1))
  fi
  ls "$data" | grep -q corrupt && { fail "round $r: a file was moved aside: $(ls "$data")"; bad=$((bad + 1)); }
done
elapsed_ms=$((($(date +%s%N) - start_ns) / 1000000))
echo "kill-soak: $rounds kills in ${elapsed_ms} ms: $found_new restarts found the newest record, $found_old the previous one, $bad anything else; $total_sets saves landed in the kept records"
finish
