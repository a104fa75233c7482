# Helpers shared by the area files under cmake/areas.
#
#   korvel_library(NAME DIRS dir... [DEPS target...])
#       A static library of every .cpp directly inside the listed folders under src/.
#   korvel_tests(NAME DIRS dir... [DEPS target...])
#       A GoogleTest executable of every .cpp directly inside the listed folders under tests/.
#   korvel_bench(NAME SOURCES file... [DEPS target...])
#   korvel_fuzz(NAME SOURCES file... [DEPS target...])
#       A fuzz target defining LLVMFuzzerTestOneInput. With clang it links libFuzzer; with another
#       compiler it links a small replay-and-mutate driver so that CTest still exercises it.

set(KORVEL_PROGRAM_LIBRARIES "" CACHE INTERNAL "")

function(korvel_collect out prefix)
  set(files "")
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${prefix}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(korvel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  korvel_collect(sources ${PROJECT_SOURCE_DIR}/src ${ARG_DIRS})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set(KORVEL_PROGRAM_LIBRARIES ${KORVEL_PROGRAM_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

function(korvel_tests name)
  if(NOT KORVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  korvel_collect(sources ${PROJECT_SOURCE_DIR}/tests ${ARG_DIRS})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvel_test_support GTest::gmock_main)
  # Exported symbols let a logged call stack name the executable's own functions.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(${name} PRIVATE
    KORVEL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS unit)
endfunction()

function(korvel_bench name)
  if(NOT KORVEL_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY KORVEL_BENCHMARKS ${name})
endfunction()

function(korvel_fuzz name)
  if(NOT KORVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/FuzzDriver.cpp)
  endif()
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-work/${name})
  if(EXISTS ${corpus})
    set(corpus_arg ${corpus})
  else()
    set(corpus_arg "")
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -runs=${KORVEL_FUZZ_RUNS} -seed=1 -max_len=4096 ${corpus_arg}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-work/${name})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
