#!/usr/bin/env bash
# Lets the autoplay bot play the thirty stages from a fresh save under each
# seed and prints one table row per stage played:
#   tools/bot_table.sh [TRAWL] [--seeds "1 2 3 4 5"] [--stages 30] [--content-dir DIR]
# Exits 1 when any stage was lost (a lost stage is played again, so it shows
# as a LOSE row followed by another row for the same stage).
set -u
trawl=build/trawl
seeds="1 2 3 4 5"
stages=30
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --stages) stages=$2; shift 2 ;;
    --content-dir) extra+=(--content-dir "$2"); shift 2 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) trawl=$1; shift ;;
  esac
done
[ -x "$trawl" ] || { echo "bot_table: no trawl binary at $trawl (give its path)" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trawl-bot.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
status=0
printf '| stage | seed | result | fish caught | hp left | time (s) |\n|---:|---:|---|---:|---:|---:|\n'
for seed in $seeds; do
  mkdir -p "$tmp/$seed"
  SDL_AUDIODRIVER=dummy "$trawl" --headless --autoplay --stages "$stages" --seed "$seed" \
    --data-dir "$tmp/$seed" "${extra[@]}" >"$tmp/$seed.out" 2>"$tmp/$seed.err"
  code=$?
  # {"stage":1,"level":1,"result":"WIN","fish":7,"hp":5.0,"time":39.62}
  sed -E 's/.*"stage":([0-9]+).*"result":"([A-Z]+)".*"fish":([0-9]+).*"hp":([-0-9.]+).*"time":([0-9.]+).*/\1 \2 \3 \4 \5/' \
    "$tmp/$seed.out" | while read -r stage result fish hp time; do
    printf '| %s | %s | %s | %s | %s | %s |\n' "$stage" "$seed" "$result" "$fish" "$hp" "$time"
  done
  if [ "$code" != 0 ]; then
    status=1
    echo "seed $seed: trawl exited $code: $(tail -n 3 "$tmp/$seed.err")" >&2
  fi
done
total=$(cat "$tmp"/*.out | grep -c '"result"')
lost=$(cat "$tmp"/*.out | grep -c '"result":"LOSE"')
echo
echo "$total stages played, $lost lost"
exit $status
