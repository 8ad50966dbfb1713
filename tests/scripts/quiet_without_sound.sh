# Without a sound device the windowed game says so in one line and plays on;
# the sound libraries' own complaints (alsa-lib prints every failed step of
# opening a device) stay off the terminal.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "skip: no display (make test runs the scripts under Xvfb)"
  finish
fi

# The line comes once the device probe has given up, which the game hears at
# its next sound: the menu's, about two seconds in. 240 frames leave room.
windowed_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# SDL's dummy driver counts as no device; an ALSA device name that does not
# exist fails the way a machine without a card does, noise included, on any
# machine.
setups=("SDL_AUDIODRIVER=dummy" "SDL_AUDIODRIVER=alsa AUDIODEV=trawl_no_such_device")
# Both at once, each in the smallest window: the runs wait for the menu in
# real time, and only what they print matters.
for i in "${!setups[@]}"; do
  # shellcheck disable=SC2086  # the setup is words by design
  env "$windowed_env" ${setups[$i]} timeout 60 "$TRAWL" --frames 240 --size 160x284 --data-dir "$(fresh_data_dir)" \
    >/dev/null 2>"$TMP_ROOT/run$i.err" &
  pids[i]=$!
done
for i in "${!setups[@]}"; do
  setup=${setups[$i]}
  err="$TMP_ROOT/run$i.err"
  wait "${pids[$i]}"
  code=$?
  [ $code = 0 ] || { fail "$setup: exit $code: $(cat "$err")"; continue; }
  said=$(grep -c -x "no sound device: playing silently" "$err")
  [ "$said" = 1 ] || fail "$setup: 'no sound device: playing silently' printed $said times: $(cat "$err")"
  grep -q "ALSA lib" "$err" && fail "$setup: alsa-lib noise reached stderr: $(cat "$err")"
  others=$(grep -i -v -x "no sound device: playing silently" "$err" | grep -i -E "sound|audio|alsa|pulse|mixer")
  [ -z "$others" ] || fail "$setup: more than the one line about sound: $others"
  echo "ok: $setup"
done

finish
