# The shared views: login window, detected-IP label and change log, log window, search bar and its
# chips, busy overlay, form header and container, update dialog and banner, status-bar frame,
# footer and the common item renderers. Product UI over the controls kit, the shell's base classes
# and the session.
set(KORVEL_SHARED_VIEWS_DIRS
    shared/views shared/views/core shared/views/containers shared/views/others shared/views/korvel
    shared/views/popups shared/views/renderers)

korvel_library(korvel_shared_views
  DIRS ${KORVEL_SHARED_VIEWS_DIRS}
  DEPS korvel_shared_shell korvel_shared_controls korvel_shared_ui korvel_shared_themes korvel_shared_framework
       korvel_shared_events korvel_shared_utils korvel_platform_ui korvel_core)

# The template application installs these views for the headless workflows (busy overlay, update
# notices); the two static libraries need each other, which CMake allows for static ones.
target_link_libraries(korvel_shared_shell PUBLIC korvel_shared_views)

korvel_tests(test_shared_views
  DIRS shared/views
  DEPS korvel_shared_views korvel_shared_themes_korvel korvel_platform_window)
