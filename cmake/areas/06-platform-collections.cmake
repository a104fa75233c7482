# The observable flat and hierarchical collections that records, engines and screens share.
# Headless platform code: it needs only the runtime.
korvel_library(korvel_platform_collections
  DIRS platform/collections
  DEPS korvel_platform_runtime)

korvel_tests(test_platform_collections DIRS platform/collections DEPS korvel_platform_collections)
