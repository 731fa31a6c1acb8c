# Helpers shared by every library of the tree.
include_guard(GLOBAL)

# Unity builds: about this much source (bytes) per combined source, so that no one compile takes long.
set(VEL_UNITY_LIBRARY_BYTES 24000)
set(VEL_UNITY_TEST_BYTES 48000)

# Warnings for our own code; VELLUMIRE_WERROR turns them into errors (CI).
function(vel_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wno-unused-parameter
    $<$<BOOL:${VELLUMIRE_WERROR}>:-Werror>)
endfunction()

# Collects the C and C++ sources of the given folders (not recursive).
function(vel_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vel_unity(target bytes): with VELLUMIRE_UNITY, compiles the target's sources as a few combined sources
# of about <bytes> of code each, in the order of its source list. The sources of one target must be
# unity-clean: no two file-local names (static functions, anonymous-namespace names, file-scope constants
# and types) alike, every file includes what it uses, no file-scope `using namespace` in a header, no
# macro left defined at the end of a file.
function(vel_unity target bytes)
  if(NOT VELLUMIRE_UNITY)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(group 0)
  set(size 0)
  foreach(src IN LISTS srcs)
    if(NOT src MATCHES "\\.(cpp|c)$")
      continue()
    endif()
    # A source that two targets of one folder share keeps the group the first gave it.
    get_source_file_property(grouped "${src}" UNITY_GROUP)
    if(grouped)
      continue()
    endif()
    file(SIZE "${src}" n)
    math(EXPR next "${size} + ${n}")
    if(size GREATER 0 AND next GREATER bytes)
      math(EXPR group "${group} + 1")
      set(next ${n})
    endif()
    set(size ${next})
    set_source_files_properties("${src}" PROPERTIES UNITY_GROUP "${target}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Types of one source that use another's anonymous namespace are fine once combined.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# vel_library(name
#   DIRS <folders whose sources form the library>
#   [OBJECT] [INCLUDES <public include dirs>] [DEPS <public deps>] [PRIVATE_DEPS <deps>]
#   [LINK_ONLY <libraries linked for their definitions only, whose headers stay out of reach>]
#   [NOT_UNITY <why the sources cannot be combined>]
#   [SOURCES_MATCH <regex>] [SOURCES_EXCLUDE <regex>]: keep only, or leave out, the matching file names)
function(vel_library name)
  cmake_parse_arguments(ARG "OBJECT" "NOT_UNITY;SOURCES_MATCH;SOURCES_EXCLUDE"
    "DIRS;INCLUDES;DEPS;PRIVATE_DEPS;DEFINES;LINK_ONLY" ${ARGN})
  vel_collect_sources(srcs ${ARG_DIRS})
  if(ARG_SOURCES_MATCH)
    list(FILTER srcs INCLUDE REGEX "${ARG_SOURCES_MATCH}")
  endif()
  if(ARG_SOURCES_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_SOURCES_EXCLUDE}")
  endif()
  if(NOT srcs)
    # A library whose code has not been written yet still links.
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    if(NOT EXISTS "${empty}")
      file(WRITE "${empty}" "// no sources yet\n")
    endif()
    set(srcs "${empty}")
  endif()
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  vel_warnings(${name})
  if(NOT ARG_NOT_UNITY)
    vel_unity(${name} ${VEL_UNITY_LIBRARY_BYTES})
  endif()
  if(ARG_INCLUDES)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  foreach(dep IN LISTS ARG_LINK_ONLY)
    target_link_libraries(${name} PUBLIC "$<LINK_ONLY:${dep}>")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VEL_LIBRARIES ${name})
  set_property(TARGET ${name} PROPERTY VEL_HOME "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_DEFINES)
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINES})
  endif()
endfunction()

