# System services: the ICMP echo engine, host and interface information, platform tests and
# process limits, and the child-process runner family.
korvel_library(korvel_system
  DIRS system/network system/network/native system/process
  DEPS korvel_core korvel_platform_runtime korvel_platform_sys Threads::Threads)

korvel_tests(test_system
  DIRS system/network system/process
  DEPS korvel_system)

korvel_fuzz(fuzz_ping_reply
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzPingReply.cpp
  DEPS korvel_system)

korvel_bench(bench_pinger
  SOURCES ${PROJECT_SOURCE_DIR}/bench/BenchPinger.cpp
  DEPS korvel_system)
