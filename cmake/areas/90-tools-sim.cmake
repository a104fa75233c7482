# tools/sim: the local stand-in for the hosting service (web agents over HTTPS, RMC1 firewalls over
# TLS). Test tooling only: these targets are plain add_library/add_executable so that nothing here
# reaches the program's link list. Its certificates come from the test PKI of the network test
# support, which also brings the HTTP server library (built with CPPHTTPLIB_OPENSSL_SUPPORT) and
# OpenSSL; so the sim exists whenever that support does.

if(NOT TARGET korvel_test_net_support)
  return()
endif()

file(GLOB KORVEL_SIM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sim/*.cpp)
list(FILTER KORVEL_SIM_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(korvel_sim_core STATIC ${KORVEL_SIM_SOURCES})
target_include_directories(korvel_sim_core PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(korvel_sim_core PUBLIC
  korvel_test_net_support korvel_platform_crypto OpenSSL::SSL OpenSSL::Crypto
  pugixml::pugixml nlohmann_json::nlohmann_json fmt::fmt Threads::Threads)

add_executable(korvel-sim ${PROJECT_SOURCE_DIR}/tools/sim/main.cpp)
target_link_libraries(korvel-sim PRIVATE korvel_sim_core)
korvel_sanitizer_defaults(korvel-sim)

# Starts and stops the sim for integration tests and reads its record.
file(GLOB KORVEL_SIM_TESTING_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/sim/testing/*.cpp)
add_library(korvel_sim_testing STATIC ${KORVEL_SIM_TESTING_SOURCES})
target_include_directories(korvel_sim_testing PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(korvel_sim_testing PUBLIC nlohmann_json::nlohmann_json fmt::fmt)
target_compile_definitions(korvel_sim_testing PRIVATE KORVEL_SIM_EXECUTABLE="$<TARGET_FILE:korvel-sim>")
add_dependencies(korvel_sim_testing korvel-sim)

korvel_tests(test_tools_sim DIRS tools/sim DEPS korvel_sim_core korvel_sim_testing korvel_platform_net)
if(TARGET test_tools_sim)
  target_include_directories(test_tools_sim PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(test_tools_sim PRIVATE PkgConfig::CURL)
  target_compile_definitions(test_tools_sim PRIVATE KORVEL_SIM_SCENARIOS_DIR="${PROJECT_SOURCE_DIR}/tools/sim/scenarios")
endif()

korvel_fuzz(fuzz_tools_sim_rmc1 SOURCES ${PROJECT_SOURCE_DIR}/tests/tools/sim/fuzz/SimRmc1Fuzz.cpp DEPS korvel_sim_core)
if(TARGET fuzz_tools_sim_rmc1)
  target_include_directories(fuzz_tools_sim_rmc1 PRIVATE ${PROJECT_SOURCE_DIR}/tools)
endif()

# What a client sends the sim's web side: form-encoded fields, and list passwords to decipher.
korvel_fuzz(fuzz_tools_sim_web SOURCES ${PROJECT_SOURCE_DIR}/tests/tools/sim/fuzz/SimWebFuzz.cpp DEPS korvel_sim_core)
if(TARGET fuzz_tools_sim_web)
  target_include_directories(fuzz_tools_sim_web PRIVATE ${PROJECT_SOURCE_DIR}/tools)
endif()
