# The shared utility library: file helpers over the file layer, child processes, the path check
# with its property-list reader, the What's New checker, filters, sorters and password helpers;
# the XML reader and tag search, the public-IP checker and the two port probes.
korvel_library(korvel_shared_utils
  DIRS shared/qorxScripts/utils
  DEPS korvel_shared_valueObjects korvel_shared_events korvel_shared_errorConsole korvel_core
       korvel_platform_runtime korvel_platform_sys korvel_platform_fs korvel_platform_net)

# The public-IP checker's tests run against the local stand-in of the service (tools/sim).
korvel_tests(test_shared_utils
  DIRS shared/qorxScripts/utils
  DEPS korvel_shared_utils korvel_sim_testing korvel_test_net_support)

# The property-list parser and the changelog reader take outside input.
korvel_fuzz(fuzz_plist_changelog
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/PListChangelogFuzz.cpp
  DEPS korvel_shared_utils)

korvel_bench(bench_search_filter
  SOURCES ${PROJECT_SOURCE_DIR}/bench/SearchFilterBench.cpp
  DEPS korvel_shared_utils)
