korvel_library(korvel_platform_net
  DIRS platform/net
  DEPS PkgConfig::CURL OpenSSL::SSL OpenSSL::Crypto korvel_platform_runtime)

if(KORVEL_TESTS OR KORVEL_BENCH)
  # Loopback servers and a PKI made at run time, shared by the network tests, the bench and the
  # local stand-in of the hosting service. Kept apart from korvel_test_support because it links
  # the HTTP server library and the TLS code of platform/net.
  # Debian ships the HTTP server library compiled; its pkg-config file carries the feature flags
  # it was built with, which the header must see too.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  korvel_collect(net_support_sources ${PROJECT_SOURCE_DIR}/tests support/net)
  add_library(korvel_test_net_support STATIC ${net_support_sources})
  target_include_directories(korvel_test_net_support PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(korvel_test_net_support PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT)
  target_link_libraries(korvel_test_net_support PUBLIC
    korvel_platform_net korvel_platform_runtime PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
endif()

korvel_tests(test_platform_net DIRS platform/net DEPS korvel_platform_net korvel_test_net_support)

korvel_bench(bench_secure_socket
  SOURCES ${PROJECT_SOURCE_DIR}/bench/SecureSocketHandshakeBench.cpp
  DEPS korvel_platform_net korvel_test_net_support)
