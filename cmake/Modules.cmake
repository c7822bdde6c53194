# Helpers that turn folders into targets, so a new source or test file needs no build edit.

set(DW_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(DW_WERROR)
  list(APPEND DW_WARNINGS -Werror)
endif()
# The test programs' own files are optimized for a quick compile (-Og): they hold the tests, while what they test is
# the game and platform libraries, built as the client is. The optimizer's work on the expanded assertions of a test
# file is a quarter of its compile time at -O2. The test support library and the benchmarks keep the build's flags, so
# that no benchmark figure measures a copy of a header's function made at -Og. The sanitizer build
# (scripts/test.d/sanitize.sh) compiles them at -O0, and the support library with them (tests/CMakeLists.txt).
set(DW_TEST_OPTIMIZE_LEVEL -Og CACHE STRING "Optimization of the test programs' own files")
set(DW_TEST_OPTIMIZE $<$<NOT:$<CONFIG:Debug>>:${DW_TEST_OPTIMIZE_LEVEL}>)
# The precompiled header of the tests and benchmarks (tests/CMakeLists.txt).
set(DW_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> ${PROJECT_SOURCE_DIR}/src/platform/core/JsonOnce.h <algorithm> <any> <array> <atomic>
    <chrono> <cmath> <cstdint> <deque> <filesystem> <fstream> <functional> <iostream> <map> <memory> <mutex>
    <optional> <ranges> <set> <sstream> <string> <string_view> <thread> <tuple> <unordered_map> <unordered_set>
    <utility> <variant> <vector>)

# The sanitizer build of the unit tests (scripts/test.d/sanitize.sh) makes the libraries of the game shared: linked
# whole into each of some fifty test programs, the instrumented game (550 MB) would be written fifty times; shared, it
# is written once, and a test program holds its own tests (20 to 120 MB). The other builds keep them static, as the
# client links them.
option(DW_SHARED_GAME "Build the platform, game and staff-tool libraries as shared libraries" OFF)
if(DW_SHARED_GAME)
  set(DW_GAME_LIBRARY_TYPE SHARED)
  # The programs need every library they name, used or not: the game's files that read the staff switch are in a
  # library of their own that the game calls and no test may call itself, and screens register themselves from files
  # that nothing refers to.
  add_link_options("-Wl,--no-as-needed")
else()
  set(DW_GAME_LIBRARY_TYPE STATIC)
endif()

# dw_library(NAME DIR [DIRS...] [EXCLUDE FILES...] [STATIC]): a library (static, or shared in a DW_SHARED_GAME
# build unless STATIC is given) of every .cpp under the given folders, less the files after EXCLUDE.
function(dw_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC" "" "EXCLUDE")
  set(sources)
  foreach(dir ${arg_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(arg_EXCLUDE)
    list(REMOVE_ITEM sources ${arg_EXCLUDE})
  endif()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  set(type ${DW_GAME_LIBRARY_TYPE})
  if(arg_STATIC)
    set(type STATIC)
  endif()
  add_library(${name} ${type} ${sources})
  target_compile_options(${name} PRIVATE ${DW_WARNINGS})
  dw_unity_by_folder(${name} ${sources})
endfunction()

# The libraries' files are compiled in batches, each batch one file that includes up to DW_UNITY_BATCH files of one
# folder: most of a game file's compile time is the headers it reads and the templates and inline functions of theirs
# that it makes, which a batch reads and makes once (eight pvp files took 27 s of processor time one by one and 11 s as
# a batch). The files of a batch share one scope, so two files that declare the same name at namespace scope (a helper
# of the same name in an unnamed namespace, or one that a using-declaration brings from elsewhere) go into different
# batches: the names are read from each file's lines that begin at the first column (namespace scope, as clang-format
# lays the code out), and a file joins the first batch of its folder that has room and none of its names. A file that
# clashes in a way that reading misses is named in DW_UNITY_APART (src/CMakeLists.txt) and compiled on its own.
# The names of DW_UNITY_FILE_LOCAL are declared by nearly every screen for itself (its PARTS table), which would
# leave one screen a batch: in a batch each file's own stands under a name of that file's (PARTS_unity_<hash>), which
# the batch's file sets before it includes the file, so no header may use these names.
option(DW_UNITY "Compile the libraries' files in batches of one folder" ON)
set(DW_UNITY_BATCH 8 CACHE STRING "Most files in a batch of a library")
set(DW_UNITY_FILE_LOCAL PARTS)

# dw_unity_names(DECLARED USED FILE): the names FILE declares at namespace scope, as read from its lines that begin at
# the first column (types, aliases, variables and constants, every name of a list of them, functions not qualified by
# a class, and macros), in DECLARED; the names its using-declarations bring in, as NAME=QUALIFIED, in USED (two files
# may bring in the same one, but not two of one name, nor one that the other declares).
function(dw_unity_names declared_var used_var file)
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  file(STRINGS ${file} lines REGEX "^([A-Za-z_#]|\\[\\[)")
  set(names)
  set(used)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" line "${line}")
    # Attributes name nothing ("[[maybe_unused]] const bool registered = ...").
    string(REGEX REPLACE "\\[\\[[^]]*\\]\\] *" "" line "${line}")
    if(line MATCHES "^#[ \t]*define[ \t]+(${id})")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(#|namespace|template|extern|static_assert|DW_|typedef)")
      # Preprocessor lines, namespaces, template heads (the declaration follows on the next line), registrations
      # (which make names of their own counter).
    elseif(line MATCHES "^using (${id}) *=")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using (typename )?(::)?([A-Za-z0-9_:]*::(${id})) *; *$")
      # A name brought in from another namespace ("using crew_parts::number;").
      list(APPEND used "${CMAKE_MATCH_4}=${CMAKE_MATCH_3}")
    elseif(line MATCHES "^using ")
    elseif(line MATCHES "^(struct|class|union|enum)( class| struct)? (${id})( *$| *[:{])")
      list(APPEND names ${CMAKE_MATCH_3})
    else()
      # What stands before the first bracket or = names the declaration: its last word, unless a class qualifies it.
      string(REGEX MATCH "^[^(=[{]*" head "${line}")
      string(STRIP "${head}" head)
      if(head MATCHES "(::|~|operator[^ ]*)(${id})?$" OR NOT head MATCHES "(^|[^A-Za-z0-9_:])(${id})$")
        continue()
      endif()
      list(APPEND names ${CMAKE_MATCH_2})
      # The other names of a list of constants: "constexpr int A = 1, B = 2".
      string(REGEX MATCHALL ", *${id} *=" more "${line}")
      foreach(item IN LISTS more)
        string(REGEX REPLACE "^, *(${id}) *=$" "\\1" item "${item}")
        list(APPEND names ${item})
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  if(names AND DW_UNITY_FILE_LOCAL)
    list(REMOVE_ITEM names ${DW_UNITY_FILE_LOCAL})
  endif()
  list(REMOVE_DUPLICATES used)
  set(${declared_var} ${names} PARENT_SCOPE)
  set(${used_var} ${used} PARENT_SCOPE)
endfunction()

# dw_unity_clash(VAR NAMES USED BATCH_NAMES BATCH_USED): whether a file of NAMES and USED (dw_unity_names) clashes
# with a batch of BATCH_NAMES and BATCH_USED.
function(dw_unity_clash var names used batch_names batch_used)
  set(${var} TRUE PARENT_SCOPE)
  set(batch_used_names)
  foreach(item IN LISTS batch_used)
    string(REGEX REPLACE "=.*" "" name "${item}")
    list(APPEND batch_used_names ${name})
  endforeach()
  foreach(name IN LISTS names)
    if(name IN_LIST batch_names OR name IN_LIST batch_used_names)
      return()
    endif()
  endforeach()
  foreach(item IN LISTS used)
    string(REGEX REPLACE "=.*" "" name "${item}")
    if(name IN_LIST batch_names OR (name IN_LIST batch_used_names AND NOT item IN_LIST batch_used))
      return()
    endif()
  endforeach()
  set(${var} FALSE PARENT_SCOPE)
endfunction()

# dw_unity_by_folder(TARGET SOURCES...): the target's files in batches of one folder, no two files of a batch
# declaring the same name at namespace scope.
function(dw_unity_by_folder target)
  if(NOT DW_UNITY)
    return()
  endif()
  set(file_local)
  set(file_local_end)
  foreach(name IN LISTS DW_UNITY_FILE_LOCAL)
    string(APPEND file_local "#define ${name} DW_UNITY_CAT(${name}, DW_UNITY_FILE)\n")
    string(APPEND file_local_end "#undef ${name}\n")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP UNITY_BUILD_UNIQUE_ID DW_UNITY_FILE
    UNITY_BUILD_CODE_BEFORE_INCLUDE
    "#define DW_UNITY_CAT_(a, b) a##_##b\n#define DW_UNITY_CAT(a, b) DW_UNITY_CAT_(a, b)\n${file_local}"
    UNITY_BUILD_CODE_AFTER_INCLUDE "${file_local_end}")
  # g++ warns of a class of a header whose member's type is in a file's unnamed namespace once the file is read
  # through a batch's file, where the class is still defined once.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  foreach(source ${ARGN})
    if(source IN_LIST DW_UNITY_APART)
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}" key)
    if(NOT DEFINED batches_${key})
      set(batches_${key} 0)
    endif()
    dw_unity_names(names used ${source})
    # The first batch of the folder with room and none of the file's names, or a new one.
    set(chosen "")
    set(batch 0)
    while(batch LESS batches_${key})
      if(size_${key}_${batch} LESS DW_UNITY_BATCH)
        dw_unity_clash(clash "${names}" "${used}" "${names_${key}_${batch}}" "${used_${key}_${batch}}")
        if(NOT clash)
          set(chosen ${batch})
          break()
        endif()
      endif()
      math(EXPR batch "${batch} + 1")
    endwhile()
    if(chosen STREQUAL "")
      set(chosen ${batches_${key}})
      math(EXPR batches_${key} "${batches_${key}} + 1")
      set(size_${key}_${chosen} 0)
      set(names_${key}_${chosen})
      set(used_${key}_${chosen})
    endif()
    math(EXPR size_${key}_${chosen} "${size_${key}_${chosen}} + 1")
    list(APPEND names_${key}_${chosen} ${names})
    list(APPEND used_${key}_${chosen} ${used})
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${key}_${chosen})
  endforeach()
endfunction()

# dw_switch_sources(VAR DIR [DIRS...]): the .cpp files under the folders that read the staff switch (DW_DEBUG_TOOLS).
# They are compiled twice, once for the release program and once for the staff program, and everything else once for
# both; so a header must never read the switch (the configure run stops if one does). The files are found when cmake
# runs: after making another file read the switch, run cmake again.
function(dw_switch_sources var)
  set(found)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE files ${dir}/*.cpp ${dir}/*.h)
    foreach(file ${files})
      file(STRINGS ${file} reads REGEX "DW_DEBUG_TOOLS" LIMIT_COUNT 1)
      if(reads AND file MATCHES "\\.h$")
        message(FATAL_ERROR "${file} reads DW_DEBUG_TOOLS: only .cpp files may read the staff switch")
      elseif(reads)
        list(APPEND found ${file})
      endif()
    endforeach()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# dw_test_folder(DIR PREFIX LIBS...): one GoogleTest executable per sub-folder of DIR (files directly in DIR
# go into PREFIX itself), each registered with CTest.
function(dw_test_folder dir prefix)
  set(libs ${ARGN})
  file(GLOB direct CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(direct)
    dw_test_target(${prefix} "${direct}" "${libs}")
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      get_filename_component(leaf ${child} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${child}/*.cpp)
      if(sources)
        string(REPLACE "-" "_" leaf ${leaf})
        dw_test_target(${prefix}_${leaf} "${sources}" "${libs}")
      endif()
    endif()
  endforeach()
endfunction()

# The test programs' own files are compiled DW_TEST_UNITY_BATCH at a time, each batch as one file: most of a test
# file's compile time is the headers it reads and the templates they make (a small road test reads 5 s of them for
# a few lines of its own), which a batch reads and makes once. Eight road tests take 7 s of processor time together
# instead of 35, eight battle tests 17 s instead of 54; the 93 road tests take 61 s in batches of sixteen, 106 s in
# batches of eight (a batch takes up to 1.2 GB to compile). The files of a batch share one scope, so two files of one
# test program must not define the same name at file scope, in an unnamed namespace either: name helpers after their
# file's subject. The libraries are batched by folder (dw_unity_by_folder above); the benchmarks, a file each to a
# program, are compiled file by file.
option(DW_TEST_UNITY "Compile the test programs' own files in batches" ON)
set(DW_TEST_UNITY_BATCH 16 CACHE STRING "Files per batch of a test program")

# dw_test_target(NAME SOURCES LIBS [STAFF]): a GoogleTest executable registered with CTest. It links the release
# form of the files that read the staff switch; with STAFF, the staff form (and sees the switch itself), and its
# tests are named staff.<suite>.<test> and labelled staff. The tests of a program named in DW_LONG_TEST_PROGRAMS
# get a high COST, which makes ctest start them before the others.
function(dw_test_target name sources libs)
  cmake_parse_arguments(PARSE_ARGV 3 arg "STAFF" "" "")
  set(cost)
  if(name IN_LIST DW_LONG_TEST_PROGRAMS)
    set(cost COST 100)
  endif()
  add_executable(${name} ${sources})
  target_precompile_headers(${name} REUSE_FROM dw_test_support)
  list(LENGTH sources source_count)
  if(DW_TEST_UNITY AND source_count GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE
                          ${DW_TEST_UNITY_BATCH})
    # g++ warns of a test whose fixture is in an unnamed namespace once its file is read through a batch's file; the
    # test is still defined once.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PRIVATE ${libs} dw_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${DW_WARNINGS} ${DW_TEST_OPTIMIZE})
  target_compile_definitions(${name} PRIVATE DW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(arg_STAFF)
    target_link_libraries(${name} PRIVATE ${DW_GAME_STAFF})
    target_compile_definitions(${name} PRIVATE DW_DEBUG_TOOLS=1 DW_CLIENT_PROGRAM="$<TARGET_FILE:duskwarden-staff>"
                               DW_SNAPSHOTS_DIR="${PROJECT_BINARY_DIR}/snapshots-staff")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX staff. PROPERTIES TIMEOUT 300 LABELS staff ${cost})
  else()
    target_link_libraries(${name} PRIVATE ${DW_GAME_RELEASE})
    if(TARGET duskwarden)
      target_compile_definitions(${name} PRIVATE DW_CLIENT_PROGRAM="$<TARGET_FILE:duskwarden>")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${cost})
  endif()
endfunction()
