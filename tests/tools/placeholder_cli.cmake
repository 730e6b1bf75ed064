# The data tool's build-placeholder command needs a folder and knows its options.
if(TARGET quillmoor-data)
  add_test(NAME QuillmoorData.BuildPlaceholderWithoutFolder
           COMMAND run_in_own_folder $<TARGET_FILE:quillmoor-data> build-placeholder)
  set_tests_properties(QuillmoorData.BuildPlaceholderWithoutFolder PROPERTIES WILL_FAIL TRUE)
  add_test(NAME QuillmoorData.BuildPlaceholderUnknownOption
           COMMAND run_in_own_folder $<TARGET_FILE:quillmoor-data> build-placeholder never-built --no-such-option)
  set_tests_properties(QuillmoorData.BuildPlaceholderUnknownOption PROPERTIES WILL_FAIL TRUE)
endif()

# What stands by a name the data tool reads or writes and is not a plain file is refused with what
# it is, and nothing waits on it: the set's marker a named pipe, a facts file a pipe or a link to an
# endless device. M stands for the case's folder, in the test's own.
if(TARGET quillmoor-data)
  foreach(row
      "marker-pipe|mkfifo M/.placeholder-data|build-placeholder M|1|M/.placeholder-data: it is a named pipe, not a file"
      "facts-pipe|mkfifo M/stage0.json|check-layouts 0 --facts M|2|M/stage0.json: it is a named pipe, not a file"
      "facts-zero|ln -s /dev/zero M/stage0.json|check-layouts 0 --facts M|2|M/stage0.json: it is a device, not a file")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 make)
    list(GET row 2 args)
    list(GET row 3 status)
    list(GET row 4 said)
    string(REPLACE "M" "$PWD/${name}" make "${make}")
    string(REPLACE "M" "$PWD/${name}" args "${args}")
    string(REPLACE "M" "$PWD/${name}" said "${said}")
    add_test(NAME QuillmoorData.RefusesWhatIsNotAPlainFile.${name}
             COMMAND run_in_own_folder sh -c "mkdir -p $PWD/${name} && ${make} && \
out=$(timeout 60 $<TARGET_FILE:quillmoor-data> ${args} 2>&1); status=$?; echo \"$out\"; \
test $status -eq ${status} && case \"$out\" in *\"${said}\"*) exit 0 ;; esac; exit 1")
  endforeach()
endif()

# The folder the set goes into is named, or said to be missing, with the reason it cannot be used.
if(TARGET quillmoor-data)
  foreach(row
      "empty|true|''|2|build-placeholder: no folder given"
      "loop|ln -s M/loopB M/loopA && ln -s M/loopA M/loopB|M/loopA|1|build-placeholder: M/loopA: it is a link loop"
      "file|echo x > M/file|M/file|1|build-placeholder: M/file: it is a file, not a folder"
      "dangling|ln -s M/gone M/dangling|M/dangling|1|build-placeholder: M/dangling: it is a dangling link"
      # Below a folder that is something else: that one is named, by what it is.
      "below-file|echo x > M/file|M/file/sub|1|build-placeholder: M/file/sub: M/file is a file, not a folder"
      "below-pipe|mkfifo M/pipe|M/pipe/sub|1|build-placeholder: M/pipe/sub: M/pipe is a named pipe, not a folder"
      "below-dangling|ln -s M/gone M/dangling|M/dangling/sub/deeper|1|build-placeholder: M/dangling/sub/deeper: M/dangling is a dangling link")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 make)
    list(GET row 2 folder)
    list(GET row 3 status)
    list(GET row 4 said)
    string(REPLACE "M" "$PWD/${name}" make "${make}")
    string(REPLACE "M" "$PWD/${name}" folder "${folder}")
    string(REPLACE "M" "$PWD/${name}" said "${said}")
    add_test(NAME QuillmoorData.BuildPlaceholderNamesABadFolder.${name}
             COMMAND run_in_own_folder sh -c "mkdir -p $PWD/${name} && ${make} && \
out=$(timeout 60 $<TARGET_FILE:quillmoor-data> build-placeholder ${folder} 2>&1); status=$?; echo \"$out\"; \
test $status -eq ${status} && test \"$out\" = \"quillmoor-data ${said}\" && exit 0; exit 1")
  endforeach()
endif()

# A build ends with one line: the set's folder, its files and their size in units of 1024, named so.
if(TARGET quillmoor-data)
  add_test(NAME QuillmoorData.BuildPlaceholderSaysWhatItBuilt
           COMMAND run_in_own_folder $<TARGET_FILE:quillmoor-data> build-placeholder set --short-sounds
                   --language-0-only)
  set_tests_properties(QuillmoorData.BuildPlaceholderSaysWhatItBuilt PROPERTIES TIMEOUT 300
                       PASS_REGULAR_EXPRESSION "placeholder data in set: [0-9]+ files, [0-9]+(\\.[0-9])? MiB, [0-9]+\\.[0-9] s")
endif()
