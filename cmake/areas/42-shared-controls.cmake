# The application shell's own controls: the title window every dialog derives from and the
# progress indicator.
korvel_library(korvel_shared_controls
  DIRS shared/feathers/controls
  DEPS korvel_shared_ui korvel_platform_ui korvel_shared_utils)

korvel_tests(test_shared_controls
  DIRS shared/feathers/controls
  DEPS korvel_shared_controls korvel_shared_themes korvel_platform_window)
