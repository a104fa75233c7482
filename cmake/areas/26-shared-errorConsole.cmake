# The error console's log, headless: the indicator and the popup come with the shell.
korvel_library(korvel_shared_errorConsole
  DIRS shared/qorxScripts/ui/errorConsole
  DEPS korvel_core fmt::fmt)
