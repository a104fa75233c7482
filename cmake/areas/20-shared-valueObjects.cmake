# The compiled-in base URL must meet the rule the run-time setting meets: https, or http only to
# a loopback host, ending in "/".
if(NOT KORVEL_DEFAULT_BASE_URL MATCHES "^([Hh][Tt][Tt][Pp][Ss]://[^/?#@ ]+|[Hh][Tt][Tt][Pp]://(localhost|127\\.[0-9.]+|\\[::1\\])(:[0-9]+)?)/[^?# ]*$"
   OR NOT KORVEL_DEFAULT_BASE_URL MATCHES "/$")
  message(FATAL_ERROR "KORVEL_DEFAULT_BASE_URL \"${KORVEL_DEFAULT_BASE_URL}\" must be an https address "
                      "(http only for a loopback host) ending in \"/\"")
endif()

korvel_library(korvel_shared_valueObjects
  DIRS shared/qorxScripts/valueObjects
  DEPS korvel_core korvel_platform_runtime korvel_platform_sys korvel_platform_collections)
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
