# The window, GL and sound libraries come from the program's window module,
# loaded only by the runs that draw: a headless run maps none of them, a
# drawing run finds the module beside the binary, and a missing or damaged
# module is named in the error instead of crashing or drawing nowhere.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

module="$(dirname "$TRAWL")/trawl-window.so"
[ -f "$module" ] || fail "no window module beside $TRAWL"

cat >"$TMP_ROOT/boot.trawl" <<'TRAWL'
until UIManager.mainMenu.activeSelf true 20
TRAWL

# The window's libraries are not the binary's.
if command -v readelf >/dev/null; then
  needed=$(readelf -d "$TRAWL" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for lib in libSDL2 libGL libOpenGL libGLX libEGL libasound libpulse; do
    case " $(echo $needed) " in *" $lib"[-.]*) fail "the binary links $lib (needed: $(echo $needed))" ;; esac
  done
fi

# What each run loads, as the dynamic loader reports it.
LD_DEBUG=files LD_DEBUG_OUTPUT="$TMP_ROOT/headless.ld" \
  "$TRAWL" --headless --script "$TMP_ROOT/boot.trawl" --data-dir "$(fresh_data_dir)" >/dev/null 2>"$TMP_ROOT/headless.err" ||
  fail "the headless boot failed: $(tail -3 "$TMP_ROOT/headless.err")"
headless_libs=$(cat "$TMP_ROOT"/headless.ld.* 2>/dev/null | sed -n 's/.*file=\([^ ]*\).*/\1/p' | xargs -r -n1 basename | sort -u)
[ -n "$headless_libs" ] || fail "the loader reported nothing for the headless run"
case " $(echo $headless_libs) " in
  *trawl-window* | *libSDL2* | *libGL* | *libasound*) fail "a headless run loaded: $(echo $headless_libs)" ;;
esac

# The system's GL driver keeps allocations past exit (see rendered_script.sh).
LD_DEBUG=files LD_DEBUG_OUTPUT="$TMP_ROOT/drawn.ld" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$TRAWL" --script "$TMP_ROOT/boot.trawl" --data-dir "$(fresh_data_dir)" >/dev/null 2>"$TMP_ROOT/drawn.err" ||
  fail "the drawn boot failed: $(tail -3 "$TMP_ROOT/drawn.err")"
drawn_libs=$(cat "$TMP_ROOT"/drawn.ld.* 2>/dev/null | sed -n 's/.*file=\([^ ]*\).*/\1/p' | xargs -r -n1 basename | sort -u)
case " $(echo $drawn_libs) " in
  *" trawl-window.so "*) ;;
  *) fail "a drawing run did not load the window module: $(echo $drawn_libs)" ;;
esac

# The sound mixer and its codec libraries are loaded only once a sound
# device is being opened: not with the window, not with no device (the
# suites' dummy driver), and when a device is there the sound reaches it.
if command -v readelf >/dev/null; then
  case " $(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs) " in
    *" libSDL2_mixer"*) fail "the window module links SDL_mixer" ;;
  esac
fi
case " $(echo $drawn_libs) " in
  *" libSDL2_mixer"*) fail "a drawing run without a sound device loaded SDL_mixer" ;;
esac
sound="$TMP_ROOT/sound.raw"
LD_DEBUG=files LD_DEBUG_OUTPUT="$TMP_ROOT/sound.ld" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$TRAWL" --windowed --size 540x960 --frames 90 --data-dir "$(fresh_data_dir)" >/dev/null 2>"$TMP_ROOT/sound.err" ||
  fail "the run with a sound device failed: $(tail -3 "$TMP_ROOT/sound.err")"
grep -q "no sound" "$TMP_ROOT/sound.err" && fail "the sound device did not open: $(cat "$TMP_ROOT/sound.err")"
grep -q "file=libSDL2_mixer" "$TMP_ROOT"/sound.ld.* || fail "the run with a sound device did not load SDL_mixer"
[ -s "$sound" ] || fail "nothing reached the sound device"

# A binary without its module, then with a damaged one: each run that needs
# a window stops with exit 1, naming the file; headless runs go on.
lone="$TMP_ROOT/lone"
mkdir -p "$lone"
cp "$TRAWL" "$lone/trawl"
check_refused() {  # check_refused WHAT WORDS...
  local what=$1
  shift
  for args in "--script $TMP_ROOT/boot.trawl" "--frames 5"; do
    err=$("$lone/trawl" $args --data-dir "$(fresh_data_dir)" 2>&1 >/dev/null)
    code=$?
    [ "$code" = 1 ] || fail "$what, $args: exit $code, wanted 1 ($err)"
    case "$err" in *"$lone/trawl-window.so"*) ;; *) fail "$what, $args: the error does not name the module: $err" ;; esac
    for word in "$@"; do
      case "$err" in *"$word"*) ;; *) fail "$what, $args: the error does not say '$word': $err" ;; esac
    done
    # A display would not help here: no hint to run without one.
    case "$err" in *"without a display"*) fail "$what, $args: the error blames the display: $err" ;; esac
  done
  "$lone/trawl" --headless --script "$TMP_ROOT/boot.trawl" --data-dir "$(fresh_data_dir)" >/dev/null 2>&1 ||
    fail "$what: a headless run failed"
}
check_refused "no module" missing
printf 'not a module\n' >"$lone/trawl-window.so"
check_refused "a damaged module" "cannot be loaded"

finish
