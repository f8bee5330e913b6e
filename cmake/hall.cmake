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
  hall_discover_tests(${name})
endfunction()

# hall_core_test(NAME SOURCES... [LIBS ...]) - a GoogleTest program of the core libraries: its
# main and support code link no window, and the configure stops when it links a library of
# windows all the same (hall_check_core_links), so its cases prove the rules run without one.
function(hall_core_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE hall_test_core_main hall_test_core_support GTest::gtest GTest::gmock ${ARG_LIBS})
  hall_discover_tests(${name})
  set_property(GLOBAL APPEND PROPERTY HALL_CORE_TESTS ${name})
endfunction()

# A one-minute listing bound: a busy two-core machine can take more than the default 5 s to load
# a test program, and one listing that times out stops the whole run. Each case has five
# minutes: a case that hangs fails alone instead of holding the run. The properties are written
# into set_tests_properties() as name-value pairs, so a value must hold no list: a second
# variable in ENVIRONMENT turned into a property name and took TIMEOUT with it.
function(hall_discover_tests name)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# hall_bench(NAME SOURCES... [LIBS ...]) - a Google Benchmark program; never run by ctest.
function(hall_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()

# Precompiled headers. Every unit includes the same Qt, GoogleTest and standard headers, and
# parsing them is most of its compile time, so one header set is compiled once per target kind
# and every target of that kind reuses it (REUSE_FROM). A target's kind is what it links of
# Qt Widgets, Qt Sql and GoogleTest (`hall_pch_donor_name`): the window libraries and programs,
# the core libraries (Qt Sql, no window) and the test programs of each. A core library without
# a set of its own compiled three times slower than with one (the Qt Sql and Qt Core headers
# its units reach through the suite's own headers).
# The sets hold system headers only: a change to one of the suite's own headers rebuilds the
# units that include it, as before. The compiler refuses a precompiled header made with
# macros that the unit defines otherwise, so each donor links exactly the modules of its kind
# (every target of that kind has at least their definitions; extra ones are fine) and a refusal
# is an error (-Werror=invalid-pch) instead of a silent slow build.
option(HALL_PCH "Precompiled headers" ON)

set(HALL_PCH_STANDARD <algorithm> <atomic> <functional> <memory> <stdexcept> <vector>)
set(HALL_PCH_QTCORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QPointer>
  <QString> <QStringList> <QThread> <QTimer> <QVariant>)
set(HALL_PCH_QTSQL <QRegularExpression> <QSqlDatabase> <QSqlError> <QSqlQuery>)
set(HALL_PCH_QTWIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView>
  <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMouseEvent> <QPainter> <QPushButton>
  <QScreen> <QSortFilterProxyModel> <QTabBar> <QTabWidget> <QTableWidget> <QVBoxLayout> <QWidget>)

# Files the program folder ships that a tool of this build writes: `tool` runs on the offscreen
# platform with `folder` (under the program folder) as its argument, once per change of the tool.
function(hall_dist_files target tool folder comment)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${tool}> ${HALL_DIST_DIR}/${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${tool}
    COMMENT "${comment}")
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

# The donor of a kind: `widgets`, `sql` and `tests` say what the kind links.
function(hall_pch_donor_name widgets sql tests out)
  set(name hall_pch)
  if(widgets)
    string(APPEND name _widgets)
  else()
    string(APPEND name _core)
  endif()
  if(sql)
    string(APPEND name _sql)
  endif()
  if(tests)
    string(APPEND name _tests)
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(hall_pch_donor widgets sql tests)
  hall_pch_donor_name(${widgets} ${sql} ${tests} name)
  set(headers ${HALL_PCH_STANDARD} ${HALL_PCH_QTCORE})
  set(libs Qt6::Core)
  if(sql)
    list(APPEND headers ${HALL_PCH_QTSQL})
    list(APPEND libs Qt6::Sql)
  endif()
  if(widgets)
    list(APPEND headers ${HALL_PCH_QTWIDGETS})
    list(APPEND libs Qt6::Widgets)
  endif()
  if(tests)
    list(APPEND headers <gtest/gtest.h>)
    list(APPEND libs GTest::gtest)
  endif()
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled headers of ${name}.\n")
  add_library(${name} STATIC ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${libs})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Everything `target` links, as the linker will see it: the targets it reaches through the
# suite's libraries and through the imported ones (Qt's other names lead to its modules), the
# files of the imported ones, and every plain name, path and link option on the way. A generator
# expression is kept as written and every target it names is followed, whatever the expression
# makes of it at generation ($<$<BOOL:1>:hall_controls>, $<TARGET_PROPERTY:hall_controls,...>,
# $<TARGET_FILE:...>): a link that names a library may bring it.
function(hall_link_closure target out)
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "\\$<")
      string(REPLACE "::" "\n" names "${item}")
      string(REGEX MATCHALL "[^$<>:,; \t]+" names "${names}")
      foreach(name IN LISTS names)
        string(REPLACE "\n" "::" name "${name}")
        if(TARGET ${name})
          list(APPEND todo ${name})
        endif()
      endforeach()
      continue()
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    set(properties INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)
    if(imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(configurations ${item} IMPORTED_CONFIGURATIONS)
      list(APPEND properties IMPORTED_LOCATION)
      foreach(c IN LISTS configurations)
        list(APPEND properties IMPORTED_LOCATION_${c})
      endforeach()
    elseif(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES LINK_OPTIONS)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(values ${item} ${property})
      if(values)
        list(APPEND todo ${values})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# True in `out` when `target` links `wanted`, itself or through what it links.
function(hall_links target wanted out)
  hall_link_closure(${target} closure)
  if(wanted IN_LIST closure)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Every target under `dir` with sources of its own reuses the header set of its kind.
function(hall_reuse_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR t MATCHES "^hall_pch_")
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    hall_links(${t} GTest::gtest tests)
    hall_links(${t} Qt6::Widgets widgets)
    hall_links(${t} Qt6::Sql sql)
    if(NOT widgets AND NOT sql AND NOT tests)
      continue()
    endif()
    hall_pch_donor_name(${widgets} ${sql} ${tests} donor)
    if(NOT TARGET ${donor})
      hall_pch_donor(${widgets} ${sql} ${tests})
    endif()
    target_precompile_headers(${t} REUSE_FROM ${donor})
    # Clang refuses a header set made with other macros by itself; GCC only warns unless told.
    target_compile_options(${t} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Werror=invalid-pch>)
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    hall_reuse_pch(${sub})
  endforeach()
endfunction()

# moc through cmake/moc.sh.in, which hands it the suite's own include folders only.
function(hall_moc)
  get_target_property(HALL_QT_MOC Qt6::moc IMPORTED_LOCATION)
  set(HALL_MOC ${CMAKE_BINARY_DIR}/hall-moc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc.sh.in ${HALL_MOC} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  # Every target that runs moc runs it through the script.
  hall_all_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${HALL_MOC})
    endif()
  endforeach()
endfunction()

function(hall_precompile_headers)
  if(NOT HALL_PCH)
    return()
  endif()
  hall_reuse_pch(${CMAKE_SOURCE_DIR})
endfunction()

# The core libraries: the rules and the data layer that every program links, windows or not.
# They may link Qt Core, Sql and Network and C libraries, never a library of windows; the list
# below is checked once every target exists (hall_check_core_links, end of the top level).
set(HALL_WINDOW_LIBRARIES Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::SerialPort
    Qt6::OpenGL Qt6::OpenGLWidgets)
# A library of windows however a link spells it (hall_window_links), as the test core_layering
# reads it too.
include(${CMAKE_CURRENT_LIST_DIR}/windowlinks.cmake)

function(hall_core_library name)
  set_property(GLOBAL APPEND PROPERTY HALL_CORE_LIBRARIES ${name})
  # Qt's top include folder comes with Qt Core, so `#include <QtWidgets/QMessageBox>` would
  # compile without the link; the fence's stand-ins for the window modules' global headers
  # come first and stop it with a word.
  target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/corefence)
