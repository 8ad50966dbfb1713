# The bot plays three stages from a fresh save through the pointer alone; a
# recording of that run replays to the same end state; a stages run prints a
# line per stage; a broken recording is refused naming its line.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

cat >"$TMP_ROOT/bot.trawl" <<'TRAWL'
autoplay on
until GameManager.Level 4 900
expect GameManager.WinLevel 3
expect GameManager.Tutorial false
autoplay off
dump
TRAWL
record="$TMP_ROOT/bot.jsonl"
run_trawl_script "$TMP_ROOT/bot.trawl" "$(fresh_data_dir)" --seed 2 --record "$record"
want=$(tail -n 1 "$RUN_OUT")
[ -s "$record" ] || fail "the bot run left no recording at $record"

# Played back on its own copy of the (empty) save, without the bot.
got=$("$TRAWL" --headless --replay "$record" 2>"$TMP_ROOT/replay.err")
code=$?
[ "$code" = 0 ] || fail "--replay exited $code: $(cat "$TMP_ROOT/replay.err")"
[ "$got" = "$want" ] || fail "the replay ends elsewhere than the run:
  run:    $want
  replay: $got"

# --stages ends a headless bot run and reports each stage, once the last
# win has been paid out: the next run starts on the next level with the coins.
stages_data=$(fresh_data_dir)
out=$("$TRAWL" --headless --autoplay --stages 1 --seed 5 --data-dir "$stages_data" 2>"$TMP_ROOT/stages.err")
code=$?
[ "$code" = 0 ] || fail "--autoplay --stages 1 exited $code: $(cat "$TMP_ROOT/stages.err")"
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "--stages 1 printed more than one stage: $out"
printf '%s' "$out" | grep -q '"stage":1,"level":1,"result":"WIN"' || fail "--stages 1 did not report a won stage 1: $out"
cat >"$TMP_ROOT/after_stages.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
expect GameManager.Level 2
expect GameManager.WinLevel 1
get GameManager.Money
TRAWL
run_trawl_script "$TMP_ROOT/after_stages.trawl" "$stages_data"
# A fresh save holds 100 coins; a won stage 1 pays at least its win bonus of 120.
money=$(sed -n 's/^{"path":"GameManager.Money","value":\([0-9]*\)}$/\1/p' "$RUN_OUT")
[ -n "$money" ] && [ "$money" -ge 220 ] || fail "after --stages 1 the save holds $money coins, not the 100 plus the win"

# A damaged line stops the replay before anything runs.
{ head -n 2 "$record"; echo '{"dt": 0.5}'; } >"$TMP_ROOT/broken.jsonl"
"$TRAWL" --headless --replay "$TMP_ROOT/broken.jsonl" >"$TMP_ROOT/broken.out" 2>"$TMP_ROOT/broken.err"
code=$?
[ "$code" = 2 ] || fail "a broken recording exited $code, wanted 2"
grep -qF "broken.jsonl:3: frame: \"dt\" must be a number of seconds from 0 to 0.1" "$TMP_ROOT/broken.err" ||
  fail "the broken recording's error does not name its line: $(cat "$TMP_ROOT/broken.err")"
[ -s "$TMP_ROOT/broken.out" ] && fail "a broken recording still printed: $(cat "$TMP_ROOT/broken.out")"
finish
