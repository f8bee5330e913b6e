#!/usr/bin/env bash
# Run by the test configure_fences: a copy of the tracked sources with a breach of each fence of
# the build added, configured once. The configure must stop and name every breach at once:
# - a source that no target builds, wherever it sits (a new sub-folder of a library, of the
#   tests, of the programs, a new top-level folder without a CMakeLists.txt, a file of a folder
#   that its CMakeLists.txt leaves out, a C++ source ending otherwise than .cpp); a new
#   top-level folder with a CMakeLists.txt is built without being listed anywhere;
#   a source of a sub-folder whose CMakeLists.txt no parent adds is named with the parent that
#   should add it;
# - a library in a core/ folder made without hall_core_library, and a source of a core/ folder
#   that a library of windows builds;
# - a core library linking Qt Widgets by its target's other name, by its plain name, by the path
#   of its file, through a library of windows, through a generator expression that names one, or
#   by a linker option (-Wl,-l..., LINKER:-l...), and a core test program linking one.
# The list of the window sources that the same configure writes must hold a program's source:
# the test window_writes, run on it, names each write statement planted in a new program (an
# INSERT, DELETE, TRUNCATE, MERGE and COPY ... FROM) and in a header its main.cpp includes.
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/src"
git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/src")
src=$scratch/src
add() { mkdir -p "$(dirname "$src/$1")"; printf '%s\n' "$2" >>"$src/$1"; }
# Sources that no target builds.
add stock/core/lots/lots.cpp 'int LotCount() { return 0; }'
add tests/stock/core/lots/lots_test.cpp '#include <gtest/gtest.h>
TEST(Lots, Fails) { FAIL(); }'
add tests/stock/core/lotfixture.cpp 'int LotFixture() { return 0; }'
add stock/core/lotcount.cc 'int LotCountOf() { return 0; }'
add tests/stock/core/lotcount_test.cxx '#include <gtest/gtest.h>
TEST(LotCount, Fails) { FAIL(); }'
add apps/extra/main.cpp 'int main() { return 1; }'
add tests/stock/core/batches/batches_test.cpp '#include <gtest/gtest.h>
TEST(Batches, Fails) { FAIL(); }'
add tests/stock/core/batches/CMakeLists.txt 'hall_core_test(batches_tests SOURCES batches_test.cpp LIBS hall_stock_core)'
add extras/extra.cpp 'int Extra() { return 0; }'
add loyalty/loyalty.cpp 'int Loyalty() { return 0; }'
add loyalty/CMakeLists.txt 'hall_library(hall_loyalty SOURCES loyalty.cpp)'
# A core/ folder's library that is no core library.
add tips/CMakeLists.txt 'add_subdirectory(core)'
add tips/core/tips.cpp 'int Tips() { return 0; }'
add tips/core/CMakeLists.txt 'hall_library(hall_tips_core SOURCES tips.cpp LIBS hall_core)'
# A core/ folder's source built by a library of windows.
add order/core/terminalpanel.cpp 'int TerminalPanel() { return 0; }'
add order/CMakeLists.txt 'target_sources(hall_order PRIVATE core/terminalpanel.cpp)'
# Qt Widgets linked by a core library under other spellings than its target.
add stock/core/CMakeLists.txt 'target_link_libraries(hall_stock_core PRIVATE Qt::Widgets)'
add tablemap/core/CMakeLists.txt 'target_link_libraries(hall_tablemap_core PRIVATE Qt6Widgets)'
add members/core/CMakeLists.txt 'get_target_property(widgets_file Qt6::Widgets LOCATION)
target_link_libraries(hall_members_core PRIVATE ${widgets_file})'
# A core library and a core test program reaching Qt Widgets through a library that links it.
add devices/core/CMakeLists.txt 'target_link_libraries(hall_devices_core PRIVATE hall_controls)'
add tests/stock/core/CMakeLists.txt 'target_link_libraries(stock_core_tests PRIVATE hall_foundation)'
# ... through generator expressions that name a library of windows, and by linker options.
add office/core/CMakeLists.txt 'target_link_libraries(hall_office_core PRIVATE $<$<BOOL:1>:hall_controls>)'
add touchcore/CMakeLists.txt 'target_link_libraries(hall_touchcore PUBLIC $<TARGET_PROPERTY:hall_controls,INTERFACE_LINK_LIBRARIES>)'
add tests/office/core/CMakeLists.txt 'target_link_libraries(office_core_tests PRIVATE $<$<BOOL:1>:hall_foundation>)'
add service/CMakeLists.txt 'target_link_options(hall_service INTERFACE "LINKER:-lQt6Widgets")'
add core/calendar/CMakeLists.txt 'target_link_libraries(hall_calendar PUBLIC -Wl,-lQt6Widgets)'
# A program that writes the database from its own source and from a header of its own.
add apps/tally/main.cpp '#include <QApplication>
#include <QSqlQuery>
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSqlQuery q;
    return q.exec("delete from BillInfo") ? 0 : 1;
}
bool Empty(QSqlQuery &q)
{
    return q.exec("truncate table BillDetail") && q.exec("merge into StockInfo s using GoodsInfo g on s.sGoodsID = g.gID "
                                                          "when matched then delete")
           && q.exec("copy Custom (cId, cName) from stdin");
}
#include "apps/tally/tallyrows.h"'
add apps/tally/tallyrows.h '#pragma once
inline const char *kTallyRow = "insert into Custom (cId) values (1)";'
add apps/tally/CMakeLists.txt 'add_executable(tally main.cpp)
target_link_libraries(tally PRIVATE hall_foundation)'

