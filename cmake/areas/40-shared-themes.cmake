# The shared theme: its variant names and default fonts (header-only, so the shared controls
# carry them without linking the theme), its style functions and their registration, which style
# the shell's own controls as well as the kit's.
korvel_library(korvel_shared_themes
  DIRS shared/themes
  DEPS korvel_platform_ui korvel_shared_utils korvel_shared_themes_assets korvel_shared_controls)

korvel_tests(test_shared_themes DIRS shared/themes
  DEPS korvel_shared_themes korvel_shared_framework korvel_platform_window)
