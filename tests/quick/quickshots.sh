#!/bin/sh
# Pictures of HallQuick's checkout and hand-over at 1024 x 768 and 1920 x 1080 into docs/screens/: the
# forms' tests keep each form, centred on a screen of that size, where they stop.
set -e
cd "$(dirname "$0")/../.."
for size in 1024x768 1920x1080; do
  DESK_SCREEN=$size DESK_PICTURES=$PWD/docs/screens scripts/test -R 'QuickForms'
done
