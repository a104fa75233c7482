// Arbitrary bytes as a stored shared object: whatever the file holds, reading it either gives a
// map or sets the file aside with a reason, never throws for its content, and what was read
// survives a flush and a fresh read unchanged.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/fs/File.hpp"
#include "platform/fs/SharedObject.hpp"

using platform::fs::SharedObject;

namespace {
const std::filesystem::path& storage() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("korvel-fuzz-so-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "sharedObjects");
        platform::fs::File::setApplicationStorageDirectoryForTests(path.string());
        return path;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto folder = storage() / "sharedObjects";
    std::filesystem::remove(folder / "prefs.json.bad");
    std::ofstream(folder / "prefs.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    SharedObject::resetForTests();
    auto stored = SharedObject::getLocal("prefs");
    if (stored->loadError()) {
        // A file that is no object is kept aside, not overwritten by the next flush.
        if (!std::filesystem::exists(folder / "prefs.json.bad")) std::abort();
        return 0;
    }
    const auto read = stored->data();
    stored->flush();
    SharedObject::resetForTests();
    auto again = SharedObject::getLocal("prefs");
    if (again->loadError() || again->data().size() != read.size()) std::abort();
    for (const auto& [key, value] : read) {
        auto it = again->data().find(key);
        if (it == again->data().end() || it->second.toJson() != value.toJson()) std::abort();
    }
    return 0;
}
