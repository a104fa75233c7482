korvel_library(korvel_platform_sys
  DIRS platform/sys
  DEPS korvel_platform_runtime)
