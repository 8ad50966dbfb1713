# Whole games on courses of their own (stages/*.json), so that redesigning the
# game's stages leaves them alone. Each script names its courses with
# "# stages: A.json B.json": they stand in for Stage1, Stage2, ... of a copy
# of the game's content (links to it, apart from those stages).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

CONTENT=$(cd "$SCRIPTS/../../content" && pwd) || fail "no game content next to $SCRIPTS"
shopt -s nullglob
scripts=("$SCRIPTS"/stages/*.trawl)
[ ${#scripts[@]} -gt 0 ] || fail "no scripts in $SCRIPTS/stages"
for f in "${scripts[@]}"; do
  content=$(mktemp -d "$TMP_ROOT/content.XXXXXX")
  cp -rs "$CONTENT/." "$content/" || { fail "$(basename "$f"): could not link the content"; continue; }
  n=1
  for stage in $(directive "$f" stages); do
    [ -f "$SCRIPTS/stages/$stage" ] || fail "$(basename "$f"): no course $stage in $SCRIPTS/stages"
    rm -f "$content/Prefabs/Stages/Stage$n.json"
    cp "$SCRIPTS/stages/$stage" "$content/Prefabs/Stages/Stage$n.json"
    n=$((n + 1))
  done
  [ $n -gt 1 ] || fail "$(basename "$f"): no \"# stages:\" line"
  run_trawl_script "$f" "$(fresh_data_dir)" --content-dir "$content"
done
finish
