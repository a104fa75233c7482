# The shared UI controls: navigator descriptor and view interfaces, tab event, navigators, bars,
# accordion, help-tip form item, busy sheet, rules and spacers. Product UI: it builds on the
# controls kit and the command framework's bus and session model.
korvel_library(korvel_shared_ui
  DIRS shared/qorxScripts/ui/navigator shared/qorxScripts/ui/navigator/vo shared/qorxScripts/ui/navigator/events
       shared/qorxScripts/ui/navigator/renderers shared/qorxScripts/ui/navigator/interfaces
       shared/qorxScripts/ui/buttonBarNavigator shared/qorxScripts/ui/toggleButtonbar shared/qorxScripts/ui/buttonBar
       shared/qorxScripts/ui/accordion shared/qorxScripts/ui/accordion/interfaces shared/qorxScripts/ui/formItem
       shared/qorxScripts/ui/utils
  DEPS korvel_platform_ui korvel_shared_framework korvel_shared_events korvel_shared_utils korvel_core)

korvel_tests(test_shared_ui
  DIRS shared/qorxScripts/ui/navigator shared/qorxScripts/ui/utils shared/qorxScripts/ui/formItem
       shared/qorxScripts/ui/toggleButtonbar shared/qorxScripts/ui/buttonBar shared/qorxScripts/ui/accordion
       shared/qorxScripts/ui/buttonBarNavigator
  DEPS korvel_shared_ui korvel_shared_themes korvel_platform_window)
