# An installed game (cmake --install into any prefix, stripped as `make
# install` does it) finds its own content and boots, without the source tree,
# and its desktop entry, metainfo and icon refer to each other and to what
# was installed.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

build=$(dirname "$TRAWL")
prefix="$TMP_ROOT/prefix"
cmake --install "$build" --strip --prefix "$prefix" >"$TMP_ROOT/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$TMP_ROOT/install.log")"

for f in bin/trawl share/trawl/content/Scenes/Main.json share/applications/trawl.desktop \
         share/metainfo/io.github.trawl.Trawl.metainfo.xml \
         share/icons/hicolor/256x256/apps/trawl.png; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done

if command -v readelf >/dev/null; then
  readelf -S "$prefix/bin/trawl" | grep -q -E '\.debug_|\.symtab' && fail "the installed binary is not stripped"
fi

# The metainfo is found by its id, launches the installed desktop entry and
# provides the installed binary; the entry's icon is installed.
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null | head -1)
if [ -n "$metainfo" ]; then
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
  [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$(basename "$metainfo") does not carry its id '$id'"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [ -n "$launchable" ] && [ -e "$prefix/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', which is not installed"
  binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
  [ -n "$binary" ] && [ -x "$prefix/bin/$binary" ] || fail "the metainfo provides '$binary', which is not installed"
  grep -q '<content_rating' "$metainfo" || fail "the installed metainfo has no content rating"
  if command -v appstreamcli >/dev/null; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "the installed metainfo does not validate: $out"
  fi
fi
desktop="$prefix/share/applications/trawl.desktop"
if [ -e "$desktop" ]; then
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  ls "$prefix"/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1 || fail "the desktop entry's icon '$icon' is not installed"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec_name" ] || fail "the desktop entry runs '$exec_name', which is not installed"
fi

out=$("$prefix/bin/trawl" --version 2>&1) || fail "installed --version failed: $out"
case "$out" in "trawl "[0-9]*) ;; *) fail "installed --version says: $out" ;; esac

out=$("$prefix/bin/trawl" --check-content 2>&1) || fail "installed --check-content failed: $out"
case "$out" in
  *"$prefix/share/trawl/content"*) ;;
  *) fail "the installed game did not use its own content: $out" ;;
esac

cat >"$TMP_ROOT/boot.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
TRAWL
"$prefix/bin/trawl" --headless --script "$TMP_ROOT/boot.trawl" --data-dir "$(fresh_data_dir)" >/dev/null 2>"$TMP_ROOT/boot.err" ||
  fail "the installed game did not boot to the menu: $(cat "$TMP_ROOT/boot.err")"
# Its window comes from the module installed with it, found from the binary's place.
[ -n "$(find "$prefix" -path '*/trawl/trawl-window.so')" ] || fail "the install has no window module"
# The system's GL driver keeps allocations past exit (see rendered_script.sh).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$prefix/bin/trawl" --script "$TMP_ROOT/boot.trawl" --data-dir "$(fresh_data_dir)" >/dev/null 2>"$TMP_ROOT/drawn.err" ||
  fail "the installed game did not open its window: $(cat "$TMP_ROOT/drawn.err")"

finish
