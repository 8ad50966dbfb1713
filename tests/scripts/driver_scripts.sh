# The automation driver itself, on a small fixture scene (driver/content)
# rather than the game: every command and every exit code, end to end.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

shopt -s nullglob
scripts=("$SCRIPTS"/driver/*.trawl)
[ ${#scripts[@]} -gt 0 ] || fail "no scripts in $SCRIPTS/driver"
for f in "${scripts[@]}"; do
  run_trawl_script "$f" "$(fresh_data_dir)" --content-dir "$SCRIPTS/driver/content"
done
finish
