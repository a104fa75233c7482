#pragma once

#include <string>

namespace shared::qorxScripts::crashreport {

// The two files that tell a start whether the previous run ended cleanly, both relative to the
// storage folder: the start marker "start" (written at start-up, removed at a clean exit) and the
// crash log (written only by the FATAL log target, never cleared at start-up, removed at a clean
// exit). A duplicate native instance keeps logs of its own and never touches the marker.
class RunMarkers {
public:
    static inline const std::string START_FILE_NAME = "start";
    static inline const std::string START_FILE_CONTENT = "start";

    RunMarkers() = delete;

    // "logs/crash.txt" and "logs/current.txt", or the "-dupnatinst" names once
    // useDuplicateInstanceNames has run.
    static const std::string& crashLogFile();
    static const std::string& appLogFile();
    static void useDuplicateInstanceNames();

    // Native paths in the storage folder.
    static std::string crashLogPath();
    static std::string appLogPath();
    static std::string startFilePath();

    static bool crashLogExists();
    static bool startFileExists();
    // Writes the marker (atomically, mode 0600). Throws IOError when it cannot.
    static void writeStartFile();
    // Each removes its file when present; false only when that failed. Never throws.
    static bool deleteCrashLog();
    static bool deleteStartFile();
};

}  // namespace shared::qorxScripts::crashreport
