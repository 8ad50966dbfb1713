# A script run with a renderer (no --headless) steps the game exactly as a
# headless run does, and its screenshots show the state the script reached.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "skip: no display (make test runs the scripts under Xvfb)"
  finish
fi

cat >"$TMP_ROOT/shot.trawl" <<TRAWL
until UIManager.mainMenu.activeSelf true 20
wait 0.5
screenshot "$TMP_ROOT/menu.png"
dump
key Escape
until UIManager.currState LEAVE 2
screenshot "$TMP_ROOT/leave.png"
dump
TRAWL

"$TRAWL" --headless --script "$TMP_ROOT/shot.trawl" --screen 540x960 --seed 5 --data-dir "$(fresh_data_dir)" \
  >"$TMP_ROOT/headless.out" 2>"$TMP_ROOT/headless.err" || fail "the headless run failed: $(cat "$TMP_ROOT/headless.err")"
[ -e "$TMP_ROOT/menu.png" ] && fail "a headless run wrote a screenshot"
grep -q "note: screenshot .* skipped" "$TMP_ROOT/headless.err" || fail "the headless run did not note the skipped screenshot"

# Under the leak checker, the system's GL driver and D-Bus libraries keep a few
# allocations past exit that are not ours to free; the headless run above
# keeps the check on for everything that is.
windowed_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for run in 1 2; do
  env "$windowed_env" "$TRAWL" --script "$TMP_ROOT/shot.trawl" --screen 540x960 --seed 5 --data-dir "$(fresh_data_dir)" \
    >"$TMP_ROOT/rendered.out" 2>"$TMP_ROOT/rendered.err"
  code=$?
  [ $code = 0 ] || fail "the rendered run $run exited $code: $(cat "$TMP_ROOT/rendered.err")"
  cmp -s "$TMP_ROOT/headless.out" "$TMP_ROOT/rendered.out" ||
    fail "the rendered run $run reached another state than the headless one: $(diff "$TMP_ROOT/headless.out" "$TMP_ROOT/rendered.out")"
  for shot in menu leave; do
    [ -s "$TMP_ROOT/$shot.png" ] || { fail "the rendered run $run wrote no $shot.png"; continue; }
    [ "$(png_size "$TMP_ROOT/$shot.png")" = "540 960" ] || fail "$shot.png is $(png_size "$TMP_ROOT/$shot.png"), not the script's 540x960 screen"
    mv "$TMP_ROOT/$shot.png" "$TMP_ROOT/$shot.$run.png"
  done
done
# The same frames drawn twice give the same picture; the menu and the leave dialog differ.
cmp -s "$TMP_ROOT/menu.1.png" "$TMP_ROOT/menu.2.png" || fail "two rendered runs of one script drew different menus"
cmp -s "$TMP_ROOT/menu.1.png" "$TMP_ROOT/leave.1.png" && fail "the leave dialog's screenshot is the menu's"

# Flags for windowed play make no sense with a script.
env "$windowed_env" "$TRAWL" --script "$TMP_ROOT/shot.trawl" --size 800x600 >/dev/null 2>"$TMP_ROOT/flags.err"
code=$?
[ $code = 2 ] || fail "--script with --size: wanted exit 2, got $code"
grep -q -- "--size is for windowed play" "$TMP_ROOT/flags.err" || fail "--script with --size: $(cat "$TMP_ROOT/flags.err")"
finish
