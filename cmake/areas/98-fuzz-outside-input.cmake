# Fuzz targets of outside input that reaches the product: server answers read by the public-IP
# checker, the crash report and the own-list retriever, the crash log a previous run left, the
# launch arguments and the manual connection form's fields. Read after every area they need.

korvel_fuzz(fuzz_public_ip_answer
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/PublicIpAnswerFuzz.cpp
  DEPS korvel_shared_utils)

korvel_fuzz(fuzz_crash_report_reply
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/CrashReportReplyFuzz.cpp
  DEPS korvel_shared_appshell)

korvel_fuzz(fuzz_crash_log
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/CrashLogFuzz.cpp
  DEPS korvel_shared_appshell korvel_editor korvel_platform_text PkgConfig::CURL)

korvel_fuzz(fuzz_own_list_answer
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/OwnListAnswerFuzz.cpp
  DEPS korvel_qorxScripts_engine)

korvel_fuzz(fuzz_launch_arguments
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/LaunchArgumentsFuzz.cpp
  DEPS korvel_app)

korvel_fuzz(fuzz_manual_connection_form
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/ManualConnectionFormFuzz.cpp
  DEPS korvel_views)
