cmake_minimum_required(VERSION 3.25)
# Run by the test core_layering (cmake -P): the core libraries and the core's test programs link
# no library of windows, however a link spells it (what each links as the configure found it,
# CORE_LINKS; the spellings are those of the configure, windowlinks.cmake), and no core source
# includes a header of one (WINDOW_HEADER_DIRS: the include folders of those libraries) or a
# header of a folder of windows that is not itself a core source (CORE_LAYERING, written by the
# configure: CORE_SOURCES and WINDOW_FOLDERS, the folders of the libraries of windows). The core
# sources are every file under CORE_FOLDERS (the folders of the core libraries) and every source
# of a core library. No rule speaks to the person itself.
foreach(list WINDOW_HEADER_DIRS CORE_FOLDERS)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
include(${CORE_LAYERING})
include(${SOURCE_DIR}/cmake/windowlinks.cmake)
file(STRINGS ${CORE_LINKS} lines)
set(failures "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" items "${line}")
  list(POP_FRONT items core)
  hall_window_links("${items}" windows)
  foreach(item IN LISTS windows)
    string(APPEND failures "${core} links ${item}\n")
  endforeach()
endforeach()

set(window_headers "")
foreach(dir IN LISTS WINDOW_HEADER_DIRS)
  get_filename_component(module ${dir} NAME)
  file(GLOB names RELATIVE ${dir} ${dir}/Q*)
  foreach(n IN LISTS names)
    list(APPEND window_headers "${n}" "${module}/${n}")
  endforeach()
endforeach()

set(sources ${CORE_SOURCES})
foreach(folder IN LISTS CORE_FOLDERS)
  file(GLOB_RECURSE in_folder ${folder}/*.h ${folder}/*.cpp)
  list(APPEND sources ${in_folder})
endforeach()
list(REMOVE_DUPLICATES sources)
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${inc}")
    get_filename_component(folder "${name}" DIRECTORY)
    if(name IN_LIST window_headers
       OR (folder IN_LIST WINDOW_FOLDERS AND NOT "${SOURCE_DIR}/${name}" IN_LIST sources))
      string(APPEND failures "${source}: ${inc}\n")
    endif()
  endforeach()
endforeach()

# A rule returns its refusal or question and the window tells it: no source of the core's
# folders calls a message function of the prompt seam, save the seam itself (core/prompts.*,
# which defines them). The questions about unsent lines are asked between the sends, outside
# any transaction: the one routine that needs answers mid-way.
set(asking_allowed "core/prompts.h" "core/prompts.cpp" "service/orderlinesunsent.cpp")
set(message_call "(ShowTipBox|ShowInfoDlg|ShowErrorDlg|ShowConfirmDlg|ShowYesNoCancelDlg|ShowWarningDlg|ShowMessageBox|InputText|InputPassword|InputMoney|Prompts[ \t]*\\([ \t]*\\)[ \t]*\\.[ \t]*(Message|Input|FileName))[ \t]*\\(")
foreach(folder IN LISTS CORE_FOLDERS)
  file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.h)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH source_name ${SOURCE_DIR} ${source})
    if(source_name IN_LIST asking_allowed)
      continue()
    endif()
    file(STRINGS ${source} calls REGEX "${message_call}")
    foreach(call IN LISTS calls)
      string(STRIP "${call}" call)
      string(APPEND failures "${source} tells the person: ${call}\n")
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "A core library reaches the windows:\n${failures}")
endif()
list(LENGTH lines count)
message(STATUS "${count} core libraries checked")
