#!/usr/bin/env bash
# Runs one GUI test program on a virtual screen of its own. GUI tests read the screen back,
# move the focus and start window managers and clipboard owners: with a screen each they
# cannot disturb one another, so ctest may run them side by side.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/folvio-screen-XXXXXX") || exit 1
# -displayfd: the server picks a free display itself and writes its number once it listens,
# so two tests starting at once never race for the same number.
# -noreset: by default the server resets each time its last client goes, and a client that
# connects during the reset is refused ("Unable to initialize GTK+"). A test that starts the
# program, closes it and starts it again, with only short xdotool calls between, meets that.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 600); do
  [ "$(wc -l <"$work/display")" -ge 1 ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
number=$(head -n 1 "$work/display")
if [ -z "$number" ]; then
  echo "own_screen.sh: the virtual screen did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
# The test starts only once the server answers a client, so its first window is never the
# server's first client on a busy machine.
for _ in $(seq 1 200); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
"$@"
