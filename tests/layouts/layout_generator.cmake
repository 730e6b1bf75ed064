# The layout generator run again into a scratch folder, one stage part per test so they run side by
# side: what it writes must be the committed layouts/stageN.cpp, byte for byte.
if(TARGET quillmoor-data)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  foreach(stage RANGE 0 6)
    add_test(NAME Layouts.GeneratorWritesTheCommittedStage${stage}
             COMMAND run_in_own_folder ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/layout_generator_test.py
                     $<TARGET_FILE:quillmoor-data> . ${stage})
  endforeach()
endif()
# The generator's role step on made-up scenes, no data tool needed.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME Layouts.BodyPieceFillsTheHoleUnderAPillar
         COMMAND run_in_own_folder ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_LIST_DIR}/block_roles_test.py BodyPieceUnderAPillar)
add_test(NAME Layouts.NarrowBodyPieceFillsAWallUnderItsTop
         COMMAND run_in_own_folder ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_LIST_DIR}/block_roles_test.py NarrowBodyPieceInAWall)
add_test(NAME Layouts.WidePieceSpansTheFloorBetweenPinnedRows
         COMMAND run_in_own_folder ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_LIST_DIR}/block_roles_test.py WidePieceBetweenPinnedRows)
add_test(NAME Layouts.LeadPieceDrawsATopNoBlockMayReach
         COMMAND run_in_own_folder ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_LIST_DIR}/block_roles_test.py LeadPieceBeforeAnUnreachedTop)
add_test(NAME Layouts.UnlitMiddleKeepsTopsOnlyOverUntintedSolid
         COMMAND run_in_own_folder ${Python3_EXECUTABLE}
                 ${CMAKE_CURRENT_LIST_DIR}/block_roles_test.py UnlitMiddle)
