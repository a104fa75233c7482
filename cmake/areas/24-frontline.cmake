# The front-controller framework: framework bus and events, front controllers, commands, the
# service locator with its HTTP service group, the view locator, and the framework's errors.
korvel_library(korvel_frontline
  DIRS frontline frontline/control frontline/commands frontline/business frontline/model frontline/view frontline/vo
  DEPS korvel_platform_runtime korvel_platform_net)

korvel_tests(test_frontline
  DIRS frontline frontline/control frontline/business frontline/view
  DEPS korvel_frontline)
