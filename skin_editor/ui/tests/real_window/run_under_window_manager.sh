#!/usr/bin/env bash
# Runs a test program on the xcb platform inside a virtual screen (xvfb-run -a) with openbox as its
# window manager. Where Xvfb, openbox or xdotool is missing, the run is skipped (exit 77), except
# under continuous integration (CI set), where it fails.
#
# usage: run_under_window_manager.sh PROGRAM [ARGS...]
set -euo pipefail
missing=
for tool in xvfb-run Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "not installed:$missing" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi

if [ -z "${TESSALY_UNDER_WM:-}" ]; then
  TESSALY_UNDER_WM=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

config=$(mktemp -d)
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$config"
}
trap cleanup EXIT
# Openbox's own defaults (click to focus and raise), with no user configuration read.
XDG_CONFIG_HOME=$config openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Ready once it has announced itself on the root window.
for _ in $(seq 100); do
  if command -v xprop >/dev/null; then
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  fi
  sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
