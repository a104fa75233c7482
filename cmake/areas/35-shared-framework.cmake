# The shared side of the command framework and the server session: the request delegate and the
# application's service locator, the commands and the core controller, the session model, the
# reply checks and busy overlay, the login manager, the global settings store, the interface
# provider, the service status checker, the native connection manager and the answer parsers.
korvel_library(korvel_shared_framework
  DIRS shared/qorxScripts/business shared/qorxScripts/commands shared/qorxScripts/control
       shared/qorxScripts/locators shared/qorxScripts/interfaces shared/qorxScripts/controllers
       shared/qorxScripts/implementation
  DEPS korvel_shared_utils korvel_shared_events korvel_shared_errorConsole korvel_frontline
       korvel_shared_valueObjects korvel_platform_collections korvel_platform_net korvel_platform_fs
       korvel_platform_sys korvel_core)

# The XML reader and the answer parsers take what the server sends.
korvel_fuzz(fuzz_server_answers
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/ServerAnswersFuzz.cpp
  DEPS korvel_shared_framework)
