# The window backends: SDL2 for the program, headless for tests and tools.
korvel_library(korvel_platform_window
  DIRS platform/window
  DEPS korvel_platform_display PkgConfig::SDL2)

korvel_tests(test_platform_window DIRS platform/window DEPS korvel_platform_window)
