# The product bridge: the factory of the product's screens and the firewall operations that the
# shared code reaches through its interface.
korvel_library(korvel_qorxScripts_implementation
  DIRS qorxScripts/implementation
  DEPS korvel_qorxScripts_engine korvel_shared_ui korvel_platform_ui korvel_platform_runtime korvel_core)

korvel_tests(test_qorxScripts_implementation
  DIRS qorxScripts/implementation
  DEPS korvel_qorxScripts_implementation)
