# The shared library's part of the application context is built with the core: the tracer, built
# here, keeps its instance in it.
korvel_library(korvel_core
  DIRS core/logging core/logging/targets core/interfaces core/primitives core/ds core/tools shared/omniTracer
       shared/qorxScripts
  DEPS korvel_platform_runtime korvel_platform_fs korvel_platform_sys fmt::fmt nlohmann_json::nlohmann_json)

korvel_tests(test_core
  DIRS core/logging core/logging/targets core/primitives core/ds core/tools shared/omniTracer
  DEPS korvel_core korvel_platform_sys)

korvel_bench(bench_logging SOURCES ${PROJECT_SOURCE_DIR}/bench/LoggingBench.cpp DEPS korvel_core)
