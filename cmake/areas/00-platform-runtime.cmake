korvel_library(korvel_platform_runtime
  DIRS platform/runtime
  DEPS korvel_resources PkgConfig::PCRE2 PkgConfig::LIBDW pugixml::pugixml nlohmann_json::nlohmann_json fmt::fmt Threads::Threads)
target_compile_definitions(korvel_platform_runtime PRIVATE KORVEL_THREAD_CHECKS=$<BOOL:${KORVEL_THREAD_CHECKS}>)

if(KORVEL_TESTS)
  korvel_collect(support_sources ${PROJECT_SOURCE_DIR}/tests support)
  # Each of these two goes into the executables that need it (fuzz targets, test binaries) itself.
  list(FILTER support_sources EXCLUDE REGEX "(FuzzDriver|EventClassCheck)\\.cpp$")
  add_library(korvel_test_support STATIC ${support_sources})
  target_include_directories(korvel_test_support PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(korvel_test_support PUBLIC korvel_platform_runtime GTest::gtest)
endif()

korvel_tests(test_platform_runtime DIRS platform/runtime DEPS korvel_platform_runtime)

# The XML helpers read every server answer and list file.
korvel_fuzz(fuzz_xml
  SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/runtime/fuzz/XmlFuzz.cpp
  DEPS korvel_platform_runtime)
