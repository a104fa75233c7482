# The layer check that CI runs over the tree, tested on includes planted in a scratch project (not
# in a thread sanitizer build, which runs the threaded suites only).
if(KORVEL_TESTS AND NOT KORVEL_TSAN)
  add_test(NAME CheckLayers.RefusesIncludesThatPointUp
    COMMAND ${PROJECT_SOURCE_DIR}/tests/scripts/check-layers-test ${PROJECT_SOURCE_DIR}/scripts/check-layers)
  set_tests_properties(CheckLayers.RefusesIncludesThatPointUp PROPERTIES LABELS unit TIMEOUT 60)
endif()
