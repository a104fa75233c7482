# The shared event classes, the request event and the application's global bus.
korvel_library(korvel_shared_events
  DIRS shared/qorxScripts/events
  DEPS korvel_frontline korvel_shared_valueObjects korvel_platform_runtime korvel_platform_net)
