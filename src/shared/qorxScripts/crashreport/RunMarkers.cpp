/*
 * Resolves the crash log, the application log and the start marker to native paths and tests,
 * writes or removes files there. The two log names live in a slot of the current shared context,
 * so useDuplicateInstanceNames must run before a caller asks for a path: a path string handed out
 * earlier keeps the old name. The start marker's name is fixed.
 */
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"

#include <cstdio>
#include <exception>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::crashreport {

namespace {

struct Names {
    std::string crashLog = "logs/crash.txt";
    std::string appLog = "logs/current.txt";
};

Names& names() { return SharedContext::current().slot<Names>(); }

std::string inStorage(const std::string& relative) {
    return platform::fs::File::applicationStorageDirectory()->resolvePath(relative)->nativePath();
}

bool removeIfPresent(const std::string& path) {
    try {
        platform::fs::File file(path);
        if (file.exists()) file.deleteFile();
        return true;
    } catch (const std::exception& e) {
        // The exit goes on; the next start will offer the crash report it finds.
        std::fprintf(stderr, "Cannot remove %s: %s\n", path.c_str(), e.what());
        return false;
    }
}

}  // namespace

const std::string& RunMarkers::crashLogFile() { return names().crashLog; }
const std::string& RunMarkers::appLogFile() { return names().appLog; }

// Affects the later calls too: deleteCrashLog then removes logs/crash-dupnatinst.txt and leaves
// logs/crash.txt alone.
void RunMarkers::useDuplicateInstanceNames() {
    names().crashLog = "logs/crash-dupnatinst.txt";
    names().appLog = "logs/current-dupnatinst.txt";
}

std::string RunMarkers::crashLogPath() { return inStorage(crashLogFile()); }
std::string RunMarkers::appLogPath() { return inStorage(appLogFile()); }
std::string RunMarkers::startFilePath() { return inStorage(START_FILE_NAME); }

bool RunMarkers::crashLogExists() { return platform::fs::File(crashLogPath()).exists(); }
bool RunMarkers::startFileExists() { return platform::fs::File(startFilePath()).exists(); }

void RunMarkers::writeStartFile() {
    // The storage folder may not exist yet on a first run, and the marker needs a folder to be
    // written into.
    platform::fs::File::applicationStorageDirectory()->createDirectory();
    platform::fs::AtomicFile::replace(startFilePath(), START_FILE_CONTENT);
}

bool RunMarkers::deleteCrashLog() { return removeIfPresent(crashLogPath()); }
bool RunMarkers::deleteStartFile() { return removeIfPresent(startFilePath()); }

}  // namespace shared::qorxScripts::crashreport
