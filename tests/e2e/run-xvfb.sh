#!/usr/bin/env bash
# run-xvfb.sh PROGRAM [ARGS...]: runs one program under a virtual X server of its own.
# Xvfb chooses a free display and reports it through a pipe (-displayfd), so tests that
# run side by side never race for a display number; the server stops with the program.
set -euo pipefail
tmp=$(mktemp -d)
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
if ! read -r -t 30 display <"$tmp/display"; then
  echo "run-xvfb.sh: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
"$@"
