# The layouts of areas 14 and 16 as the data tool dumps them, against the rows transcribed from
# their written tables (layout_rows_14_16.csv, made by tools/layouts/extract_layouts.py), row by
# row. Included by tests/CMakeLists.txt to register the test; run with -P to compare.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(TARGET quillmoor-data)
    add_test(NAME Layouts.WrittenRowsOfAreas14And16
      COMMAND ${CMAKE_COMMAND} -DDATA_TOOL=$<TARGET_FILE:quillmoor-data>
              -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/layout_rows_14_16.csv -P ${CMAKE_CURRENT_LIST_FILE})
  endif()
  return()
endif()

execute_process(COMMAND ${DATA_TOOL} dump-layouts OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quillmoor-data dump-layouts failed: ${result}")
endif()
string(REPLACE "\n" ";" dumped "${dump}")
list(FILTER dumped INCLUDE REGEX "^(area,|14,|16,)")

file(STRINGS ${EXPECTED} written)
list(FILTER written EXCLUDE REGEX "^#")

list(LENGTH dumped dumped_count)
list(LENGTH written written_count)
set(failures 0)
math(EXPR last "${dumped_count} - 1")
if(written_count LESS dumped_count)
  math(EXPR last "${written_count} - 1")
endif()
foreach(i RANGE ${last})
  list(GET dumped ${i} d)
  list(GET written ${i} w)
  if(NOT d STREQUAL w)
    message(SEND_ERROR "line ${i}: dumped \"${d}\", written \"${w}\"")
    math(EXPR failures "${failures} + 1")
    if(failures EQUAL 10)
      message(FATAL_ERROR "stopping after 10 differences")
    endif()
  endif()
endforeach()
if(NOT dumped_count EQUAL written_count)
  message(FATAL_ERROR "${dumped_count} lines dumped, ${written_count} written")
endif()
