#pragma once

#include <string_view>

namespace core::logging {

enum class ConsoleStream { Out, Err };

// Writes the bytes to standard output or standard error in one go, under the console's lock, so
// that lines of different threads never interleave. A closed or broken stream drops the text:
// SIGPIPE is ignored process-wide the first time this runs, and failures are not reported.
void consoleWrite(ConsoleStream stream, std::string_view text);
// Both writes under one hold of the lock: first the error copy, then the output line. Where both
// streams go to one place (a terminal, or one file for both), the copy is left out, so that the
// line shows once.
void consoleWritePair(std::string_view errText, std::string_view outText);

// Tests point the two streams at files of their own; -1 restores the process's descriptors.
void setConsoleDescriptorsForTests(int outFd, int errFd);

}  // namespace core::logging
