# Every stored input movie replayed through the headless runner, on a free data set built here as
# ./run.sh builds it, and checked against the end its first lines state.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QM_MOVIE_DATA ${CMAKE_BINARY_DIR}/movie-data)
add_test(NAME Movies.FreeDataSet
         COMMAND sh -c "rm -rf '${QM_MOVIE_DATA}' && '$<TARGET_FILE:quillmoor-data>' build-placeholder '${QM_MOVIE_DATA}' >/dev/null")
set_tests_properties(Movies.FreeDataSet PROPERTIES FIXTURES_SETUP MovieData)
file(GLOB QM_MOVIES_FOUND CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/movies/*.txt)
foreach(movie IN LISTS QM_MOVIES_FOUND)
  get_filename_component(name ${movie} NAME_WE)
  add_test(NAME Movies.${name}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/replay_movie.py $<TARGET_FILE:quillmoor-headless>
                   ${QM_MOVIE_DATA} ${movie})
  set_tests_properties(Movies.${name} PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 600)
endforeach()

# The game, headless and in a window, under address-space limits from far too little to enough:
# memory running short ends no run by a signal. (The sanitizers cannot run under such a limit.)
add_test(NAME Movies.ShortOfMemory
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/short_memory_test.py $<TARGET_FILE:quillmoor-headless>
                 $<TARGET_FILE:quillmoor> ${QM_MOVIE_DATA})
set_tests_properties(Movies.ShortOfMemory PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 600)

# Every program under limits a megabyte apart, from too little for the loader up: nothing large is
# allocated before main, so a program that began says "not enough memory" or succeeds; the headless
# game as well, whose data folder is not blamed for memory running short.
if(TARGET quillmoor-player)
  add_test(NAME Programs.ShortOfMemoryAtStart
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/start_memory_test.py $<TARGET_FILE:quillmoor>
                   $<TARGET_FILE:quillmoor-headless> $<TARGET_FILE:quillmoor-data> $<TARGET_FILE:quillmoor-player>
                   ${QM_MOVIE_DATA})
  set_tests_properties(Programs.ShortOfMemoryAtStart PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 300)
endif()

# The whole-game test replays the two whole-game movies through the test harness and checks what the
# games left behind (areas, fights, saves, clears, trophies, the return to the title), on the same set;
# beside it, frames of stored movies are looked at there (the light of the unlit stretch, the pieces
# drawn over the player, the ground under his feet).
find_package(GTest REQUIRED)
include(GoogleTest)
if(NOT TARGET qm_test_support)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/tests/support)
endif()
add_executable(test_whole_game ${CMAKE_SOURCE_DIR}/tests/whole_game/whole_game_test.cpp
                               ${CMAKE_SOURCE_DIR}/tests/whole_game/unlit_light_test.cpp
                               ${CMAKE_SOURCE_DIR}/tests/whole_game/drawn_ground_test.cpp)
target_link_libraries(test_whole_game PRIVATE qm_test_main)
gtest_discover_tests(test_whole_game
  DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QM_PLACEHOLDER_DIR=${QM_MOVIE_DATA}" FIXTURES_REQUIRED MovieData TIMEOUT 900
  DISCOVERY_TIMEOUT 60)

# The machine player (built only without the sanitizers): its command line, its copies of the
# globals, the way to the nearest state written afresh, and a search that finds the same movie with
# the machine loaded.
if(TARGET quillmoor-player)
  add_executable(test_game_memory ${CMAKE_CURRENT_LIST_DIR}/game_memory_test.cpp)
  target_link_libraries(test_game_memory PRIVATE quillmoor_core)
  target_compile_options(test_game_memory PRIVATE -fPIC)
  target_link_options(test_game_memory PRIVATE -Wl,-z,now -Wl,-z,nocopyreloc -Wl,-z,text)
  add_test(NAME Player.GlobalsPutBack COMMAND test_game_memory)
  # The player watched under gdb as its copies begin: every table built on first use is built, and
  # nothing of the C and C++ libraries lies among the globals copied.
  add_test(NAME Player.CopiesHoldOnlyTheGamesBuiltGlobals
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/copied_globals_test.py $<TARGET_FILE:quillmoor-player>
                   ${QM_MOVIE_DATA} "$<TARGET_OBJECTS:quillmoor_core>;$<TARGET_OBJECTS:quillmoor-player>")
  set_tests_properties(Player.CopiesHoldOnlyTheGamesBuiltGlobals PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 300)
  add_test(NAME Player.LayersOutsideTheCopies
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/service_state_test.py "$<TARGET_OBJECTS:quillmoor_core>")
  add_test(NAME Player.CommandLine
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/player_args_test.py $<TARGET_FILE:quillmoor-player>)
  add_test(NAME Player.PartialMovieMadeAfresh
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/player_writes_test.py $<TARGET_FILE:quillmoor-player>
                   ${QM_MOVIE_DATA})
  set_tests_properties(Player.PartialMovieMadeAfresh PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 600)
  # The portal hall's search (area 14) takes some 850 states: seconds, not minutes. It runs alone: it
  # keeps every core busy, which would slow the tests beside it. The movie found is then replayed by
  # the headless runner to the end it claims.
  add_test(NAME Player.SameMovieUnderLoad
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/same_movie_test.py $<TARGET_FILE:quillmoor-player>
                   $<TARGET_FILE:quillmoor-headless> ${QM_MOVIE_DATA} 14)
  set_tests_properties(Player.SameMovieUnderLoad PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 300 RUN_SERIAL TRUE)
  # A short search of the portal hall from data folders whose paths differ only in length, from 20 to
  # 60 characters whatever TMPDIR is.
  add_test(NAME Player.SameMovieFromAnyFolder
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/folder_paths_test.py $<TARGET_FILE:quillmoor-player>
                   ${QM_MOVIE_DATA} 16 100)
  set_tests_properties(Player.SameMovieFromAnyFolder PROPERTIES FIXTURES_REQUIRED MovieData TIMEOUT 600)
endif()
