#!/usr/bin/env bash
# Prints the game's performance side by side with the floors it is held
# against, measured in the same run: min and median of ROUNDS interleaved
# rounds (every figure once per round, so a busy machine slows both sides
# alike), and the ratio of the medians.
#
#   bench/measure.sh [BUILD]        BUILD: a Release build dir (default build-rel), made with
#     cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DTRAWL_BUILD_TESTS=OFF
#     cmake --build build-rel --target trawl play_bench gl_floor stage_render
#   ROUNDS=3 (default) sets the rounds; PARTS=first,rss (any of play, render,
#   menu, first, rss, bot) measures only those rows, for more rounds of a few; SHOTS=DIR also saves Stage 1 and Stage 30
#   screenshots at the timed moment. BASE=DIR, a second Release build (say of an
#   older commit), is measured in every round too, right before BUILD, and a last
#   table sets the two side by side: a before/after with both under the same load.
#
# Runs itself under xvfb-run at 540x960 when there is no display.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build-rel}" && pwd)" || exit 2
base=""
if [ -n "${BASE:-}" ]; then
  base="$(cd "$BASE" && pwd)" || exit 2
fi
rounds="${ROUNDS:-3}"
if [ -z "${DISPLAY:-}" ]; then
  BASE="$base" exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
for dir in $base "$build"; do
  for b in "$dir/trawl" "$dir/bench/play_bench" "$dir/bench/stage_render"; do
    [ -x "$b" ] || { echo "measure: $b is not built" >&2; exit 2; }
  done
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/trawl-bench-bus SDL_AUDIODRIVER=dummy
results="$tmp/results"
: >"$results"
# note NAME VALUE: one figure of this round (of the base build when prefix is "base.").
prefix=""
note() { echo "$prefix$1 $2" >>"$results"; }
mb() { tail -1 "$1" | awk '{ printf "%.1f", $1 / 1024 }'; }  # /usr/bin/time's KB to MB
json() { python3 -c 'import json,sys; d=json.loads(sys.stdin.readline()); print(d[sys.argv[1]])' "$1"; }
now_ms() { date +%s%3N; }
fresh() { mktemp -d "$tmp/data.XXXX"; }
# CPU seconds (user + system, all threads) a process has used so far.
cpu_of() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"; }

