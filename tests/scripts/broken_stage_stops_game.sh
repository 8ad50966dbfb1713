# A stage the game cannot build (a broken stage template, a broken fish
# template it spawns, no LevelController) stops the game with a message naming
# the file, instead of leaving it waiting at the transition for good.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

source_content="$(dirname "$SCRIPTS")/../content"

check_stops() {  # check_stops NAME TEXT_IN_STDERR: the content in $content is broken
  local name=$1 want=$2 code
  "$TRAWL" --headless --autoplay --stages 1 --content-dir "$content" --data-dir "$(fresh_data_dir)" \
    >"$TMP_ROOT/out" 2>"$TMP_ROOT/err"
  code=$?
  [ $code = 1 ] || fail "$name: wanted exit 1 (the game stops), got $code: $(tail -3 "$TMP_ROOT/err")"
  grep -q "the game cannot start: .*$want" "$TMP_ROOT/err" ||
    fail "$name: the message does not name $want: $(cat "$TMP_ROOT/err")"
}

fresh_content() {
  content="$TMP_ROOT/content"
  rm -rf "$content"
  cp -r "$source_content" "$content"
}

fresh_content
printf '{"name": "Stage1", "components": [' >"$content/Prefabs/Stages/Stage1.json"
check_stops "stage that is not JSON" "Prefabs/Stages/Stage1.json"

fresh_content
sed -i 's/"name"/"nam"/' "$content/Prefabs/Fish/Fish1.json"
check_stops "broken fish template" "Stage1.json: .*template \"Prefabs/Fish/Fish1\" could not be loaded"

fresh_content
printf '{"name": "Stage1", "children": [{"name": "Scenery"}]}' >"$content/Prefabs/Stages/Stage1.json"
check_stops "stage without its LevelController" "Prefabs/Stages/Stage1.json) has no LevelController"

finish
