# SIGTERM, SIGINT and SIGHUP end a run cleanly: what was set is saved, a
# recording gets its end line, a replay's private save copy goes, and the
# exit status is 128 + the signal's number, with a line saying which.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

long="$TMP_ROOT/long.trawl"
{
  echo "until UIManager.mainMenu.activeSelf true 20"
  echo "set GameManager.Money 4321"
  for i in $(seq 1 20); do echo "wait 3600"; done
} >"$long"

# wait_for FILE TEXT: until FILE holds TEXT (the run got there), 20 s at most.
wait_for() {
  for _ in $(seq 1 400); do grep -qF -- "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}

for sig in TERM INT HUP; do
  num=$(kill -l "$sig")
  data=$(fresh_data_dir)
  rec="$TMP_ROOT/$sig.jsonl"
  # setsid: a signal for the game only, as a service manager or a terminal sends it.
  setsid "$TRAWL" --headless --script "$long" --data-dir "$data" --record "$rec" \
    >"$TMP_ROOT/$sig.out" 2>"$TMP_ROOT/$sig.err" &
  pid=$!
  wait_for "$data/prefs.json" 'money\":4321' || fail "SIG$sig: the run never saved its coins"
  kill -"$sig" "$pid"
  wait "$pid"
  code=$?
  [ "$code" = $((128 + num)) ] || fail "SIG$sig: exit $code, wanted $((128 + num)) ($(cat "$TMP_ROOT/$sig.err"))"
  grep -qF "trawl: stopped by SIG$sig" "$TMP_ROOT/$sig.err" || fail "SIG$sig: no line saying so: $(cat "$TMP_ROOT/$sig.err")"
  tail -n 1 "$rec" | grep -q '"end":true' || fail "SIG$sig: the recording has no end line: $(tail -n 2 "$rec")"
  grep -qF 'money\":4321' "$data/prefs.json" || fail "SIG$sig: the coins are not saved"
done

# A replay stopped by a signal removes its private copy of the save. Its
# recording (ten minutes of game time) is long enough to be still playing
# when the signal comes, however fast the machine.
long_rec="$TMP_ROOT/long.jsonl"
echo "wait 600" >"$TMP_ROOT/ten_minutes.trawl"
"$TRAWL" --headless --script "$TMP_ROOT/ten_minutes.trawl" --data-dir "$(fresh_data_dir)" --record "$long_rec" \
  >/dev/null 2>&1 || fail "could not record the run to replay"
replay_tmp=$(mktemp -d "$TMP_ROOT/tmpdir.XXXXXX")
TMPDIR="$replay_tmp" setsid "$TRAWL" --replay "$long_rec" --headless \
  >"$TMP_ROOT/replay.out" 2>"$TMP_ROOT/replay.err" &
pid=$!
for _ in $(seq 1 400); do [ -n "$(ls -A "$replay_tmp")" ] && break; sleep 0.05; done
[ -n "$(ls -A "$replay_tmp")" ] || fail "the replay made no private save folder in \$TMPDIR"
kill -TERM "$pid"
wait "$pid"
code=$?
[ "$code" = 143 ] || fail "replay: exit $code, wanted 143 ($(cat "$TMP_ROOT/replay.err"))"
[ -z "$(ls -A "$replay_tmp")" ] || fail "the replay left its save copy behind: $(ls -A "$replay_tmp")"

# The window's own loop stops the same way (when a display is there to open one).
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  data=$(fresh_data_dir)
  # The system's GL and sound libraries keep allocations past exit (see rendered_script.sh).
  windowed_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  env "$windowed_env" setsid "$TRAWL" --data-dir "$data" --size 270x480 >"$TMP_ROOT/win.out" 2>"$TMP_ROOT/win.err" &
  pid=$!
  sleep 3
  kill -HUP "$pid"
  wait "$pid"
  code=$?
  [ "$code" = 129 ] || fail "window: exit $code after SIGHUP, wanted 129 ($(cat "$TMP_ROOT/win.err"))"
  [ -f "$data/window.json" ] || fail "window: the window's size was not saved on the way out"
fi
finish
