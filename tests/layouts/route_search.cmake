# The route search is a tool, not a test: it writes the routes the playability tests replay.
add_executable(quillmoor-route-search ${CMAKE_CURRENT_LIST_DIR}/route_search_main.cpp)
target_link_libraries(quillmoor-route-search PRIVATE qm_test_support)
# Bound at start, so the dynamic linker never writes next to the globals the search copies.
target_link_options(quillmoor-route-search PRIVATE -Wl,-z,now)
# Its command line: help, and every bad argument refused with a reason, before any search.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME RouteSearch.CommandLine
         COMMAND run_in_own_folder ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/route_search_args_test.py
                 $<TARGET_FILE:quillmoor-route-search>)
