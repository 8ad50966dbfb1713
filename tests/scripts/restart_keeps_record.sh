# Settings changed in one run are still there in the next run on the same
# data dir: the record is saved as it changes, not at exit.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

data=$(fresh_data_dir)

cat >"$TMP_ROOT/first.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
tap UIMenu.settings
until UIManager.currState SETTINGS 3
wait 1
tap UISettings.toggleData[0].toggle
tap UISettings.toggleData[1].toggle
expect GameManager.Sound false
expect GameManager.Vibrate false
TRAWL
run_trawl_script "$TMP_ROOT/first.trawl" "$data"

[ -f "$data/prefs.json" ] || fail "the first run left no $data/prefs.json"
grep -q 'sound\\":false' "$data/prefs.json" || fail "prefs.json does not hold the sound setting: $(cat "$data/prefs.json" 2>/dev/null)"

cat >"$TMP_ROOT/second.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
expect GameManager.Sound false
expect GameManager.Vibrate false
expect GameManager.Money 100
expect UISettings.toggleData[0].toggle.isOn false
expect UISettings.toggleData[1].toggle.isOn false
TRAWL
run_trawl_script "$TMP_ROOT/second.trawl" "$data"
finish
