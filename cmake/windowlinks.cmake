# A library of windows however a link spells it: the one rule of the configure (hall.cmake) and
# of the test core_layering (checkcore.cmake), which both include this file.
#
# Its target, Qt's other name for it (Qt::Widgets) or its private part, its plain name
# (Qt6Widgets, -lQt6Widgets) or the path of its file. A link written with a generator expression
# is a window library's when it names one anywhere. A linker option is read piece by piece, as the
# linker gets it: `-Wl,-lQt6Widgets`, `LINKER:-lQt6Widgets`, `LINKER:-l,Qt6Widgets`,
# `-l:libQt6Widgets.so.6` and `SHELL:-lQt6Widgets` each name Qt Widgets.
set(HALL_WINDOW_MODULES "Gui|Widgets|PrintSupport|Charts|SerialPort|OpenGL|OpenGLWidgets")
set(HALL_WINDOW_LINK_PATTERN
    "^(Qt6?::(${HALL_WINDOW_MODULES})(Private)?|(-l|.*/)?(lib)?Qt6(${HALL_WINDOW_MODULES})(\\.so[.0-9]*|\\.a)?)$")
set(HALL_WINDOW_LINK_IN_EXPRESSION "(Qt6?::|Qt6)(${HALL_WINDOW_MODULES})(Private)?([^A-Za-z]|$)")

# The items of `items` that are a library of windows, however spelled.
function(hall_window_links items out)
  set(found "")
  foreach(item IN LISTS items)
    if(item MATCHES "${HALL_WINDOW_LINK_PATTERN}"
       OR (item MATCHES "\\$<" AND item MATCHES "${HALL_WINDOW_LINK_IN_EXPRESSION}"))
      list(APPEND found ${item})
      continue()
    endif()
    # The pieces a linker option hands on: split at the commas, colons, equals signs and blanks
    # of `-Wl,`, `LINKER:`, `SHELL:` and `-l:` (Qt's "::" kept whole).
    string(REPLACE "::" "\n" pieces "${item}")
    string(REGEX REPLACE "[,:= \t]+" ";" pieces "${pieces}")
    string(REPLACE "\n" "::" pieces "${pieces}")
    foreach(piece IN LISTS pieces)
      if(piece MATCHES "${HALL_WINDOW_LINK_PATTERN}")
        list(APPEND found ${item})
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
