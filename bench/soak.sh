#!/usr/bin/env bash
# The bot's long soak: one headless run of many stages, its resident memory
# read at the end of each stage. Prints the RSS at stages 1, 10, 50, 100, 200
# and 300 (those reached) and the growth after stage 10, which should be flat
# once the stage caches have filled.
#
#   bench/soak.sh [TRAWL] [STAGES]    TRAWL: a built game (default build-rel/trawl), STAGES 300
#   SEED=1 (default) picks the run. BASE=OTHER_TRAWL soaks a second build side by side.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
trawl="${1:-$here/../build-rel/trawl}"
stages="${2:-300}"
seed="${SEED:-1}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# soak BIN NAME: runs the soak, writes NAME.rss ("stage kB" per stage end).
soak() {
  local bin=$1 name=$2 out="$tmp/$2.out" rss="$tmp/$2.rss"
  mkdir -p "$tmp/$name.data"
  # One stage more than reported: the game exits right after printing its
  # last stage, often before that stage could be sampled, so the last one
  # reported is sampled while the extra one plays, like every other stage.
  "$bin" --headless --autoplay --stages $((stages + 1)) --seed "$seed" --data-dir "$tmp/$name.data" >"$out" 2>"$tmp/$name.err" &
  local pid=$! done=0 n kb
  : >"$rss"
  # A stage's line is printed as it ends; the first sample after it is its figure.
  while kill -0 "$pid" 2>/dev/null; do
    n=$(grep -c '"stage":' "$out" 2>/dev/null)
    [ "${n:-0}" -gt "$stages" ] && n=$stages
    if [ "${n:-0}" -gt "$done" ]; then
      # No figure once the game has exited (its status then has no VmRSS):
      # those stages stay unsampled rather than taking a later figure.
      kb=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
      [ -n "$kb" ] || break
      for s in $(seq $((done + 1)) "$n"); do echo "$s $kb" >>"$rss"; done
      done=$n
    fi
    sleep 0.02
  done
  wait "$pid" || { echo "soak: $bin exited $? after $done stages: $(tail -3 "$tmp/$name.err")" >&2; return 1; }
}

report() {  # report NAME LABEL
  local rss="$tmp/$1.rss"
  awk -v label="$2" '
    { kb[$1] = $2; last = $1 }
    END {
      line = label ":"
      n = split("1 10 50 100 200 300", at, " ")
      for (i = 1; i <= n; i++) if (at[i] in kb) line = line sprintf("  stage %d %.1f MB", at[i], kb[at[i]] / 1024)
      if (last > 10 && (10 in kb)) {
        line = line sprintf("  | after stage 10: %+.1f MB over %d stages", (kb[last] - kb[10]) / 1024, last - 10)
        # The second half alone: growth that keeps going shows here too.
        mid = int((last + 10) / 2)
        if (mid in kb) line = line sprintf(" (%+.1f MB over the last %d)", (kb[last] - kb[mid]) / 1024, last - mid)
      }
      print line
    }' "$rss"
}

if [ -n "${BASE:-}" ]; then
  soak "$BASE" base & bp=$!
fi
soak "$trawl" this || exit 1
if [ -n "${BASE:-}" ]; then
  wait "$bp" || exit 1
  report base "base"
fi
report this "this"
