# The window tests' driver (tests/support/window): the virtual display, the sim and the program
# in its window, the screen probe read back, xdotool input and screenshots. Test tooling only.
if(NOT KORVEL_TESTS OR NOT TARGET korvel_sim_testing)
  return()
endif()

korvel_collect(window_support_sources ${PROJECT_SOURCE_DIR}/tests support/window)
add_library(korvel_test_window_support STATIC ${window_support_sources})
target_include_directories(korvel_test_window_support PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(korvel_test_window_support PUBLIC
  korvel_sim_testing korvel_test_support nlohmann_json::nlohmann_json GTest::gtest)
target_compile_definitions(korvel_test_window_support PRIVATE
  KORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}"
  KORVEL_PROJECT_DIR="${PROJECT_SOURCE_DIR}")