# The layer a folder belongs to: 0 platform services, 1 SDK layer, 2 engine, 3 game and host, 4 test helpers;
# -1 for folders outside the tree (installed packages). Build-tree folders count as their source folder.
function(vel_layer_of path out)
  set(layer -1)
  foreach(root IN ITEMS "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
    string(FIND "${path}/" "${root}/" at)
    if(at EQUAL 0)
      file(RELATIVE_PATH rel "${root}" "${path}")
      if(rel MATCHES "^extern/zuzuvavi(/|$)")
        set(layer 0)
      elseif(rel MATCHES "^extern/dadaza(/|$)")
        set(layer 1)
      elseif(rel MATCHES "^libs(/|$)")
        set(layer 2)
      elseif(rel MATCHES "^src(/|$)")
        set(layer 3)
      elseif(rel MATCHES "^testing(/|$)")
        set(layer 4)
      endif()
      break()
    endif()
  endforeach()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Include folders a target offers to whoever links it, with those of everything it links in turn
# (a LINK_ONLY dependency offers none).
function(vel_offered_includes target out)
  get_property(seen GLOBAL PROPERTY VEL_LAYER_SEEN)
  if(target IN_LIST seen)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VEL_LAYER_SEEN ${target})
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    set(dirs "")
  endif()
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET "${link}")
      vel_offered_includes(${link} more)
      list(APPEND dirs ${more})
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Libraries depend downward only: each library's include folders, its own and those its dependencies
# offer, belong to its own layer or to layers below it. Called once every library exists.
function(vel_check_layers)
  get_property(libraries GLOBAL PROPERTY VEL_LIBRARIES)
  set(faults "")
  foreach(library IN LISTS libraries)
    get_target_property(home ${library} VEL_HOME)
    vel_layer_of("${home}" own)
    if(own EQUAL 4)
      continue()
    endif()
    set_property(GLOBAL PROPERTY VEL_LAYER_SEEN "")
    get_target_property(dirs ${library} INCLUDE_DIRECTORIES)
    if(NOT dirs)
      set(dirs "")
    endif()
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET "${link}")
        vel_offered_includes(${link} more)
        list(APPEND dirs ${more})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    foreach(dir IN LISTS dirs)
      vel_layer_of("${dir}" layer)
      if(layer GREATER own)
        file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${dir}")
        string(APPEND faults "\n  ${library} sees ${shown}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Include folders of a layer above the library's own:${faults}")
  endif()
endfunction()

