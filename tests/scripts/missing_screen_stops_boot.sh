# A screen template missing from the content stops the boot with a message
# naming its path; the game never reaches the menu.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

content="$TMP_ROOT/content"
cp -r "$(dirname "$SCRIPTS")/../content" "$content"
rm "$content/Prefabs/UI/Shop.json"

cat >"$TMP_ROOT/boot.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 5
TRAWL
"$TRAWL" --headless --script "$TMP_ROOT/boot.trawl" --content-dir "$content" --data-dir "$(fresh_data_dir)" \
  >"$TMP_ROOT/out" 2>"$TMP_ROOT/err"
code=$?
[ $code = 3 ] || fail "wanted exit 3 (the menu never shows), got $code"
grep -q 'Prefabs/UI/Shop' "$TMP_ROOT/err" || fail "the message does not name the missing screen: $(cat "$TMP_ROOT/err")"
finish
