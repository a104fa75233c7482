# The in-house desktop helpers: the program asks for the user's attention through its window.
korvel_library(korvel_harrowind_desktop
  DIRS harrowind/desktop/application
  DEPS korvel_platform_window)

korvel_tests(test_harrowind_desktop
  DIRS harrowind/desktop/application
  DEPS korvel_harrowind_desktop)
