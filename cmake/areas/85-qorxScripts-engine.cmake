# The firewall connection engine and the list acquisition around it, with its part of the
# application context (EngineContext): the firewall socket with
# its transport pacing (socket), the connection manager, its watcher, the ping supervision, the
# socket result listener, the list updater and the login manager (managers), and the connection
# collection, the product's constants and the settings records (valueObjects).
korvel_library(korvel_qorxScripts_engine
  DIRS qorxScripts qorxScripts/socket qorxScripts/managers qorxScripts/valueObjects
  DEPS korvel_qorxScripts_utils korvel_shared_framework korvel_shared_appshell korvel_shared_utils korvel_shared_events
       korvel_shared_errorConsole korvel_shared_valueObjects korvel_system korvel_platform_collections
       korvel_platform_net korvel_platform_fs korvel_platform_sys korvel_platform_runtime korvel_core fmt::fmt)

korvel_tests(test_engine
  DIRS qorxScripts/socket qorxScripts/managers qorxScripts/valueObjects
  DEPS korvel_qorxScripts_engine korvel_sim_testing korvel_test_net_support)

# Outside input of the engine: list files a user picks, and what firewalls send.
korvel_fuzz(fuzz_zelq_list_file
  SOURCES ${PROJECT_SOURCE_DIR}/tests/qorxScripts/fuzz/ZELQListFileFuzz.cpp
  DEPS korvel_qorxScripts_engine)
korvel_fuzz(fuzz_socket_replies
  SOURCES ${PROJECT_SOURCE_DIR}/tests/qorxScripts/fuzz/SocketRepliesFuzz.cpp
  DEPS korvel_qorxScripts_engine)

# A thousand firewalls against the sim in real time. Each story runs for about a minute, because
# what it checks are the real reconnect intervals (15 to 25 s) on the sim's own clock.
korvel_tests(test_engine_thousand
  DIRS qorxScripts/integration
  DEPS korvel_qorxScripts_engine korvel_sim_testing korvel_test_net_support
  TIMEOUT 240)

# A thousand firewalls against the sim as a whole process: load time, frame times, CPU, memory.
# The sim (area 90) exists whenever the network test support does.
if(TARGET korvel_test_net_support)
  korvel_bench(bench_engine
    SOURCES ${PROJECT_SOURCE_DIR}/bench/EngineBench.cpp
    DEPS korvel_qorxScripts_engine korvel_sim_testing)
  if(TARGET bench_engine)
    target_include_directories(bench_engine PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
  endif()
endif()
