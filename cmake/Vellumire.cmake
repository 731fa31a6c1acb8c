# Helpers shared by every library of the tree.
include_guard(GLOBAL)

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

# vel_library(name
#   DIRS <folders whose sources form the library>
#   [OBJECT] [INCLUDES <public include dirs>] [DEPS <public deps>] [PRIVATE_DEPS <deps>])
function(vel_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "DIRS;INCLUDES;DEPS;PRIVATE_DEPS;DEFINES" ${ARGN})
  vel_collect_sources(srcs ${ARG_DIRS})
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
  if(ARG_INCLUDES)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINES})
  endif()
endfunction()

# vel_tests(name DIRS <test folders> DEPS <libraries under test>)
# One GoogleTest program per library; every test case becomes a CTest test.
function(vel_tests name)
  if(NOT VELLUMIRE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PROPERTIES" ${ARGN})
  vel_collect_sources(srcs ${ARG_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vellumire_testing GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" ${ARG_PROPERTIES})
endfunction()

# vel_benchmark(name DIRS <folders> DEPS <libraries>): built, not run by CTest.
function(vel_benchmark name)
  if(NOT VELLUMIRE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  vel_collect_sources(srcs ${ARG_DIRS})
  add_executable(${name} ${srcs})
  vel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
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
