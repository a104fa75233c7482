#pragma once

#include <functional>
#include <string_view>

namespace platform::runtime {

// How serious a platform diagnostic is. The product maps these onto its own log levels.
enum class DiagnosticLevel { Debug, Info, Warning, Error };

// The platform's one way of saying something worth a log line. The platform cannot include the
// product's logger (that arrow would point up the layers), so the logger installs a handler here
// at start; until then, and after it is removed, WARNING and ERROR go to standard error and the
// rest is dropped.
using DiagnosticHandler = std::function<void(DiagnosticLevel, std::string_view)>;

void setDiagnosticHandler(DiagnosticHandler handler);
void diagnostic(DiagnosticLevel level, std::string_view text);

inline void diagnosticDebug(std::string_view text) { diagnostic(DiagnosticLevel::Debug, text); }
inline void diagnosticInfo(std::string_view text) { diagnostic(DiagnosticLevel::Info, text); }
inline void diagnosticWarning(std::string_view text) { diagnostic(DiagnosticLevel::Warning, text); }
inline void diagnosticError(std::string_view text) { diagnostic(DiagnosticLevel::Error, text); }

}  // namespace platform::runtime