# One round of every figure for the build in $1; its notes carry the prefix $2.
# Both builds are held against BUILD's floor program.
floor="$build/bench/gl_floor"
# part NAME: whether this run measures that group of rows (PARTS unset: all).
part() { [ -z "${PARTS:-}" ] || [[ ",$PARTS," == *",$1,"* ]]; }
measure_once() {
  local build="$1" trawl="$1/trawl"
  prefix="$2"

  if part play; then
  # Play frames without drawing, and one fish's tick, against the plain loops.
  "$build/bench/play_bench" --benchmark_format=json --benchmark_min_time=0.5 \
    --benchmark_filter='BM_PlayFrame/(300|3000|10000)$|BM_PlayFramePosed/300$|BM_PlainLoopBulletFrame/300$|BM_FishTick$|BM_FishPlainLoop$' \
    >"$tmp/play.json" 2>/dev/null
  python3 - "$tmp/play.json" "$prefix" >>"$results" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    n = sys.argv[2] + b["name"]
    if "frame" in b: print(n, b["frame"] * 1e6)        # us per frame
    if "per_fish" in b: print(n, b["per_fish"] * 1e9)  # ns per fish
EOF

  fi
  if part render; then
  # Draw + swap: the renderer's demo scene with 300 fish, Stage 30 at 5 s of
  # play, and the instanced cubes at the same triangle counts.
  out=$("$build/bench/stage_render" --demo-fish 300 --frames 120)
  tri300=$(json triangles <<<"$out")
  note render300 "$(json draw_median_ms <<<"$out")"
  note tri300 "$tri300"
  note draws300 "$(json draw_calls <<<"$out")"
  note cubes300 "$("$floor" cubes --triangles "$tri300" --frames 120 | json median_ms)"
  # The same cubes over a lit ground that fills the view below the horizon,
  # as a scene's water does: what is left between the two is per-pixel work.
  note ground300 "$("$floor" cubes --ground --triangles "$tri300" --frames 120 | json median_ms)"
  for stage in 30 1; do
    data=$(fresh)
    out=$("$build/bench/stage_render" --data-dir "$data" --setup "$here/scripts/stage_setup_$stage.trawl" \
      --play "$here/scripts/stage_play.trawl" --frames 120)
    tri=$(json triangles <<<"$out")
    note "render$stage" "$(json draw_median_ms <<<"$out")"
    note "p99_$stage" "$(json draw_p99_ms <<<"$out")"
    note "tri$stage" "$tri"
    note "draws$stage" "$(json draw_calls <<<"$out")"
    note "cubes$stage" "$("$floor" cubes --triangles "$tri" --frames 120 | json median_ms)"
    note "ground$stage" "$("$floor" cubes --ground --triangles "$tri" --frames 120 | json median_ms)"
  done

  fi
  if part menu; then
  # The idle menu's CPU over 5 s once it is up, against clear + swap at 60 fps.
  data=$(fresh)
  "$trawl" --windowed --size 540x960 --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  sleep 4
  c0=$(cpu_of $pid) t0=$(now_ms)
  sleep 5
  c1=$(cpu_of $pid) t1=$(now_ms)
  kill $pid
  wait $pid 2>/dev/null
  note menu_cpu "$(awk -v a="$c0" -v b="$c1" -v s="$t0" -v e="$t1" 'BEGIN { print 100 * (b - a) / ((e - s) / 1000) }')"
  note clear_cpu "$("$floor" clear --frames 300 | json cpu | awk '{ print 100 * $1 }')"

  fi
  if part first; then
  # From exec to the first frame shown (and the program gone again).
  data=$(fresh)
  s=$(now_ms)
  "$trawl" --windowed --size 540x960 --frames 1 --data-dir "$data" >/dev/null 2>&1
  note first_trawl $(($(now_ms) - s))
  s=$(now_ms)
  "$floor" first >/dev/null
  note first_floor $(($(now_ms) - s))

  fi
  if part rss; then
  # Peak RSS: two seconds of the menu in a window, the minimal window for as
  # many frames, and a headless stage played by the bot.
  data=$(fresh)
  /usr/bin/time -f %M -o "$tmp/rss" "$trawl" --windowed --size 540x960 --frames 120 --data-dir "$data" >/dev/null 2>&1
  note rss_window "$(mb "$tmp/rss")"
  /usr/bin/time -f %M -o "$tmp/rss" "$floor" clear --frames 120 >/dev/null
  note rss_floor "$(mb "$tmp/rss")"

  fi
  if part bot; then
  # The bot against the replay of its own run (same frames, no planning).
  data=$(fresh)
  s=$(now_ms)
  /usr/bin/time -f %M -o "$tmp/rss" "$trawl" --headless --autoplay --stages 1 --seed 1 --data-dir "$data" \
    --record "$tmp/run.rec" >/dev/null 2>&1
  bot_ms=$(($(now_ms) - s))
  note rss_headless "$(mb "$tmp/rss")"
  s=$(now_ms)
  frames=$("$trawl" --headless --replay "$tmp/run.rec" 2>/dev/null | tail -1 | json frame)
  replay_ms=$(($(now_ms) - s))
  note bot_us "$(awk -v t="$bot_ms" -v f="$frames" 'BEGIN { print 1000 * t / f }')"
  note replay_us "$(awk -v t="$replay_ms" -v f="$frames" 'BEGIN { print 1000 * t / f }')"
  fi
}

for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds" >&2
  [ -z "$base" ] || measure_once "$base" base.
  measure_once "$build" ""
done

# The timed moment of Stage 1 and Stage 30 as pictures: BUILD's in SHOTS, the
# base build's in SHOTS/base.
shots() {
  local trawl="$1/trawl" out="$2"
  mkdir -p "$out"
  for stage in 1 30; do
    data=$(fresh)
    "$trawl" --headless --script "$here/scripts/stage_setup_$stage.trawl" --data-dir "$data" >/dev/null
    { cat "$here/scripts/stage_play.trawl"; echo "screenshot $out/stage$stage.png"; } >"$tmp/shot.trawl"
    "$trawl" --script "$tmp/shot.trawl" --screen 540x960 --data-dir "$data" >/dev/null
  done
}
if [ -n "${SHOTS:-}" ]; then
  shots "$build" "$SHOTS"
  [ -z "$base" ] || shots "$base" "$SHOTS/base"
fi

