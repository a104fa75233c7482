korvel_library(korvel_platform_text
  DIRS platform/text
  DEPS korvel_platform_runtime PkgConfig::PANGO PkgConfig::CAIRO fmt::fmt)

korvel_tests(test_platform_text DIRS platform/text DEPS korvel_platform_text)

korvel_fuzz(fuzz_html_text
  SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/text/fuzz/HtmlTextFuzz.cpp
  DEPS korvel_platform_text)
