# The bot plays many stages in one headless run: no crash, every stage
# reported, and the resident memory reported as it goes (peak, and growth
# from the first stage to the last). CI plays a short soak; for the long one:
#   SOAK_STAGES=200 bash tests/scripts/bot_soak.sh build/trawl tests/scripts
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

stages=${SOAK_STAGES:-10}
out="$TMP_ROOT/soak.out"
"$TRAWL" --headless --autoplay --stages "$stages" --seed 11 --data-dir "$(fresh_data_dir)" >"$out" 2>"$TMP_ROOT/soak.err" &
pid=$!

# One sample a tenth of a second: stages finished so far, resident kB.
samples="$TMP_ROOT/rss"
: >"$samples"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
  [ -n "$rss" ] && echo "$(wc -l <"$out") $rss" >>"$samples"
  sleep 0.1
done
wait "$pid"
code=$?

[ "$code" = 0 ] || fail "the soak exited $code after $(wc -l <"$out") stages: $(tail -n 5 "$TMP_ROOT/soak.err")"
played=$(grep -c '"stage":' "$out")
[ "$played" = "$stages" ] || fail "the soak reported $played of $stages stages"

if [ -s "$samples" ]; then
  peak=$(awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { print m }' "$samples")
  # Growth: the most resident once the first stage was done, against the most at the end.
  first=$(awk '$1 >= 1 { if ($2 > m) m = $2; if (++n == 10) { print m; exit } } END { if (n < 10) print m }' "$samples")
  last=$(tail -n 10 "$samples" | awk '$2 > m { m = $2 } END { print m }')
  echo "soak: $played stages, peak RSS ${peak} kB, ${first:-?} kB after stage 1, ${last} kB at the end (growth $((last - ${first:-last})) kB)"
else
  echo "soak: $played stages (the run ended before a memory sample)"
fi
finish
