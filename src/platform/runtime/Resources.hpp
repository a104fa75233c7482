#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime {

// Files under resources/ compiled into the program, named by their path below that folder
// ("icons/logo.png").
class Resources {
public:
    // The bytes of the named resource; absent when there is none.
    static std::optional<std::string_view> get(std::string_view name);
    static bool has(std::string_view name) { return get(name).has_value(); }
    static std::vector<std::string_view> names();
};

}  // namespace platform::runtime
