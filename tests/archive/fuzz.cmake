# libFuzzer target over archive opening and entry reading; built only with -DQM_FUZZ=ON and clang.
# It compiles the archive folder alone, so the fuzz build stays small.
if(QM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "QM_FUZZ needs clang; the archive fuzz target is not built")
  else()
    file(GLOB QM_ARCHIVE_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/archive/*.cpp)
    list(FILTER QM_ARCHIVE_FUZZ_SOURCES EXCLUDE REGEX "library_hooks\\.cpp$")
    add_executable(archive_fuzz ${CMAKE_CURRENT_LIST_DIR}/archive_fuzz.cpp ${QM_ARCHIVE_FUZZ_SOURCES})
    target_include_directories(archive_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(archive_fuzz PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(archive_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  endif()
endif()
