# The controls kit: control base, styles, layouts, skins, focus, controls, pop-ups, validators,
# item renderers and recycling, lists, grids, trees, navigators, transitions, drag and drop.
korvel_library(korvel_platform_ui
  DIRS platform/ui/core platform/ui/style platform/ui/layout platform/ui/skins platform/ui/focus
       platform/ui/controls platform/ui/popups platform/ui/validators platform/ui/data
       platform/ui/renderers platform/ui/navigators platform/ui/motion platform/ui/dragdrop
       platform/ui/utils
  DEPS korvel_platform_display korvel_platform_sys korvel_platform_fs korvel_platform_text korvel_platform_collections
       nlohmann_json::nlohmann_json)

korvel_tests(test_platform_ui DIRS platform/ui DEPS korvel_platform_ui korvel_platform_window)

# The window layer's smoke test drives the kit's sample form and a grid in a real window.
if(TARGET test_platform_window)
  target_link_libraries(test_platform_window PRIVATE korvel_platform_ui)
endif()

korvel_bench(bench_controls_kit
  SOURCES ${PROJECT_SOURCE_DIR}/bench/ControlsKitBench.cpp
  DEPS korvel_platform_ui)
