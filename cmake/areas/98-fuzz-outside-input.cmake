# Fuzz targets of outside input that reaches the product: server answers read by the public-IP
# checker, the crash report and the own-list retriever, the crash log a previous run left, the
# launch arguments and the manual connection form's fields. Read after every area they need.

korvel_fuzz(fuzz_public_ip_answer
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/PublicIpAnswerFuzz.cpp
  DEPS korvel_shared_utils)

korvel_fuzz(fuzz_crash_report_reply
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/CrashReportReplyFuzz.cpp
  DEPS korvel_shared_appshell)

# The two targets over controls on a stage: every input keeps some memory a little while (the
# kit's caches), so libFuzzer's leak check after each input, a scan of the whole heap, would cost
# more than the run; a leak still fails the run in the check at its end. The entropic schedule's
# bookkeeping over their many features is switched off for the same reason.
korvel_fuzz(fuzz_crash_log
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/CrashLogFuzz.cpp
  DEPS korvel_shared_appshell korvel_editor korvel_platform_text PkgConfig::CURL
  OPTIONS -detect_leaks=0 -entropic=0)

korvel_fuzz(fuzz_own_list_answer
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/OwnListAnswerFuzz.cpp
  DEPS korvel_qorxScripts_engine)

korvel_fuzz(fuzz_launch_arguments
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/LaunchArgumentsFuzz.cpp
  DEPS korvel_app)

korvel_fuzz(fuzz_manual_connection_form
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/ManualConnectionFormFuzz.cpp
  DEPS korvel_views
  OPTIONS -detect_leaks=0 -entropic=0)

# Under the sanitizers an input of these two takes a few milliseconds (a stage drawn with the
# text library), so their fixed runs take minutes: CTest starts them first, beside the rest of the
# suite rather than after it, and gives them the room a loaded machine needs.
foreach(slow fuzz_crash_log fuzz_manual_connection_form)
  if(TEST ${slow})
    set_tests_properties(${slow} PROPERTIES COST 10000 TIMEOUT 900)
  endif()
endforeach()
