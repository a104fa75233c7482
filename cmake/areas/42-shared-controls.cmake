# The application shell's own controls: the title window every dialog derives from, the progress
# indicator, and the native layout group with its UI-bridge holder.
korvel_library(korvel_shared_controls
  DIRS shared/feathers/controls shared/qorxScripts/core
  DEPS korvel_shared_ui korvel_platform_ui korvel_shared_utils)

korvel_tests(test_shared_controls
  DIRS shared/feathers/controls shared/qorxScripts/core
  DEPS korvel_shared_controls korvel_shared_themes korvel_platform_window)
