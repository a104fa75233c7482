# The product theme the application installs: the shared theme and the product's picture looks.
korvel_library(korvel_shared_themes_korvel
  DIRS shared/themes/korvel
  DEPS korvel_shared_themes)

korvel_tests(test_shared_themes_korvel DIRS shared/themes/korvel DEPS korvel_shared_themes_korvel korvel_platform_window)
