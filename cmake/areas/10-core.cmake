korvel_library(korvel_core
  DIRS core/logging
  DEPS korvel_platform_runtime)
