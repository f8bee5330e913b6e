# Shared helpers for the suite's targets.

# hall_library(NAME SOURCES... [LIBS ...]) - one static library per folder.
function(hall_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# hall_test(NAME SOURCES... [LIBS ...]) - a GoogleTest program run by ctest.
# Every case runs in its own process, so database cases each get a fresh database.
function(hall_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE hall_test_main hall_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALL_DIST_DIR=${HALL_DIST_DIR}"
               TIMEOUT 300)
endfunction()

# hall_bench(NAME SOURCES... [LIBS ...]) - a Google Benchmark program; never run by ctest.
function(hall_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()
