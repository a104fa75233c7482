korvel_library(korvel_shared_valueObjects
  DIRS shared/qorxScripts/valueObjects
  DEPS korvel_core korvel_platform_runtime korvel_platform_sys)
# The service's base URL compiled in as the default of BASE_URL_DESKTOP; KORVEL_BASE_URL in the
# environment overrides it at run time.
target_compile_definitions(korvel_shared_valueObjects PRIVATE
  KORVEL_DEFAULT_BASE_URL="${KORVEL_DEFAULT_BASE_URL}")

korvel_tests(test_shared_valueObjects
  DIRS shared/qorxScripts/valueObjects
  DEPS korvel_shared_valueObjects)
if(TARGET test_shared_valueObjects)
  target_compile_definitions(test_shared_valueObjects PRIVATE
    KORVEL_TEST_DEFAULT_BASE_URL="${KORVEL_DEFAULT_BASE_URL}")
endif()
