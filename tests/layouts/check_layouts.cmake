# The data tool's layout check on stage 7, whose layout is complete: every fact of its file holds and
# the command says so with its exit status. Stages 0-6 are checked by the StageLayouts tests.
if(TARGET quillmoor-data)
  add_test(NAME LayoutFacts.CheckLayoutsCommandPassesStage7
           COMMAND run_in_own_folder $<TARGET_FILE:quillmoor-data> check-layouts 7)
  set_tests_properties(LayoutFacts.CheckLayoutsCommandPassesStage7 PROPERTIES PASS_REGULAR_EXPRESSION "stage 7 \\(area 14\\): [0-9]+ facts, [0-9]+ for reference only; all hold")
endif()