python3 - "$results" "$rounds" "$base" "$build" <<'EOF'
import statistics, sys
runs = {"": {}, "base.": {}}
for line in open(sys.argv[1]):
    k, v = line.split()
    p = "base." if k.startswith("base.") else ""
    runs[p].setdefault(k[len(p):], []).append(float(v))
def table(vals):
    def mm(k, fmt="{:.1f}"):
        v = vals.get(k)
        if not v: return "n/a", None
        med = statistics.median(v)
        return f"{fmt.format(min(v))} / {fmt.format(med)}", med
    def ratio(a, b):
        return f"{a / b:.2f}x" if a is not None and b else "n/a"
    rows = []
    def row(name, k, floor_name, fk, unit, fmt="{:.1f}"):
        s, m = mm(k, fmt)
        if fk:
            fs, fm = mm(fk, fmt)
            rows.append((name, s + " " + unit, f"{floor_name}: {fs} {unit}", ratio(m, fm)))
        else:
            rows.append((name, s + " " + unit, floor_name, ""))
    row("play frame, 300 fish (logic + physics)", "BM_PlayFrame/300", "plain loop + Bullet broadphase", "BM_PlainLoopBulletFrame/300", "us")
    # A window's frame also poses the swim before it draws (headless runs never do).
    row("play frame, 300 fish, with the draw's poses", "BM_PlayFramePosed/300", "plain loop + Bullet broadphase", "BM_PlainLoopBulletFrame/300", "us")
    for n in (3000, 10000):
        k = f"BM_PlayFrame/{n}"
        if k in vals:
            s, m = mm(k)
            base = statistics.median(vals["BM_PlayFrame/300"])
            rows.append((f"play frame, {n} fish", s + " us", f"per fish vs 300 fish: {m / n * 1000:.0f} vs {base / 300 * 1000:.0f} ns", ratio(m / n, base / 300)))
    row("FishMovement per fish", "BM_FishTick", "plain loop", "BM_FishPlainLoop", "ns")
    t = lambda k: int(statistics.median(vals[k])) if k in vals else 0
    row(f"render, demo 300 fish ({t('tri300')} tri, {t('draws300')} draws)", "render300", "instanced cubes, same triangles", "cubes300", "ms", "{:.2f}")
    row("render, demo 300 fish", "render300", "the cubes over a lit ground", "ground300", "ms", "{:.2f}")
    row(f"render, Stage 30 ({t('tri30')} tri, {t('draws30')} draws)", "render30", "instanced cubes, same triangles", "cubes30", "ms", "{:.2f}")
    row("render, Stage 30", "render30", "the cubes over a lit ground", "ground30", "ms", "{:.2f}")
    row("render, Stage 30 p99", "p99_30", "16.7 ms for 60 fps", None, "ms", "{:.2f}")
    row(f"render, Stage 1 ({t('tri1')} tri, {t('draws1')} draws)", "render1", "instanced cubes, same triangles", "cubes1", "ms", "{:.2f}")
    row("idle menu CPU (all threads)", "menu_cpu", "clear + swap at 60 fps", "clear_cpu", "% core")
    row("first frame after exec (to exit)", "first_trawl", "minimal SDL2 + GL window", "first_floor", "ms", "{:.0f}")
    row("peak RSS, windowed menu", "rss_window", "minimal window", "rss_floor", "MB")
    row("peak RSS, headless bot stage", "rss_headless", "goal 20 MB", None, "MB")
    row("bot, headless, per frame", "bot_us", "replay of the same run", "replay_us", "us")
    return rows
def show(title, rows):
    print(title)
    print("| figure | trawl | floor in the same run | ratio |")
    print("|---|---|---|---|")
    for r in rows: print("| " + " | ".join(r[:4]) + " |")
after = table(runs[""])
note = f"min / median of {sys.argv[2]} interleaved rounds; ratio of the medians"
if not runs["base."]:
    show(note, after)
    sys.exit(0)
before = table(runs["base."])
show(f"{sys.argv[3]}: {note}", before)
print()
show(f"{sys.argv[4]}: {note}", after)
print()
print("before (BASE) and after (BUILD), each against its own floor in the same rounds")
print("| figure | before | ratio | after | ratio |")
print("|---|---|---|---|---|")
for b, a in zip(before, after):
    name = a[0] if a[0] == b[0] else f"{b[0]} -> {a[0]}"
    print(f"| {name} | {b[1]} | {b[3]} | {a[1]} | {a[3]} |")
EOF
