# Without a display the game does not fall back to drawing nowhere: it says
# so, suggests --headless and exits 1, at once.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$TRAWL" --frames 600 \
        --data-dir "$(fresh_data_dir)" 2>&1 >/dev/null)
code=$?
[ "$code" = 1 ] || fail "exit $code without a display, wanted 1 ($err)"
case "$err" in *"--headless"*) ;; *) fail "no --headless hint: $err" ;; esac
case "$err" in *"no display"*) ;; *) fail "the message does not say there is no display: $err" ;; esac

finish
