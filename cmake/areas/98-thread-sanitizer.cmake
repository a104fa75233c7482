# A thread sanitizer build (KORVEL_TSAN) makes the threaded suites only; this one target builds
# them all, and with them the sim that their integration tests start.
if(KORVEL_TSAN)
  add_custom_target(korvel_tsan_suites)
  foreach(suite IN LISTS KORVEL_TSAN_SUITES)
    if(TARGET ${suite})
      add_dependencies(korvel_tsan_suites ${suite})
    endif()
  endforeach()
endif()
