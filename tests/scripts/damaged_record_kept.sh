# A damaged save never stops the game and is never thrown away: it is moved
# aside byte for byte, and a good backup is used in its place.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

cat >"$TMP_ROOT/boot.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
get GameManager.Money
TRAWL

# check_moved_aside DATA_DIR ORIGINAL: the damaged bytes survive under prefs.json.corrupt-*.
check_moved_aside() {
  local found=0 f
  for f in "$1"/prefs.json.corrupt-*; do
    [ -f "$f" ] && cmp -s "$f" "$2" && found=1
  done
  [ $found = 1 ] || fail "the damaged prefs.json was not kept as prefs.json.corrupt-* in $1 ($(ls "$1"))"
}

# 1. A truncated file and no backup: fresh progress.
data=$(fresh_data_dir)
printf '{"_data": "{\\"sound\\":true,\\"money\\":9' >"$data/prefs.json"
cp "$data/prefs.json" "$TMP_ROOT/damaged1"
run_trawl_script "$TMP_ROOT/boot.trawl" "$data"
grep -qF '{"path":"GameManager.Money","value":100}' "$RUN_OUT" || fail "truncated save: money is not the fresh 100"
check_moved_aside "$data" "$TMP_ROOT/damaged1"

# 2. Garbage in the file, a good backup beside it: the backup's progress.
data=$(fresh_data_dir)
head -c 300 /dev/urandom >"$data/prefs.json"
cp "$data/prefs.json" "$TMP_ROOT/damaged2"
record='{"sound":true,"vibrate":true,"BGM":true,"tutorial":false,"skinUsed":0,"totalSkin":0,"level":3,"winLevel":2,"skinUnlock":0,"money":555,"upgradeIncome":2,"upgradeRange":1}'
printf '{"_data":%s,"SaveSkinBought0":1}' "$(printf '%s' "$record" | sed 's/"/\\"/g; s/^/"/; s/$/"/')" >"$data/prefs.json.bak"
run_trawl_script "$TMP_ROOT/boot.trawl" "$data"
grep -qF '{"path":"GameManager.Money","value":555}' "$RUN_OUT" || fail "damaged save with a backup: money is not the backup's 555"
check_moved_aside "$data" "$TMP_ROOT/damaged2"

# 3. A well-formed prefs.json whose progress record is unreadable: fresh progress, and the
# record's text is still in the file afterwards.
data=$(fresh_data_dir)
printf '{"_data":"{\\"money\\":12,\\"lev"}' >"$data/prefs.json"
run_trawl_script "$TMP_ROOT/boot.trawl" "$data"
grep -qF '{"path":"GameManager.Money","value":100}' "$RUN_OUT" || fail "unreadable record: money is not the fresh 100"
grep -qF '{\"money\":12,\"lev' "$data/prefs.json" || fail "unreadable record: its text is gone from prefs.json ($(cat "$data/prefs.json"))"

# 4. A record holding a number beyond a double once stopped the boot on "Loading..." for good.
data=$(fresh_data_dir)
printf '{"_data":"{\\"money\\":1e400}"}' >"$data/prefs.json"
run_trawl_script "$TMP_ROOT/boot.trawl" "$data"
grep -qF '{"path":"GameManager.Money","value":100}' "$RUN_OUT" || fail "money 1e400: the game did not start fresh"
grep -qF 'kept it under "_data.damaged"' "$RUN_ERR" || fail "money 1e400: no warning ($(cat "$RUN_ERR"))"
grep -qF '1e400' "$data/prefs.json" || fail "money 1e400: the record's text is gone ($(cat "$data/prefs.json"))"
finish
