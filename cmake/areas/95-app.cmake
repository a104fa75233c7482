# The application's main object, its stand-ins for the screens still to come, and the start-up
# glue that makes the window and runs the frame loop (src/main.cpp calls it).
korvel_library(korvel_app
  DIRS app
  DEPS korvel_shared_shell korvel_qorxScripts_implementation korvel_qorxScripts_control korvel_qorxScripts_engine
       korvel_shared_themes_korvel korvel_editor korvel_shared_ui korvel_platform_window korvel_platform_ui korvel_core)

korvel_tests(test_app
  DIRS app
  DEPS korvel_app korvel_shared_themes korvel_test_net_support korvel_test_window_support)
if(TARGET test_app)
  # The process tests start the program itself, and the window test the sim too.
  add_dependencies(test_app korvel korvel-sim)
endif()

# Key presses answered in the real window while a thousand firewalls connect (Xvfb, korvel-sim).
if(TARGET korvel_test_window_support)
  korvel_bench(bench_thousand_window
    SOURCES ${PROJECT_SOURCE_DIR}/bench/ThousandFirewallsWindowBench.cpp
    DEPS korvel_test_window_support)
  if(TARGET bench_thousand_window)
    add_dependencies(bench_thousand_window korvel korvel-sim)
  endif()
endif()
