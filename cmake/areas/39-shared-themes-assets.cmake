# The picture classes of the shared and the product theme: each decodes its PNG from the embedded
# resources (the build draws them from art/, see cmake/Pictures.cmake).
korvel_library(korvel_shared_themes_assets
  DIRS shared/themes/assets shared/themes/assets/images shared/themes/korvel/assets
  DEPS korvel_platform_display korvel_core)

korvel_tests(test_shared_themes_assets DIRS shared/themes/assets
  DEPS korvel_shared_themes_assets korvel_platform_ui)