# Test code is compiled with less optimisation and debug information than the product: the tests check
# results, which -ffp-contract=off and the code itself fix, not the code the compiler makes of them.
set(VEL_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0;-g1>" -Winvalid-pch)

# The headers every test program parses, precompiled once (vel_test_pch) and reused by each test program.
# A test program must then see the same definitions as vel_test_pch: -Winvalid-pch (an error in CI) says
# when one does not.
set(VEL_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cstdint> <cstring> <functional> <memory> <string> <vector>)
set(VEL_TEST_PCH_LIBS GTest::gtest Threads::Threads)

# vel_test_compile(target [SHARED_PCH | OWN_PCH]): test code's options, with the shared precompiled header
# or one of the target's own (for a target compiled with other options, such as a sanitizer).
function(vel_test_compile target)
  target_compile_options(${target} PRIVATE ${VEL_TEST_COMPILE_OPTIONS})
  if(NOT ARGN OR NOT VELLUMIRE_PCH)
    return()
  endif()
  target_link_libraries(${target} PRIVATE ${VEL_TEST_PCH_LIBS})
  if(ARGN STREQUAL "SHARED_PCH")
    target_precompile_headers(${target} REUSE_FROM vel_test_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${VEL_TEST_PCH_HEADERS})
  endif()
endfunction()

# vel_tests(name DIRS <test folders> DEPS <libraries under test> [NOT_UNITY <why>])
# One GoogleTest program per library; every test case becomes a CTest test.
function(vel_tests name)
  if(NOT VELLUMIRE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NOT_UNITY" "DIRS;DEPS;PROPERTIES" ${ARGN})
  vel_collect_sources(srcs ${ARG_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vel_warnings(${name})
  vel_test_compile(${name} SHARED_PCH)
  if(NOT ARG_NOT_UNITY)
    vel_unity(${name} ${VEL_UNITY_TEST_BYTES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vellumire_testing GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" ${ARG_PROPERTIES})
endfunction()

# vel_benchmark(name DIRS <folders> DEPS <libraries>): the program prints its table itself (its own main).
# With tests on, CTest runs it once on small payloads, one short pass of every benchmark, so it keeps working.
function(vel_benchmark name)
  if(NOT VELLUMIRE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  vel_collect_sources(srcs ${ARG_DIRS})
  add_executable(${name} ${srcs})
  vel_warnings(${name})
  foreach(dir IN LISTS ARG_DIRS)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  if(VELLUMIRE_TESTS)
    add_test(NAME ${name}.once COMMAND ${name} --benchmark_min_time=0 --benchmark_repetitions=1)
    set_tests_properties(${name}.once PROPERTIES ENVIRONMENT "VELLUMIRE_BENCH_SMOKE=1" TIMEOUT 120)
  endif()
endfunction()

# Adds every immediate sub-folder that has its own CMakeLists.txt, so a new area needs no edit here.
# vel_add_subdirectories([base folder, relative to the current one])
function(vel_add_subdirectories)
  set(base "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARGC GREATER 0)
    set(base "${CMAKE_CURRENT_SOURCE_DIR}/${ARGV0}")
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${base}/*/CMakeLists.txt")
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(dir "${child}" DIRECTORY)
    add_subdirectory("${dir}")
  endforeach()
endfunction()

# Fuzz harnesses. Each parser of outside data has one beside its tests: tests/fuzz/<name>/entry.cpp defines
# the libFuzzer entry point, tests/fuzz/<name>/seeds holds small valid inputs and tests/fuzz/<name>/regressions
# every input that ever failed. The ordinary test program compiles the entry point with the normal compiler
# and replays it over both folders (test FuzzReplay.<name>); a fuzz build (VELLUMIRE_FUZZ, clang, made by
# scripts/fuzz) links it into the program fuzz_<name> instead.
#
# vel_fuzz(<name> TESTS <test program> DEPS <libraries> [SOURCES <helpers from tests/>] [TESTS_DIR <folder>]
#          [OWN_REPLAY])
# DEPS are what the fuzz program links (the test program links its library already); SOURCES are helpers
# the entry point calls, which the test program compiles already. TESTS_DIR: the test
# folder, relative to the current one, when it is not tests/. OWN_REPLAY: the test program replays the
# harness with tests of its own.
if(VELLUMIRE_FUZZ)
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "")
endif()
function(vel_fuzz name)
  cmake_parse_arguments(ARG "OWN_REPLAY" "TESTS;TESTS_DIR" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_TESTS_DIR)
    set(ARG_TESTS_DIR tests)
  endif()
  set(tests "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_TESTS_DIR}")
  set(dir "${tests}/fuzz/${name}")
  set(entry "${dir}/entry.cpp")
  set(more)
  foreach(src IN LISTS ARG_SOURCES)
    list(APPEND more "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
  endforeach()
  if(VELLUMIRE_FUZZ)
    add_executable(fuzz_${name} ${entry} ${more})
    target_include_directories(fuzz_${name} PRIVATE ${tests})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    file(APPEND "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "${name} ${dir}\n")
    return()
  endif()
  if(ARG_OWN_REPLAY OR NOT VELLUMIRE_TESTS OR NOT TARGET ${ARG_TESTS})
    return()
  endif()
  # For the tests that make the seeds: VEL_FUZZ_DIR "/<name>".
  target_compile_definitions(${ARG_TESTS} PRIVATE VEL_FUZZ_DIR="${tests}/fuzz")
  # The entry point under a name of its own, so that one test program can hold several.
  set(replay "${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_${name}.cpp")
  file(CONFIGURE OUTPUT "${replay}" CONTENT [[
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "testing/fuzz_replay.hpp"

extern "C" int vel_fuzz_entry_@name@(const std::uint8_t* data, std::size_t size);

TEST(FuzzReplay, @name@) { testing_support::replay_fuzz_inputs("@dir@", &vel_fuzz_entry_@name@); }
]] @ONLY)
  target_sources(${ARG_TESTS} PRIVATE ${entry} ${replay})
  set_source_files_properties(${entry} PROPERTIES
    COMPILE_DEFINITIONS "LLVMFuzzerTestOneInput=vel_fuzz_entry_${name}"
    SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_include_directories(${ARG_TESTS} PRIVATE ${tests})
endfunction()
