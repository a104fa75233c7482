# The list acquisition end to end against the local stand-in of the service (tools/sim): the
# main sign-in, the list login and download into the store, the own list connected by the
# engine, the automatic update on the virtual clock.
korvel_tests(test_lists
  DIRS qorxScripts/lists
  DEPS korvel_qorxScripts_control korvel_qorxScripts_engine korvel_sim_testing korvel_test_net_support)

# Outside input of the list store: the list agent's answers and the two small files.
korvel_fuzz(fuzz_list_answer
  SOURCES ${PROJECT_SOURCE_DIR}/tests/qorxScripts/fuzz/ListAnswerFuzz.cpp
  DEPS korvel_qorxScripts_engine)
korvel_fuzz(fuzz_list_store_files
  SOURCES ${PROJECT_SOURCE_DIR}/tests/qorxScripts/fuzz/ListStoreFilesFuzz.cpp
  DEPS korvel_qorxScripts_engine)
