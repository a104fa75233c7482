# The headless side of the application shell: the template settings and exception listener, the
# start marker and crash log, the crash report and its post, the self-updater and the update
# workflow (its views come through a hook), and the release notes' Markdown as rich text.
korvel_library(korvel_shared_appshell
  DIRS shared/qorxScripts/crashreport shared/qorxScripts/updater shared/qorxScripts/whatsnew
  DEPS korvel_shared_utils korvel_shared_errorConsole korvel_core korvel_platform_net korvel_platform_fs
       korvel_platform_sys PkgConfig::MD4C pugixml::pugixml nlohmann_json::nlohmann_json)

korvel_tests(test_shared_appshell
  DIRS shared/qorxScripts/crashreport shared/qorxScripts/updater shared/qorxScripts/whatsnew
  DEPS korvel_shared_appshell korvel_sim_testing korvel_test_net_support)

# The update descriptor comes from the network.
korvel_fuzz(fuzz_update_descriptor
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/UpdateDescriptorFuzz.cpp
  DEPS korvel_shared_appshell)
