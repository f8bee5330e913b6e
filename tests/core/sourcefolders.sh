#!/usr/bin/env bash
# Run by the test source_folders_built: a source put in a new sub-folder of a library's folder,
# which no CMakeLists.txt globs, stops the configure and is named, instead of being left out of
# the build unseen. Configures a copy of the tracked sources with one such file added.
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/src"
git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/src")
mkdir -p "$scratch/src/stock/core/lots"
echo 'int LotCount() { return 0; }' > "$scratch/src/stock/core/lots/lots.cpp"
if cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Ci > "$scratch/configure.log" 2>&1; then
  echo "the configure took stock/core/lots/lots.cpp, which no target builds"
  exit 1
fi
if ! grep -q "stock/core/lots/lots.cpp sits under stock/core/" "$scratch/configure.log"; then
  cat "$scratch/configure.log"
  exit 1
fi
rm -rf "$scratch"
echo "refused and named"
