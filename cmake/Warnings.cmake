# GCC 12 forgets, in a precompiled header, the "#pragma GCC diagnostic" lines that the headers in it hold; GCC 13
# keeps them. libstdc++ 12 turns -Warray-bounds, -Wstringop-overflow and -Wstringop-overread off in its
# char_traits.h, because once a string's copy is inlined they warn of a write past the small-string buffer on the
# path where the string is long and that buffer is never written. Without the pragmas, a file compiled with a
# precompiled header gets those false warnings wherever it builds a string by concatenation
# (std::string(NAME) + "part"). The same file compiled without the header gets none.
# These are the files where GCC 12 reports them; the three warnings are off in them only, and only with GCC 12 and
# older, so every other file (and every file with another compiler) keeps them. A file that starts to report one
# in CI ("... char_traits.h:431: warning: ... __builtin_memcpy ... out of the bounds" with an "inlined from" line
# in our code) goes into this list.
set(DW_GCC12_PCH_STRING_FILES
    src/Combat/BattleLayoutEditor.cpp
    src/clan/ClanHall.cpp
    src/coop/PveLayoutMode.cpp
    src/coop/PVE_Menu.cpp
    src/events/Anniversary4th_LuckyChoice.cpp
    src/events/AnniversaryMenuRewards.cpp
    src/events/AnniversarySento.cpp
    src/events/ChristmasMenu.cpp
    src/events/ConfrontingDeathRun.cpp
    src/events/EasterMenu.cpp
    src/events/FeastOfGratitudeMenu.cpp
    src/events/HanamiMenu.cpp
    src/events/IndependenceMenu.cpp
    src/events/IndependenceSpending.cpp
    src/events/JusticeBadge.cpp
    src/events/PhantomKyunokiMenu.cpp
    src/events/SlotMachine.cpp
    src/events/WorldCupPenalty.cpp
    src/events/bossmenu/StoryPage.cpp
    src/missions/ExamBoard.cpp
    src/missions/Mission_59.cpp
    src/missions/NinjaTutorExam.cpp
    src/profile/Rename.cpp
    src/skills/SenjutsuShop.cpp
    src/skills/SpecialClassChange.cpp
    tests/support/ClientProcess.cpp
    tests/support/DevServer.cpp
    bench/coop_chat_flood.cpp
    bench/exam_walk.cpp
    bench/hud.cpp
    bench/icon_cache.cpp
    bench/lantern_game.cpp
    bench/login_road.cpp
    bench/mission_memory.cpp
    bench/qarv_walk.cpp
    bench/tournament_redraw.cpp)

# Called at the end of the top CMakeLists.txt, once the folders whose targets compile these files are read.
function(dw_gcc12_pch_string_warnings)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 13)
    return()
  endif()
  # The folders whose CMakeLists.txt define the targets that compile the files.
  set(read src)
  if(DW_BUILD_TESTS)
    list(APPEND read tests)
  endif()
  if(DW_BUILD_BENCH)
    list(APPEND read bench)
  endif()
  foreach(file ${DW_GCC12_PCH_STRING_FILES})
    string(REGEX MATCH "^[^/]+" top ${file})
    if(top IN_LIST read AND EXISTS ${PROJECT_SOURCE_DIR}/${file})
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${PROJECT_SOURCE_DIR}/${top} PROPERTIES
                                  COMPILE_OPTIONS "-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread")
    endif()
  endforeach()
endfunction()
