# The data tool's frame dump runs as a program and prints CSV rows; an unknown command fails.
if(TARGET quillmoor-data)
  add_test(NAME QuillmoorData.DumpFrames COMMAND run_in_own_folder $<TARGET_FILE:quillmoor-data> dump-frames)
  set_tests_properties(QuillmoorData.DumpFrames PROPERTIES
    PASS_REGULAR_EXPRESSION "0,28,0,0,0,0,0,0,0,0,32,32\n.*2,23,0,310,4,0,0,310,480,832,32,64\n")
  add_test(NAME QuillmoorData.UnknownCommand COMMAND run_in_own_folder $<TARGET_FILE:quillmoor-data> no-such-command)
  set_tests_properties(QuillmoorData.UnknownCommand PROPERTIES WILL_FAIL TRUE)
endif()
