#!/usr/bin/env bash
# Refuses an include that reaches up a layer (the rules of cmake/FolvioLayers.cmake, which
# the build enforces through its include roots; this says which line broke them, and covers
# what an include root cannot tell apart, such as platform/ reaching platform/wx/, or a view,
# list or control of shell/ reaching the frame).
# Usage: check_layers.sh [project root]. Exit 1 and one line per offence when any is found.
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2

mapfile -t files < <(find platform core library display shell -type f \
  \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null | sort)
[[ ${#files[@]} -gt 0 ]] || exit 0

awk '
# The include prefixes a folder may use besides the files beside it.
function allowed(f) {
  if (f ~ /^platform\//) return "platform/"
  if (f ~ /^core\//) return "core/ platform/"
  if (f ~ /^library\//) return "library/ core/ platform/ veltif10.h"
  if (f ~ /^display\//) return "display/ core/ platform/"
  if (f ~ /^shell\//) return "shell/ display/ library/ core/ platform/ veltif10.h"
  return ""
}
# The system headers a folder must not use: wx and GTK belong to the windows, and the
# libraries behind the platform stay out of its headers and out of core.
function forbidden(f) {
  if (f ~ /^platform\/wx\//) return ""
  if (f ~ /^platform\/.*\.h$/) return "wx/ gtk/ gdk/ glib gio/ cups/ unicode/"
  if (f ~ /^platform\//) return "wx/ gtk/ gdk/"
  if (f ~ /^core\//) return "wx/ gtk/ gdk/ glib gio/ cups/"
  return ""
}
function starts(s, p) { return substr(s, 1, length(p)) == p }
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
  line = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
  quoted = substr(line, 1, 1) == "\""
  inc = substr(line, 2)
  sub(/[">].*$/, "", inc)
  if (quoted) {
    ok = (index(inc, "/") == 0 && inc != "veltif10.h")
    n = split(allowed(FILENAME), pre, " ")
    for (i = 1; i <= n; i++) if (starts(inc, pre[i])) ok = 1
    # The wx-free platform never reaches its wx part.
    if (FILENAME ~ /^platform\// && FILENAME !~ /^platform\/wx\// && starts(inc, "platform/wx/")) ok = 0
    # Inside shell the frame sits on top: only it and the start-up code reach the frame,
    # and nothing else reaches the start-up code; the views reach the frame by an interface.
    if (FILENAME ~ /^shell\// && FILENAME !~ /^shell\/(frame|app)\// && starts(inc, "shell/frame/")) ok = 0
    if (FILENAME ~ /^shell\// && FILENAME !~ /^shell\/app\// && starts(inc, "shell/app/")) ok = 0
    if (!ok) { printf "%s:%d: includes \"%s\", above its layer\n", FILENAME, FNR, inc; bad = 1 }
  } else {
    n = split(forbidden(FILENAME), pre, " ")
    for (i = 1; i <= n; i++)
      if (starts(inc, pre[i])) { printf "%s:%d: includes <%s>, which its layer must not see\n", FILENAME, FNR, inc; bad = 1 }
  }
}
END {
  if (bad) print "upward includes found (cmake/FolvioLayers.cmake says what each layer may use)"
  exit bad
}' "${files[@]}"
