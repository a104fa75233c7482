# The display list, vector drawing, bitmaps and the stage (Cairo).
korvel_library(korvel_platform_display
  DIRS platform/display
  DEPS korvel_platform_runtime korvel_platform_sys korvel_platform_text PkgConfig::CAIRO fmt::fmt)

korvel_tests(test_platform_display DIRS platform/display DEPS korvel_platform_display)

korvel_bench(bench_display_stage
  SOURCES ${PROJECT_SOURCE_DIR}/bench/DisplayStageBench.cpp
  DEPS korvel_platform_display)
