#!/bin/sh
# Pictures of HallQuick's checkout and hand-over at 1024 x 768 and 1920 x 1080 into docs/: the
# forms' tests run on an Xvfb of each size with openbox and keep the screen where they stop.
set -e
cd "$(dirname "$0")/../.."
for size in 1024x768 1920x1080; do
  n=$((400 + $$ % 400))
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -nolisten tcp -screen 0 ${size}x24 &
  xvfb=$!
  while [ ! -e /tmp/.X11-unix/X$n ]; do sleep 0.1; done
  home=$(mktemp -d)
  printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard><mouse></mouse></openbox_config>\n' >"$home/rc.xml"
  DISPLAY=:$n HOME=$home openbox --config-file "$home/rc.xml" &
  wm=$!
  sleep 1
  DISPLAY=:$n QT_QPA_PLATFORM=xcb DESK_PICTURES=$PWD/docs scripts/test -R 'QuickForms' || true
  kill $wm $xvfb
  wait $wm $xvfb 2>/dev/null || true
  rm -rf "$home"
done
