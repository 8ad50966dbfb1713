#!/usr/bin/env bash
# Screenshots of one stage of the game's own content as it is now, one per
# moment: play, hit, shark, kraken, finish, sale, win, reveal, lose, shop.
#   tools/stage_shots.sh STAGE [--out DIR] [--seed N] [--content-dir DIR] [TRAWL]
# Writes DIR/stageN_<moment>.png (DIR defaults to /tmp/trawl-shots) and
# needs a display (run it under xvfb-run without a desktop). Not a test: a
# moment the stage has no hazard for (no shark, no kraken) is skipped with a
# note, and the rest are still taken.
#
# The bot plays; for the hazards the boat is put in their way with the
# driver's teleport. A moving shark's place is asked of a headless run of the
# same script so far: a script, seed and screen always give the same run.
set -u
stage=
out=/tmp/trawl-shots
seed=1
trawl=build/trawl
content=content
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --content-dir) content=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) if [ -z "$stage" ]; then stage=$1; else trawl=$1; fi; shift ;;
  esac
done
case $stage in
  ''|*[!0-9]*) echo "stage_shots: give a stage number, 1 to 30 (try --help)" >&2; exit 2 ;;
esac
[ "$stage" -ge 1 ] && [ "$stage" -le 30 ] || { echo "stage_shots: stage $stage: there are stages 1 to 30" >&2; exit 2; }
[ -x "$trawl" ] || { echo "stage_shots: no trawl binary at $trawl (give its path)" >&2; exit 2; }
course="$content/Prefabs/Stages/Stage$stage.json"
[ -f "$course" ] || { echo "stage_shots: no $course" >&2; exit 2; }
mkdir -p "$out" || exit 1

tmp=$(mktemp -d "${TMPDIR:-/tmp}/trawl-shots.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
flags=(--screen 540x960 --seed "$seed" --content-dir "$content")
shot() { echo "screenshot \"$out/stage${stage}_$1.png\""; }
note() { echo "stage_shots: stage $stage: $*" >&2; }

# hazards KIND...: "x z" of every hazard of those kinds the course places
# (each on one line of the course file), nearest the start first.
hazards() {
  local kinds
  kinds=$(printf '%s|' "$@")
  grep -oE "\"Prefabs/Hazards/(${kinds%|})\", \"transform\": \{\"position\": \[[-0-9.e]+, [-0-9.e]+, [-0-9.e]+\]" "$course" |
    sed -E 's/.*\[([-0-9.e]+), [-0-9.e]+, ([-0-9.e]+)\]/\1 \2/' | sort -g -k2
}
# first_past Z KIND...: the nearest such hazard at least 8 units past Z.
first_past() {
  local z=$1
  shift
  hazards "$@" | awk -v z="$z" '$2 > z + 8 { print; exit }'
}

# probe LINES: runs the script so far plus LINES headless; prints each value.
probe() {
  { cat "$tmp/script.trawl"; printf '%s\n' "$@"; } >"$tmp/probe.trawl"
  "$trawl" --headless --script "$tmp/probe.trawl" "${flags[@]}" --data-dir "$(mktemp -d "$tmp/data.XXXXXX")" \
    2>"$tmp/probe.err" | sed -n 's/^{"path":"[^"]*","value":\(.*\)}$/\1/p'
}
# xz VECTOR: "x z" of a printed [x, y, z].
xz() { tr -d '[] ' <<<"$1" | awk -F, '{ print $1, $3 }'; }

# From the menu to stage N with the course reloaded behind the cover, as the
# HUD's home button does it.
to_stage() {
  cat <<TRAWL
set GameManager.Level $stage
tap UIMenu.play
until UIManager.currState INGAME 2
tap UIGameplay.home
until UIManager.currState MENU 4
until UIManager.transition.activeSelf false 3
expect GameManager.CurrLevel $stage
tap UIMenu.play
until GameManager.IsGameplay true 3
TRAWL
}

{
  echo "until UIManager.mainMenu.activeSelf true 20"
  echo "set GameManager.Tutorial false"
  echo "set GameManager.WinLevel 4   # the win below is a fifth: a new boat is revealed"
  to_stage
  echo "autoplay on"
  echo "wait 3"
  shot play
  echo "autoplay off"
} >"$tmp/script.trawl"

boat=$(xz "$(probe "get GameManager.Player.position")")
[ -n "$boat" ] || { note "the stage did not start: $(cat "$tmp/probe.err")"; exit 1; }
if hit=$(first_past "${boat#* }" Rock Buoy) && [ -n "$hit" ]; then
  read -r hx hz <<<"$hit"
  {
    echo "teleport $hx $(awk -v z="$hz" 'BEGIN { print z - 3 }')"
    echo "until PlayerControl.hp 4 3"
    echo "frames 4"
    shot hit
  } >>"$tmp/script.trawl"
else
  note "no rock or buoy ahead: no hit shot"
fi

shark=$(probe "get Predator.bone.position")
if [ -n "$shark" ]; then
  read -r sx sz <<<"$(xz "$shark")"
  {
    echo "teleport $sx $sz"
    echo "until Predator.isAttack true 2"
    echo "wait 0.4   # turned toward the net, lunging"
    shot shark
    echo "until Predator.exclamation.activeSelf false 3"
  } >>"$tmp/script.trawl"
else
  note "no shark on this stage: no shark shot"
fi

cat >>"$tmp/script.trawl" <<TRAWL
autoplay on
until PlayerControl.isFinish true 300
wait 1
$(shot finish)
wait 6
$(shot sale)
until UIManager.currState WIN 60
autoplay off
wait 1.2
$(shot win)
until UIWin.getSkin.activeSelf true 10
wait 0.8
$(shot reveal)
tap UISkin.cont
until UIWin.cont.activeSelf true 3
tap UIWin.cont
until UIManager.currState MENU 30
until UIManager.transition.activeSelf false 3
tap UIMenu.shop
until UIManager.currState SHOP 2
wait 0.8
$(shot shop)
key Escape
until UIManager.currState MENU 3
until UIManager.raycast.activeSelf false 2
$(to_stage)
TRAWL

if kraken=$(first_past 0 Kraken) && [ -n "$kraken" ]; then
  read -r kx kz <<<"$kraken"
  {
    echo "teleport $kx $(awk -v z="$kz" 'BEGIN { print z - 3.5 }')"
    echo "wait 1"
    shot kraken
  } >>"$tmp/script.trawl"
elif hit=$(first_past 0 Rock Buoy) && [ -n "$hit" ]; then
  note "no kraken on this stage: no kraken shot; the boat sinks on a rock"
  read -r hx hz <<<"$hit"
  echo "set PlayerControl.hp 1" >>"$tmp/script.trawl"
  echo "teleport $hx $(awk -v z="$hz" 'BEGIN { print z - 3 }')" >>"$tmp/script.trawl"
else
  note "nothing to sink the boat on: no kraken or lose shot"
fi
if [ -n "${kraken:-}${hit:-}" ]; then
  {
    echo "until UIManager.currState LOSE 8"
    echo "wait 1.2"
    shot lose
  } >>"$tmp/script.trawl"
fi

"$trawl" --script "$tmp/script.trawl" "${flags[@]}" --data-dir "$(mktemp -d "$tmp/data.XXXXXX")" >"$tmp/run.out" 2>"$tmp/run.err"
code=$?
if [ $code != 0 ]; then
  echo "stage_shots: the rendered run exited $code:" >&2
  cat "$tmp/run.err" >&2
  exit 1
fi
ls "$out"/stage"${stage}"_*.png
