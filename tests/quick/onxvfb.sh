#!/bin/sh
# Runs a program of the build (with its arguments) on an X display with a window manager, once
# at 1024 x 768 and once at 1920 x 1080, each size on its own Xvfb with openbox:
#   tests/quick/onxvfb.sh build/tests/pos/hallquickshots docs/screens   # the pictures of docs/screens/hallquick-*.png
#   tests/quick/onxvfb.sh build/tests/pos/quick_tests       # HallQuick's checks on a real desktop
# The programs need PGHOST, PGPORT, PGUSER and PGPASSWORD naming a database server (scripts/test
# starts one for the tests). Fails when a run fails.
set -e
cd "$(dirname "$0")/../.."
[ -x "$1" ] || { echo "build first: $1" >&2; exit 1; }
rc=0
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
  echo "== $size: $*"
  DISPLAY=:$n HOME=$home QT_QPA_PLATFORM=xcb HALL_DIST_DIR="$PWD/build/dist" "$@" || rc=$?
  kill $wm $xvfb
  wait $wm $xvfb 2>/dev/null || true
  rm -rf "$home"
done
exit $rc
