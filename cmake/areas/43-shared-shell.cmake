# The application shell's UI: the native layout group with its UI-bridge holder, the template
# application base (start-up checks, crash notice, update check, What's New), the crash notice
# with its report preview, the error console's indicator and log popup, and the What's New view.
# The update dialog and banner are shared views.
korvel_library(korvel_shared_shell
  DIRS shared/qorxScripts/core shared/qorxScripts/crashreport/views
       shared/qorxScripts/whatsnew/views shared/qorxScripts/ui/errorConsole/views
  DEPS korvel_shared_controls korvel_shared_appshell korvel_shared_ui korvel_shared_events korvel_platform_ui
       korvel_platform_window korvel_harrowind_desktop korvel_shared_utils korvel_core)

korvel_tests(test_shared_shell
  DIRS shared/qorxScripts/core shared/qorxScripts/crashreport/views
       shared/qorxScripts/whatsnew/views shared/qorxScripts/ui/errorConsole/views
  DEPS korvel_shared_shell korvel_shared_themes korvel_sim_testing korvel_test_net_support)
