#!/usr/bin/env bash
# Run by the test source_folders_built: a source that no target builds stops the configure and
# is named, instead of being left out of the build unseen, wherever it sits (a new sub-folder of
# a library, of the tests, of the programs, or a new top-level folder without a CMakeLists.txt),
# and a new top-level folder with a CMakeLists.txt is built without being listed anywhere.
# Configures a copy of the tracked sources with such files added.
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/src"
git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/src")
src=$scratch/src
add() { mkdir -p "$(dirname "$src/$1")"; printf '%s\n' "$2" >"$src/$1"; }
add stock/core/lots/lots.cpp 'int LotCount() { return 0; }'
add tests/stock/core/lots/lots_test.cpp '#include <gtest/gtest.h>
TEST(Lots, Fails) { FAIL(); }'
add apps/extra/main.cpp 'int main() { return 1; }'
add extras/extra.cpp 'int Extra() { return 0; }'
add loyalty/loyalty.cpp 'int Loyalty() { return 0; }'
add loyalty/CMakeLists.txt 'hall_library(hall_loyalty SOURCES loyalty.cpp)'
if cmake -S "$src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Ci >"$scratch/configure.log" 2>&1; then
  echo "the configure took sources that no target builds"
  exit 1
fi
log=$(tr -s ' \n' ' ' <"$scratch/configure.log")
failed=0
for named in "stock/core/lots/lots.cpp sits under stock/core/" \
             "tests/stock/core/lots/lots_test.cpp sits under tests/stock/core/" \
             "apps/extra/main.cpp sits under apps/" \
             "extras/extra.cpp is built by no target"; do
  if [[ $log != *"$named"* ]]; then
    echo "not named: $named"
    failed=1
  fi
done
if [[ $log == *loyalty* ]]; then
  echo "the new top-level folder loyalty/ with its CMakeLists.txt was not built"
  failed=1
fi
if ((failed)); then
  cat "$scratch/configure.log"
  exit 1
fi
rm -rf "$scratch"
echo "refused and named"
