# Two games on one data dir: the second says the save is in use and leaves
# at once, touching nothing; while the first saves, prefs.json is never seen
# empty or half-written; once the first has ended, however it ended, the
# save is free again.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

data=$(fresh_data_dir)
long="$TMP_ROOT/long.trawl"
{
  echo "until UIManager.mainMenu.activeSelf true 20"
  # A save every few frames while the second game tries its luck.
  for i in $(seq 1 400); do echo "set GameManager.Money $((1000 + i))"; echo "frames 2"; done
  for i in $(seq 1 20); do echo "wait 3600"; done
} >"$long"
"$TRAWL" --headless --script "$long" --data-dir "$data" >"$TMP_ROOT/first.out" 2>"$TMP_ROOT/first.err" &
first=$!

# Read the main file as often as possible while the first game saves.
for _ in $(seq 1 200); do [ -s "$data/prefs.json" ] && break; sleep 0.05; done
[ -s "$data/prefs.json" ] || fail "the first game never saved"
bad=0
for _ in $(seq 1 300); do
  if [ -e "$data/prefs.json" ]; then
    text=$(cat "$data/prefs.json")
    case "$text" in *'"_checksum"'*'}') ;; *) bad=$((bad + 1)) ;; esac
  fi
done
[ "$bad" = 0 ] || fail "prefs.json was seen empty or half-written $bad times"

before=$(cat "$data/prefs.json")
err=$(timeout 20 "$TRAWL" --headless --script "$long" --data-dir "$data" 2>&1 >/dev/null)
code=$?
[ "$code" = 1 ] || fail "the second game exited $code, wanted 1 ($err)"
case "$err" in
  *"the save in $data is in use by another trawl (process $first)"*) ;;
  *) fail "the second game does not say the save is in use by the first: $err" ;;
esac
kill -0 "$first" 2>/dev/null || fail "the first game did not survive the second one's start"

# A game killed outright leaves no lock behind: the kernel drops it.
kill -KILL "$first"
wait "$first" 2>/dev/null
after=$(cat "$data/prefs.json")
case "$after" in *'"_checksum"'*'}') ;; *) fail "prefs.json is not whole after the kill: $after" ;; esac
[ -n "$before" ] || fail "no file to compare"

cat >"$TMP_ROOT/next.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
expect GameManager.Level 1
TRAWL
run_trawl_script "$TMP_ROOT/next.trawl" "$data"
case "$(cat "$data/prefs.json")" in *'\"money\":1'*) ;; *) fail "the first game's coins are gone: $(cat "$data/prefs.json")" ;; esac
finish
