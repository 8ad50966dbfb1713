#!/usr/bin/env bash
# The browser build's program under Node, through the game's own script
# harnesses: the game scripts (boot to the menu and the rest), the driver's
# every command and exit code, and the whole games on their own courses (the
# two-stage win). Then the same scripts on the desktop build, whose stdout
# (every `dump` and `get` line) the wasm build must print byte for byte.
#   usage: tests/web/node_scripts.sh WEB_BUILD DESKTOP_TRAWL
set -uo pipefail
web=$(cd "${1:?usage: $0 WEB_BUILD DESKTOP_TRAWL}" && pwd)
desktop=${2:?usage: $0 WEB_BUILD DESKTOP_TRAWL}
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../scripts" && pwd)
wasm=$web/node/trawl-node
cat >"$wasm" <<WRAP
#!/usr/bin/env bash
# The wasm build as a command (Node 20 runs emscripten 3.1.6 output only without its fetch).
exec node --no-experimental-fetch "$web/node/trawl.js" "\$@"
WRAP
chmod +x "$wasm"

failed=0
for harness in game_scripts driver_scripts stage_scripts; do
  echo "== wasm: $harness"
  bash "$scripts/$harness.sh" "$wasm" "$scripts" || failed=1
done

# Same stdout as the desktop build, on the same scripts and courses.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/trawl-web-node.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
content=$tmp/content
cp -rs "$(cd "$scripts/../../content" && pwd)/." "$content/"
n=1
for stage in $(sed -n 's/^# stages: //p' "$scripts/stages/win_two_stages.trawl"); do
  rm -f "$content/Prefabs/Stages/Stage$n.json"
  cp "$scripts/stages/$stage" "$content/Prefabs/Stages/Stage$n.json"
  n=$((n + 1))
done
same_file() {  # both missing, or both there and equal
  [[ ! -e $1 && ! -e $2 ]] || cmp -s "$1" "$2"
}
compare() {  # name script [flags...]: the script with a `dump` added at its end
  local name=$1 script=$tmp/$1.trawl
  { cat "$2"; echo; echo "dump"; } >"$script"
  shift 2
  # shellcheck disable=SC2046  # the script's own flags, as its harness passes them
  set -- "$@" $(sed -n 's/^# flags: //p' "$script")
  mkdir -p "$tmp/$name.d" "$tmp/$name.w"
  "$desktop" --headless --script "$script" --data-dir "$tmp/$name.d" "$@" >"$tmp/$name.desktop" 2>"$tmp/$name.desktop.err"
  local dcode=$?
  "$wasm" --headless --script "$script" --data-dir "$tmp/$name.w" "$@" >"$tmp/$name.wasm" 2>"$tmp/$name.wasm.err"
  local wcode=$?
  if [[ $dcode != "$wcode" ]] || ! cmp -s "$tmp/$name.desktop" "$tmp/$name.wasm"; then
    echo "FAIL: $name: the wasm build (exit $wcode) and the desktop build (exit $dcode) differ:" >&2
    diff "$tmp/$name.desktop" "$tmp/$name.wasm" >&2
    failed=1
  elif ! same_file "$tmp/$name.d/prefs.json" "$tmp/$name.w/prefs.json"; then
    echo "FAIL: $name: the saves differ" >&2
    diff "$tmp/$name.d/prefs.json" "$tmp/$name.w/prefs.json" >&2
    failed=1
  elif ! diff -q <(sed 's/^/x/' "$tmp/$name.desktop.err") <(sed 's/^/x/' "$tmp/$name.wasm.err") >/dev/null; then
    echo "FAIL: $name: the messages differ" >&2
    diff "$tmp/$name.desktop.err" "$tmp/$name.wasm.err" >&2
    failed=1
  else
    echo "ok: $name prints as the desktop build does ($(grep -c . "$tmp/$name.wasm") lines, exit $wcode)"
  fi
}
compare boot_to_menu "$scripts/boot_to_menu.trawl"
compare first_game_tutorial "$scripts/first_game_tutorial.trawl"
compare win_two_stages "$scripts/stages/win_two_stages.trawl" --content-dir "$content"
compare bad_line "$scripts/driver/bad_line.trawl" --content-dir "$scripts/driver/content"
compare until_timeout "$scripts/driver/until_timeout.trawl" --content-dir "$scripts/driver/content"
exit $failed
