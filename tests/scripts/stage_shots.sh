# tools/stage_shots.sh keeps working on the stages as they are: on a stage
# with a rock, a shark and a kraken it writes all ten moments, each a
# different picture of the script's screen.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "skip: no display (make test runs the scripts under Xvfb)"
  exit 77
fi
tool="$SCRIPTS/../../tools/stage_shots.sh"
content="$SCRIPTS/../../content"
out="$TMP_ROOT/shots"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  bash "$tool" 10 --out "$out" --content-dir "$content" "$TRAWL" >"$TMP_ROOT/tool.out" 2>"$TMP_ROOT/tool.err" ||
  fail "stage_shots.sh 10 failed: $(cat "$TMP_ROOT/tool.err")"
sums=()
for moment in play hit shark kraken finish sale win reveal lose shop; do
  f="$out/stage10_$moment.png"
  [ -s "$f" ] || { fail "no $moment shot"; continue; }
  [ "$(png_size "$f")" = "540 960" ] || fail "$moment shot is $(png_size "$f"), not 540x960"
  sums+=("$(cksum <"$f" | cut -d' ' -f1)")
done
[ "$(printf '%s\n' "${sums[@]}" | sort -u | wc -l)" = "${#sums[@]}" ] || fail "two moments gave the same picture"
# A stage number that does not exist is refused before anything runs.
bash "$tool" 31 --out "$out" "$TRAWL" 2>"$TMP_ROOT/bad.err"
[ $? = 2 ] || fail "stage 31 was not refused with exit 2"
grep -q "there are stages 1 to 30" "$TMP_ROOT/bad.err" || fail "stage 31: $(cat "$TMP_ROOT/bad.err")"
finish
