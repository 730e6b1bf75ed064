# libFuzzer targets over every reader of outside data, and the tool that writes their seed
# corpora with our own encoders. Built only with -DQM_FUZZ=ON under clang (see scripts/fuzz.sh).
if(QM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "QM_FUZZ needs clang; the reader fuzz targets are not built")
  else()
    # The game's own files (tools and the layout-fact checker are not readers of player data; the
    # checker's JSON tree does not build under clang's standard library pairing either).
    set(QM_FUZZ_CORE_SOURCES ${QM_CORE_SOURCES})
    list(FILTER QM_FUZZ_CORE_SOURCES EXCLUDE REGEX "/tools/|/layouts/layout_facts\\.cpp$")
    # The pixel loops of drawing and text stay under the sanitizers but out of the coverage
    # feedback: they would cost most of every pass and tell the fuzzer nothing about the input.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/renderer.cpp ${CMAKE_SOURCE_DIR}/platform/text.cpp
                                ${CMAKE_SOURCE_DIR}/platform/window.cpp
                                PROPERTIES COMPILE_OPTIONS "-fno-sanitize=fuzzer-no-link")
    add_library(qm_fuzz_core STATIC ${QM_FUZZ_CORE_SOURCES})
    target_include_directories(qm_fuzz_core PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_definitions(qm_fuzz_core PUBLIC QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(qm_fuzz_core PUBLIC
      PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::VORBIS PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads)

    set(QM_FUZZ_TARGETS picture sound csv save key_script)
    foreach(target IN LISTS QM_FUZZ_TARGETS)
      add_executable(${target}_fuzz ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp)
      target_link_libraries(${target}_fuzz PRIVATE qm_fuzz_core)
      target_link_options(${target}_fuzz PRIVATE -fsanitize=fuzzer)
    endforeach()
    add_executable(fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/fuzz_seeds.cpp)
    target_link_libraries(fuzz_seeds PRIVATE qm_fuzz_core)
    add_custom_target(reader_fuzz DEPENDS fuzz_seeds archive_fuzz)
    foreach(target IN LISTS QM_FUZZ_TARGETS)
      add_dependencies(reader_fuzz ${target}_fuzz)
    endforeach()
  endif()
endif()
