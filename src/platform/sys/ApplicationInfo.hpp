#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace platform::sys {

class SysContext;

// The running application's metadata: a text-keyed map with the entries "name", "company" (the
// maker, shown by the crash notice and the footer), "file",
// "packageName" (the application id), "version" and "build". The defaults come from the build
// (the version is the CMake project version); the start-up code may replace entries.
class ApplicationInfo {
public:
    static const platform::runtime::Value& metadata();
    static void setMetadata(std::string_view key, platform::runtime::Value value);

    static std::string name();
    static std::string version();
    static std::string id();

    // Puts the build's defaults back.
    static void resetForTests();

private:
    friend class SysContext;
    static platform::runtime::Value defaults();
};

}  // namespace platform::sys
