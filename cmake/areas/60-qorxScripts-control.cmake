# The application's controller, its log-out command and its login manager.
korvel_library(korvel_qorxScripts_control
  DIRS qorxScripts/control qorxScripts/commands qorxScripts/managers
  DEPS korvel_shared_framework)

# The framework end to end against the local stand-in of the service (tools/sim).
korvel_tests(test_framework
  DIRS shared/qorxScripts shared/qorxScripts/events shared/qorxScripts/controllers
       shared/qorxScripts/commands shared/qorxScripts/implementation qorxScripts
  DEPS korvel_qorxScripts_control korvel_sim_testing korvel_test_net_support)
