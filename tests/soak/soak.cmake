# One hour of play (216,000 passes) with random keys, from a fresh start on the placeholder data set.
# Long, so it runs only on request: ctest -C Soak -L soak (QM_SOAK_FRAMES sets another length).
add_executable(soak_run ${CMAKE_CURRENT_LIST_DIR}/soak_run.cpp)
target_link_libraries(soak_run PRIVATE qm_test_main)
add_test(NAME Soak.OneHourOfRandomPlay COMMAND soak_run CONFIGURATIONS Soak)
set_tests_properties(Soak.OneHourOfRandomPlay PROPERTIES LABELS soak TIMEOUT 14400
                     ENVIRONMENT "QM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
