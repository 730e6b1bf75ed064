# The layouts of areas 14 and 16 as the data tool dumps them, against their expected rows
# (layout_rows_14_16.csv), row by row. Included by tests/CMakeLists.txt to register the test; run
# with -P to compare.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(TARGET quillmoor-data)
    add_test(NAME Layouts.ExpectedRowsOfAreas14And16
      COMMAND run_in_own_folder ${CMAKE_COMMAND} -DDATA_TOOL=$<TARGET_FILE:quillmoor-data>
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

file(STRINGS ${EXPECTED} expected)
list(FILTER expected EXCLUDE REGEX "^#")

list(LENGTH dumped dumped_count)
list(LENGTH expected expected_count)
set(failures 0)
math(EXPR last "${dumped_count} - 1")
if(expected_count LESS dumped_count)
  math(EXPR last "${expected_count} - 1")
endif()
foreach(i RANGE ${last})
  list(GET dumped ${i} d)
  list(GET expected ${i} e)
  if(NOT d STREQUAL e)
    message(SEND_ERROR "line ${i}: dumped \"${d}\", expected \"${e}\"")
    math(EXPR failures "${failures} + 1")
    if(failures EQUAL 10)
      message(FATAL_ERROR "stopping after 10 differences")
    endif()
  endif()
endforeach()
if(NOT dumped_count EQUAL expected_count)
  message(FATAL_ERROR "${dumped_count} lines dumped, ${expected_count} expected")
endif()
