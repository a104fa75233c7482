# The firewall list screen against the sim (a thousand firewalls in real time) and its frame
# bench. Kept apart from test_views because the sim story runs in real time.
korvel_tests(test_views_firewalls_sim
  DIRS views/integration
  DEPS korvel_views korvel_shared_themes korvel_sim_testing korvel_test_net_support
  TIMEOUT 240)

korvel_bench(bench_firewall_list
  SOURCES ${PROJECT_SOURCE_DIR}/bench/FirewallListBench.cpp
  DEPS korvel_views korvel_shared_themes_korvel)
if(TARGET bench_firewall_list)
  target_include_directories(bench_firewall_list PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
