# The product theme's vocabulary: variant names, default fonts and the tablet flag. The names are
# header-only, so the shared controls carry them without linking the theme.
korvel_library(korvel_shared_themes
  DIRS shared/themes
  DEPS korvel_platform_ui korvel_shared_utils)

korvel_tests(test_shared_themes DIRS shared/themes DEPS korvel_shared_themes korvel_shared_framework)
