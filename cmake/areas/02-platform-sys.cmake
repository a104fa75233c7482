set(KORVEL_APP_ID "net.halvoric.KRV3" CACHE STRING "Application id reported in the application metadata")

korvel_library(korvel_platform_sys
  DIRS platform/sys
  DEPS korvel_platform_runtime Threads::Threads)
target_compile_definitions(korvel_platform_sys PRIVATE
  KORVEL_VERSION="${PROJECT_VERSION}"
  KORVEL_APP_ID="${KORVEL_APP_ID}")

korvel_tests(test_platform_sys DIRS platform/sys DEPS korvel_platform_sys)
