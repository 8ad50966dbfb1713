# The game's own automation scripts (tests/scripts/*.trawl), each on a fresh
# data dir with the game's content.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

shopt -s nullglob
scripts=("$SCRIPTS"/*.trawl)
[ ${#scripts[@]} -gt 0 ] || fail "no scripts in $SCRIPTS"
for f in "${scripts[@]}"; do
  run_trawl_script "$f" "$(fresh_data_dir)"
done
finish
