# An installed game (cmake --install into any prefix) finds its own content
# and boots, without the source tree.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

build=$(dirname "$TRAWL")
prefix="$TMP_ROOT/prefix"
cmake --install "$build" --prefix "$prefix" >"$TMP_ROOT/install.log" 2>&1 || fail "cmake --install failed: $(tail -5 "$TMP_ROOT/install.log")"

for f in bin/trawl share/trawl/content/Scenes/Main.json share/applications/trawl.desktop \
         share/metainfo/io.github.trawl.Trawl.metainfo.xml \
         share/icons/hicolor/256x256/apps/trawl.png; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done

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

finish
