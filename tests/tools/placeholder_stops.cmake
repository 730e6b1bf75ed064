# The free set's builder stopped by signals part way (a folder it made swapped for a link too), the
# leftover of one killed outright, two builds of one folder at once, and a swap that fails while a
# stop waits: real signals to the data tool, each case a test of its own.
if(TARGET quillmoor-data)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  foreach(case stopped_by_a_caught_signal a_made_folder_swapped_for_a_link leftover_of_a_killed_build
               two_builds_at_once stopped_at_the_swap failed_at_the_swap_while_stopped)
    add_test(NAME QuillmoorData.PlaceholderStops.${case}
             COMMAND run_in_own_folder ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/placeholder_stops_test.py
                     $<TARGET_FILE:quillmoor-data> . ${case})
  endforeach()
endif()
