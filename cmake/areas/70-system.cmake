# System services: the ICMP echo engine, host and interface information, platform tests and
# process limits, and the child-process runner family.
korvel_library(korvel_system
  DIRS system system/network system/network/native system/process
  DEPS korvel_core korvel_platform_runtime korvel_platform_sys Threads::Threads)

korvel_tests(test_system
  DIRS system system/network system/process
  DEPS korvel_system)

korvel_fuzz(fuzz_ping_reply
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzPingReply.cpp
  DEPS korvel_system)

# Datagrams through the engine's matching of replies to the requests in flight.
korvel_fuzz(fuzz_pinger_engine
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/PingerEngineFuzz.cpp
  DEPS korvel_system)
if(TARGET fuzz_pinger_engine)
  target_include_directories(fuzz_pinger_engine PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()

korvel_bench(bench_pinger
  SOURCES ${PROJECT_SOURCE_DIR}/bench/BenchPinger.cpp
  DEPS korvel_system)
