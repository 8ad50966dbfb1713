# Files that are no files, and the messages for them: each refused at once
# with a line naming the flag and the cause, never a hang or a bare prefix.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

short="$TMP_ROOT/short.trawl"
echo "wait 0.1" >"$short"
mkfifo "$TMP_ROOT/fifo"
ln -s /dev/zero "$TMP_ROOT/zero"

# expect_refusal NAME WANT_CODE WANT_TEXT trawl-args...: exits WANT_CODE within
# 20 s (a FIFO used to block the open for ever), saying WANT_TEXT.
expect_refusal() {
  local name=$1 want=$2 text=$3
  shift 3
  local err code
  err=$(timeout 20 "$TRAWL" "$@" 2>&1 >/dev/null)
  code=$?
  [ "$code" = "$want" ] || fail "$name: exit $code, wanted $want ($err)"
  case "$err" in *"$text"*) ;; *) fail "$name: the message lacks '$text': $err" ;; esac
}

data=$(fresh_data_dir)
expect_refusal "script FIFO" 2 "--script $TMP_ROOT/fifo: it is a FIFO, not a regular file" \
  --headless --script "$TMP_ROOT/fifo" --data-dir "$data"
expect_refusal "script /dev/zero" 2 "it is a device, not a regular file" \
  --headless --script "$TMP_ROOT/zero" --data-dir "$data"
expect_refusal "replay FIFO" 2 "--replay: $TMP_ROOT/fifo: it is a FIFO, not a regular file" \
  --replay "$TMP_ROOT/fifo" --headless
expect_refusal "record /dev/full" 1 "--record: /dev/full: cannot write the recording (No space left on device)" \
  --headless --script "$short" --data-dir "$data" --record /dev/full

echo x >"$TMP_ROOT/a-file"
long_name="$TMP_ROOT/$(printf 'd%.0s' $(seq 1 300))"
for bad in /dev/null "$TMP_ROOT/fifo" "$TMP_ROOT/a-file" "$long_name"; do
  expect_refusal "--data-dir $bad" 2 "--data-dir $bad: " --headless --script "$short" --data-dir "$bad"
  expect_refusal "--data-dir $bad" 2 "(try --help)" --headless --script "$short" --data-dir "$bad"
done

# A FIFO where the save goes is moved aside like a damaged file, and the run goes on.
data=$(fresh_data_dir)
mkfifo "$data/prefs.json"
cat >"$TMP_ROOT/fifo_save.trawl" <<'TRAWL'
# stderr: prefs.json: it is a FIFO, not a regular file; moved aside to
until UIManager.mainMenu.activeSelf true 20
set GameManager.Money 777
frames 2
TRAWL
run_trawl_script "$TMP_ROOT/fifo_save.trawl" "$data"
[ -f "$data/prefs.json" ] || fail "no prefs.json saved in place of the FIFO"
ls "$data" | grep -q '^prefs.json.corrupt-' || fail "the FIFO was not kept aside: $(ls "$data")"

# Scripts, like saves and recordings, may start with a UTF-8 byte order mark.
printf '\xEF\xBB\xBF# stdout: {"path":"GameManager.Money","value":100}\nuntil UIManager.mainMenu.activeSelf true 20\nget GameManager.Money\n' \
  >"$TMP_ROOT/bom.trawl"
run_trawl_script "$TMP_ROOT/bom.trawl" "$(fresh_data_dir)"

# A damaged window.json: one warning, and the copy named like the prefs copies.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  data=$(fresh_data_dir)
  echo '{"width": ' >"$data/window.json"
  err=$(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 60 "$TRAWL" --data-dir "$data" \
        --frames 2 2>&1 >/dev/null)
  n=$(grep -c 'window.json: not valid JSON' <<<"$err")
  [ "$n" = 1 ] || fail "window.json: the warning shows $n times: $err"
  ls "$data" | grep -Eq '^window\.json\.corrupt-[0-9]{8}T[0-9]{6}Z$' ||
    fail "window.json: the copy is not named with the UTC stamp: $(ls "$data")"
fi
finish
