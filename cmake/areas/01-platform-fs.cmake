# The file layer opens files and folders through platform/sys (xdg-open) and runs its dialogs
# through the process launcher there.
korvel_library(korvel_platform_fs
  DIRS platform/fs
  DEPS korvel_platform_runtime korvel_platform_sys Threads::Threads)

korvel_tests(test_platform_fs DIRS platform/fs DEPS korvel_platform_fs korvel_platform_sys)

# A stored shared object is a file anyone with the user's rights can change.
korvel_fuzz(fuzz_shared_object
  SOURCES ${PROJECT_SOURCE_DIR}/tests/platform/fs/fuzz/SharedObjectFuzz.cpp
  DEPS korvel_platform_fs)
