# The product's own utilities beside its managers: the password cipher of stored passwords and
# start at login.
korvel_library(korvel_qorxScripts_utils
  DIRS qorxScripts/utils
  DEPS korvel_platform_crypto korvel_shared_utils korvel_platform_runtime)

korvel_tests(test_qorxScripts_utils DIRS qorxScripts/utils DEPS korvel_qorxScripts_utils korvel_test_net_support)
