# Helpers shared by the area files under cmake/areas.
#
#   korvel_library(NAME DIRS dir... [DEPS target...])
#       A static library of every .cpp directly inside the listed folders under src/.
#   korvel_tests(NAME DIRS dir... [DEPS target...] [TIMEOUT seconds])
#       A GoogleTest executable of every .cpp directly inside the listed folders under tests/;
#       each test may take 120 s unless TIMEOUT says otherwise.
#   korvel_bench(NAME SOURCES file... [DEPS target...])
#   korvel_fuzz(NAME SOURCES file... [DEPS target...] [OPTIONS flag...])
#       A fuzz target defining LLVMFuzzerTestOneInput. With clang it links libFuzzer; with another
#       compiler it links a small replay-and-mutate driver so that CTest still exercises it.
#       OPTIONS are further libFuzzer flags for the CTest run (the driver ignores them).
#   korvel_sanitizer_defaults(TARGET)
#       In a sanitizer build, gives an executable the runtime defaults (leak and race suppressions).

set(KORVEL_PROGRAM_LIBRARIES "" CACHE INTERNAL "")

# The suppression file's path goes to that one source only, so that the other sources compile
# alike in every checkout and ccache serves them across clones.
set(KORVEL_SANITIZER_DEFAULTS ${PROJECT_SOURCE_DIR}/tests/sanitizer/SanitizerDefaults.cpp)
set_source_files_properties(${KORVEL_SANITIZER_DEFAULTS} PROPERTIES
  COMPILE_DEFINITIONS "KORVEL_LSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp\";KORVEL_TSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/sanitizer/tsan.supp\"")

# The suites whose code runs on several threads: the network layer with its TLS and HTTP threads,
# the file worker, the logger's writer thread, the pinger and child processes, the connection
# engine, the list acquisition and the HTTP service under the command framework. A thread
# sanitizer build makes only these (and the sim they start).
set(KORVEL_TSAN_SUITES
  test_platform_net test_platform_fs test_core test_system test_engine test_engine_thousand test_lists
  test_framework)

function(korvel_sanitizer_defaults target)
  if(KORVEL_SANITIZE OR KORVEL_TSAN)
    target_sources(${target} PRIVATE ${KORVEL_SANITIZER_DEFAULTS})
  endif()
endfunction()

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
  # The headers need C++20 wherever they are included, also in a build that takes this project in.
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set(KORVEL_PROGRAM_LIBRARIES ${KORVEL_PROGRAM_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

function(korvel_tests name)
  if(NOT KORVEL_TESTS OR (KORVEL_TSAN AND NOT name IN_LIST KORVEL_TSAN_SUITES))
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  korvel_collect(sources ${PROJECT_SOURCE_DIR}/tests ${ARG_DIRS})
  # An area whose tests are still to come has nothing to build yet.
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/EventClassCheck.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvel_test_support GTest::gmock_main)
  # Exported symbols let a logged call stack name the executable's own functions.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  korvel_sanitizer_defaults(${name})
  target_compile_definitions(${name} PRIVATE
    KORVEL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    KORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS unit)
endfunction()

function(korvel_bench name)
  if(NOT KORVEL_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  korvel_sanitizer_defaults(${name})
  set_property(GLOBAL APPEND PROPERTY KORVEL_BENCHMARKS ${name})
endfunction()

function(korvel_fuzz name)
  if(NOT KORVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;OPTIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  korvel_sanitizer_defaults(${name})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The libraries under test carry the coverage and sanitizer instrumentation already (see the
    # project file); the target adds libFuzzer's main.
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/FuzzDriver.cpp)
  endif()
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set(work ${PROJECT_BINARY_DIR}/fuzz-work/${name})
  file(MAKE_DIRECTORY ${work}/found)
  if(EXISTS ${corpus})
    set(corpus_arg ${corpus})
  else()
    set(corpus_arg "")
  endif()
  # libFuzzer adds the inputs it finds to the first corpus folder: a folder of the build, so that
  # the seed corpus in the source tree stays as it is.
  add_test(NAME ${name}
    COMMAND ${name} -runs=${KORVEL_FUZZ_RUNS} -seed=1 -max_len=4096 ${ARG_OPTIONS} ${work}/found ${corpus_arg}
    WORKING_DIRECTORY ${work})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