if cmake -S "$src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Ci >"$scratch/configure.log" 2>&1; then
  echo "the configure took the breaches"
  cat "$scratch/configure.log"
  exit 1
fi
log=$(tr -s ' \n' ' ' <"$scratch/configure.log")
failed=0
for named in "stock/core/lots/lots.cpp sits under stock/core/" \
             "tests/stock/core/lots/lots_test.cpp sits under tests/stock/core/" \
             "tests/stock/core/lotfixture.cpp is in tests/stock/core/ but" \
             "stock/core/lotcount.cc is built by no target" \
             "tests/stock/core/lotcount_test.cxx is built by no target" \
             "tests/stock/core/batches/batches_test.cpp is built by no target: tests/stock/core/batches/CMakeLists.txt is never read, since tests/stock/core/CMakeLists.txt does not add it; add it there (add_subdirectory(batches))" \
             "apps/extra/main.cpp sits under apps/" \
             "extras/extra.cpp is built by no target" \
             "The library hall_tips_core in tips/core/ is no core library" \
             "order/core/terminalpanel.cpp sits in a core/ folder but hall_order builds it, which links Qt6::" \
             "The core library hall_stock_core links Qt::Widgets" \
             "The core library hall_tablemap_core links Qt6Widgets" \
             "The core library hall_devices_core links hall_controls, which brings Qt6::" \
             "The core test program stock_core_tests links hall_foundation, which brings" \
             'The core library hall_office_core links $<$<BOOL:1>:hall_controls>, which brings' \
             'The core library hall_touchcore links $<TARGET_PROPERTY:hall_controls,INTERFACE_LINK_LIBRARIES>, which brings' \
             'The core test program office_core_tests links $<$<BOOL:1>:hall_foundation>, which brings' \
             "The core library hall_service links LINKER:-lQt6Widgets" \
             "The core library hall_calendar links -Wl,-lQt6Widgets"; do
  if [[ $log != *"$named"* ]]; then
    echo "not named: $named"
    failed=1
  fi
done
by_path='The core library hall_members_core links /[^ ]*/libQt6Widgets'
if [[ ! $log =~ $by_path ]]; then
  echo "not named: the core library hall_members_core linking Qt Widgets by its file's path"
  failed=1
fi
if [[ $log == *"loyalty/loyalty.cpp"* ]]; then
  echo "the new top-level folder loyalty/ with its CMakeLists.txt was not built"
  failed=1
fi
# The window sources of the same configure, read by the check of the test window_writes.
if out=$(bash "$src/tests/core/windowwrites.sh" "$src" "$scratch/build/tests/core/window-sources.txt" \
  "$scratch/build/tests/core/core-folders.txt"); then
  echo "the write statements of a program's sources were not found"
  failed=1
else
  for named in "apps/tally/main.cpp:7: delete from BillInfo" "apps/tally/main.cpp:11: truncate table BillDetail" \
               "apps/tally/main.cpp:11: merge into StockInfo s using GoodsInfo g" \
               "apps/tally/main.cpp:13: copy Custom (cId, cName) from stdin" \
               "apps/tally/tallyrows.h:2: insert into Custom (cId) values (1)"; do
    if [[ $out != *"$named"* ]]; then
      echo "the write statement of a program's source was not named: $named"
      failed=1
    fi
  done
  if ((failed)); then
    echo "$out"
  fi
fi
if ((failed)); then
  cat "$scratch/configure.log"
  exit 1
fi
rm -rf "$scratch"
echo "refused and named"
