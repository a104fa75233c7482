# The product's screens: the firewall list with its grid and location tree, the Load List screen,
# the start screen, header bar, tab controller, manual connection form, preferences and their
# pop-ups and cells. They fill the shell's factory tables, so they sit above the main class.
set(KORVEL_VIEWS_DIRS views views/components views/renderers views/popups views/others views/core)

korvel_library(korvel_views
  DIRS ${KORVEL_VIEWS_DIRS}
  DEPS korvel_app korvel_shared_views korvel_qorxScripts_implementation korvel_qorxScripts_engine
       korvel_shared_themes_korvel korvel_shared_controls korvel_shared_ui korvel_platform_ui korvel_core)

korvel_tests(test_views
  DIRS ${KORVEL_VIEWS_DIRS}
  DEPS korvel_views korvel_shared_themes korvel_test_net_support korvel_sim_testing)

korvel_bench(bench_location_tree
  SOURCES ${PROJECT_SOURCE_DIR}/bench/LocationTreeBench.cpp
  DEPS korvel_views)
