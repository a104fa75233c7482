# The application's controller and its log-out command. The login manager lives with the other
# managers in the engine's area (85).
korvel_library(korvel_qorxScripts_control
  DIRS qorxScripts/control qorxScripts/commands
  DEPS korvel_shared_framework)

# The framework end to end against the local stand-in of the service (tools/sim).
korvel_tests(test_framework
  DIRS shared/qorxScripts shared/qorxScripts/events shared/qorxScripts/controllers
       shared/qorxScripts/commands shared/qorxScripts/implementation qorxScripts
  DEPS korvel_qorxScripts_control korvel_qorxScripts_engine korvel_sim_testing korvel_test_net_support)