endfunction()

# The sources of `target` that stand in the tree (absolute paths, generated ones left out).
function(hall_target_tree_sources target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(paths "")
  if(NOT sources)
    set(sources "")
  endif()
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE inside)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE generated)
    if(inside AND NOT generated)
      list(APPEND paths ${path})
    endif()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# Stops the configure when a core library, or a test program of the core, links a library of
# windows, and when a library in a core/ folder (core/ itself, core/calendar, X/core) was not
# made a core library; writes what each links to core-links.txt for the test that reads it
# (tests/core). core-layering.cmake gives that test the core libraries' sources and the folders
# of the libraries of windows: a core source includes no header of those folders but a core one.
# Every breach is named before the configure stops (SEND_ERROR), so one run shows them all.
function(hall_check_core_links)
  get_property(cores GLOBAL PROPERTY HALL_CORE_LIBRARIES)
  get_property(core_tests GLOBAL PROPERTY HALL_CORE_TESTS)
  hall_all_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    if(type MATCHES "_LIBRARY$" AND NOT t IN_LIST cores AND folder MATCHES "(^|/)core(/|$)"
       AND NOT folder MATCHES "^(tests|bench)(/|$)")
      message(SEND_ERROR "The library ${t} in ${folder}/ is no core library: a library of a core/ folder "
                         "is made a core library with hall_core_library(${t}), which keeps the windows' "
                         "links and headers out of it (docs/libraries.md).")
    endif()
    # A source of a core/ folder is never built with a window: a library of windows or a program
    # that listed one would stand it among the rules unfenced (a tool of the core that links the
    # core alone may build one).
    if(t IN_LIST cores OR folder MATCHES "^(tests|bench)(/|$)")
      continue()
    endif()
    hall_target_tree_sources(${t} paths)
    set(in_core "")
    foreach(path IN LISTS paths)
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${path})
      if(shown MATCHES "(^|/)core/" AND NOT shown MATCHES "^(tests|bench)/")
        list(APPEND in_core ${shown})
      endif()
    endforeach()
    if(NOT in_core)
      continue()
    endif()
    hall_link_closure(${t} brought)
    hall_window_links("${brought}" windows)
    if(NOT windows)
      continue()
    endif()
    list(GET windows 0 first)
    foreach(shown IN LISTS in_core)
      message(SEND_ERROR "${shown} sits in a core/ folder but ${t} builds it, which links ${first}: a core/ "
                         "folder's sources are built by its core library, fenced from the windows "
                         "(docs/libraries.md).")
    endforeach()
  endforeach()

  # Each link a core library or program names itself is followed to what it brings; the one that
  # brings a library of windows is named, once, as it was written (a core library reached is
  # named on its own).
  set(report "")
  foreach(core IN LISTS cores core_tests)
    set(named "")
    foreach(property LINK_LIBRARIES LINK_OPTIONS INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)
      get_target_property(values ${core} ${property})
      if(values)
        list(APPEND named ${values})
      endif()
    endforeach()
    list(TRANSFORM named REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    list(REMOVE_DUPLICATES named)
    foreach(link IN LISTS named)
      if(link IN_LIST cores)
        continue()
      endif()
      hall_link_closure(${link} brought)
      hall_window_links("${brought}" windows)
      if(NOT windows)
        continue()
      endif()
      set(what ${link})
      if(NOT link IN_LIST windows)
        list(GET windows 0 first)
        set(what "${link}, which brings ${first}")
      endif()
      if(core IN_LIST core_tests)
        message(SEND_ERROR "The core test program ${core} links ${what}, a library of windows; a "
                           "core test links the core libraries only, so it proves their rules run without "
                           "a window (docs/libraries.md).")
      else()
        message(SEND_ERROR "The core library ${core} links ${what}, a library of windows; a "
                           "core library links Qt Core, Sql, Network and C libraries only (docs/libraries.md).")
      endif()
    endforeach()
    hall_link_closure(${core} items)
    list(JOIN items " " line)
    string(APPEND report "${core}: ${line}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/core-links.txt "${report}")

  set(core_sources "")
  foreach(core IN LISTS cores)
    get_target_property(sources ${core} SOURCES)
    foreach(source IN LISTS sources)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${source}" NORMALIZE inside)
      if(inside)
        list(APPEND core_sources ${source})
      endif()
    endforeach()
  endforeach()
  set(window_folders "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR NOT t MATCHES "^hall_" OR t MATCHES "^hall_(test_|pch_)"
       OR t IN_LIST cores)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    foreach(source IN LISTS sources)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${source}" NORMALIZE inside)
      if(inside AND NOT source IN_LIST core_sources)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        get_filename_component(folder ${relative} DIRECTORY)
        list(APPEND window_folders ${folder})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES window_folders)
  list(SORT window_folders)
  file(WRITE ${CMAKE_BINARY_DIR}/core-layering.cmake
       "set(CORE_SOURCES \"${core_sources}\")\nset(WINDOW_FOLDERS \"${window_folders}\")\n")
endfunction()

# The programs' own libraries (the front desk's hall_desk, the back office's hall_office, the
# touch terminal's hall_order, the fast food's hall_quick): hall_program_library(LIBRARY PROGRAM).
# No program and no other library links one of them but its own program, or a program would
# carry another's windows (every form of a library comes along with its moc objects).
function(hall_program_library library program)
  set_property(GLOBAL APPEND PROPERTY HALL_PROGRAM_LIBRARIES "${library}=${program}")
endfunction()

# The source folders of `dir` and of every folder added below it (add_subdirectory), as the
# configure read them.
function(hall_added_folders dir out)
  set(folders ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    hall_added_folders(${sub} more)
    list(APPEND folders ${more})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Every target of the build under `dir`.
function(hall_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    hall_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Stops the configure when a program or a library of the suite links another program's library.
# The tests, benchmarks and tools link what they exercise and are not looked at.
function(hall_check_program_links)
  get_property(pairs GLOBAL PROPERTY HALL_PROGRAM_LIBRARIES)
  set(libraries "")
  foreach(pair IN LISTS pairs)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 library)
    list(GET pair 1 program)
    list(APPEND libraries ${library})
    set(program_of_${library} ${program})
    set(library_of_${program} ${library})
  endforeach()
  hall_all_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(DEFINED library_of_${t})
      set(own ${library_of_${t}})
      set(what "The program ${t}")
    elseif(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^hall_" AND NOT t MATCHES "^hall_(test_|pch_)")
      set(own ${t})
      set(what "The library ${t}")
    else()
      continue()
    endif()
    hall_link_closure(${t} closure)
    foreach(library IN LISTS libraries)
      if(NOT library STREQUAL own AND library IN_LIST closure)
        message(SEND_ERROR "${what} links ${library}, the library of ${program_of_${library}}; "
                            "one program never links another's library, and a library shared by "
                            "the programs links none of theirs (docs/libraries.md).")
      endif()
    endforeach()
  endforeach()
endfunction()

# Stops the configure when a source of one of the suite's libraries sits outside that library's
# folder, or below it in a folder that holds a library of its own: a file's library is its
# folder, so a new rules file can only land in the library of the folder it is put in; and when
# a source under a library's folder is built by no target at all.
# The C and C++ sources of the tree: every file that the compilers would take by its ending
# (.cpp, and .c, .cc, .cxx, .C, ... as CMake knows them), in every folder but the hidden ones,
# build folders (they hold a CMakeCache.txt) and, in the tests' own build, the benchmarks, which
# it leaves out. One walk of each folder, the endings sorted out after.
function(hall_tree_sources out)
  set(endings ${CMAKE_C_SOURCE_FILE_EXTENSIONS} ${CMAKE_CXX_SOURCE_FILE_EXTENSIONS})
  list(REMOVE_DUPLICATES endings)
  list(TRANSFORM endings REPLACE "\\+" "\\\\+")
  list(JOIN endings "|" endings)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
  set(sources "")
  foreach(dir IN LISTS entries)
    cmake_path(GET dir FILENAME name)
    if(NOT IS_DIRECTORY ${dir})
      list(APPEND sources ${dir})
      continue()
    endif()
    if(name MATCHES "^\\." OR EXISTS ${dir}/CMakeCache.txt OR dir STREQUAL CMAKE_BINARY_DIR
       OR (name STREQUAL "bench" AND NOT HALL_BENCH))
      continue()
    endif()
    file(GLOB_RECURSE found LIST_DIRECTORIES false ${dir}/*)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.(${endings})$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(hall_check_source_folders)
  hall_all_targets(${CMAKE_SOURCE_DIR} targets)
  set(libraries "")
  set(folders "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^hall_" AND NOT t MATCHES "^hall_(test_|pch_)")
      get_target_property(folder ${t} SOURCE_DIR)
      if(folder IN_LIST folders)
        message(SEND_ERROR "Two libraries in ${folder}; one library per folder.")
      endif()
      list(APPEND libraries ${t})
      list(APPEND folders ${folder})
    endif()
  endforeach()
  foreach(t IN LISTS libraries)
    get_target_property(folder ${t} SOURCE_DIR)
    hall_target_tree_sources(${t} paths)
    foreach(path IN LISTS paths)
      cmake_path(GET path PARENT_PATH owner)
      while(NOT owner IN_LIST folders AND NOT owner STREQUAL CMAKE_SOURCE_DIR)
        cmake_path(GET owner PARENT_PATH owner)
      endwhile()
      if(NOT owner STREQUAL folder)
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${path})
        message(SEND_ERROR "${shown} is a source of ${t}, whose folder is ${folder}; a file's "
                            "library is its folder (docs/libraries.md).")
      endif()
    endforeach()
  endforeach()
  # Every source in the tree is built by some target: a file put in a new sub-folder that no
  # CMakeLists.txt globs, a test folder or a program folder without one, a top-level folder
  # without one, or a file that its folder's globs leave out would otherwise configure and never
  # compile (a failing case that never runs). The folders that build files of their own
  # (`own:`) are where a file may simply be moved.
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    if(NOT sources)
      continue()
    endif()
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      set("built:${path}" 1)
      cmake_path(GET path PARENT_PATH parent)
      set("own:${parent}" 1)
    endforeach()
  endforeach()
  # The folders whose CMakeLists.txt the configure ran (a CMakeLists.txt that no other adds is
  # never read: its targets do not exist).
  hall_added_folders(${CMAKE_SOURCE_DIR} added)
  foreach(dir IN LISTS added)
    set("added:${dir}" 1)
  endforeach()
  set(unbuilt "")
  hall_tree_sources(found)
  foreach(path IN LISTS found)
    cmake_path(NORMAL_PATH path)
    if(DEFINED "built:${path}")
      continue()
    endif()
    # Named with the nearest folder above it whose CMakeLists.txt the configure ran; the highest
    # folder on the way whose CMakeLists.txt nothing adds is named too.
    cmake_path(GET path PARENT_PATH folder)
    set(owner ${folder})
    set(unadded "")
    while(NOT DEFINED "added:${owner}")
      if(EXISTS ${owner}/CMakeLists.txt)
        set(unadded ${owner})
      endif()
      cmake_path(GET owner PARENT_PATH owner)
    endwhile()
    cmake_path(GET path EXTENSION LAST_ONLY ending)
    file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${path})
    file(RELATIVE_PATH home ${CMAKE_SOURCE_DIR} ${owner})
    if(unadded)
      file(RELATIVE_PATH lone ${CMAKE_SOURCE_DIR} ${unadded})
      file(RELATIVE_PATH below ${owner} ${unadded})
      set(parent_list "${home}/CMakeLists.txt")
      if(owner STREQUAL CMAKE_SOURCE_DIR)
        set(parent_list "CMakeLists.txt")
      endif()
      string(APPEND unbuilt "\n  ${shown} is built by no target: ${lone}/CMakeLists.txt is never read, since "
                            "${parent_list} does not add it; add it there (add_subdirectory(${below})).")
    elseif(NOT ending MATCHES "^\\.(cpp|c)$")
      string(APPEND unbuilt "\n  ${shown} is built by no target: the suite's sources end in .cpp (.c for C), "
                            "which the folders' CMakeLists.txt build; rename it.")
    elseif(owner STREQUAL CMAKE_SOURCE_DIR)
      string(APPEND unbuilt "\n  ${shown} is built by no target: its folder needs a CMakeLists.txt "
                            "that builds it (docs/libraries.md).")
    elseif(owner STREQUAL folder)
      string(APPEND unbuilt "\n  ${shown} is in ${home}/ but no target of ${home}/CMakeLists.txt builds it: "
                            "add it to one there, or name it as that file's globs take (a test folder's "
                            "*_test.cpp).")
    elseif(owner IN_LIST folders)
      string(APPEND unbuilt "\n  ${shown} sits under ${home}/ but no target builds it: put it in "
                            "${home}/ itself, or give its folder a library of its own (docs/libraries.md).")
    elseif(DEFINED "own:${owner}")
      string(APPEND unbuilt "\n  ${shown} sits under ${home}/ but no target builds it: put it in "
                            "${home}/ itself, or give its folder a CMakeLists.txt that ${home}/CMakeLists.txt adds.")
    else()
      string(APPEND unbuilt "\n  ${shown} sits under ${home}/ but no target builds it: give its folder a "
                            "CMakeLists.txt that builds it, added by ${home}/CMakeLists.txt.")
    endif()
  endforeach()
  if(unbuilt)
    message(SEND_ERROR "Sources that no target builds:${unbuilt}")
  endif()
endfunction()
