# The reusable editor library: the text model (positions, line models, changes and events,
# search results, syntax settings and the line-parser interface), the line renderer, the editor
# control with its managers (editing, undo, selection, clipboard, colouring, find and replace),
# the text utilities, the default styles, and the language-server records. Product UI in the
# layering, but it includes only the platform and libraries, so it can serve any owner.
korvel_library(korvel_editor
  DIRS editor/text editor/text/changes editor/text/events editor/text/lines editor/text/managers
       editor/text/syntax/format editor/text/syntax/parser editor/text/theme editor/text/utils editor/lsp
  DEPS korvel_platform_ui korvel_platform_display korvel_platform_text korvel_platform_collections
       korvel_platform_runtime)

korvel_tests(test_editor
  DIRS editor/text editor/text/lines editor/text/managers editor/text/utils editor/lsp
  DEPS korvel_editor korvel_platform_window)

# Language-server messages come from another process.
korvel_fuzz(fuzz_lsp_records
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/LspRecordsFuzz.cpp
  DEPS korvel_editor)

# A long text with word wrap on and a search running: load, scroll, type, peak memory.
korvel_bench(bench_text_editor
  SOURCES ${PROJECT_SOURCE_DIR}/bench/TextEditorBench.cpp
  DEPS korvel_editor korvel_platform_window)
