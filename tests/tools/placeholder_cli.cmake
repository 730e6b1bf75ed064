# The data tool's build-placeholder command needs a folder and knows its options.
if(TARGET quillmoor-data)
  add_test(NAME QuillmoorData.BuildPlaceholderWithoutFolder COMMAND quillmoor-data build-placeholder)
  set_tests_properties(QuillmoorData.BuildPlaceholderWithoutFolder PROPERTIES WILL_FAIL TRUE)
  add_test(NAME QuillmoorData.BuildPlaceholderUnknownOption
           COMMAND quillmoor-data build-placeholder ${CMAKE_CURRENT_BINARY_DIR}/never-built --no-such-option)
  set_tests_properties(QuillmoorData.BuildPlaceholderUnknownOption PROPERTIES WILL_FAIL TRUE)
endif()
