// The launch arguments are whatever started the program. The input is the argument list, its
// arguments separated by NUL bytes as the system hands them over. Read as the main object reads
// them, a login value is always one argument's text after its key and first "=", byte for byte,
// and a later argument of the same key wins.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/KorvelMaster.hpp"

namespace {

using app::KorvelMaster;

// Whether some argument is the key, "=" and exactly this value.
bool given(const std::vector<std::string>& arguments, const std::string& key, std::string_view value) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& a) {
        return a.size() == key.size() + 1 + value.size() && a.rfind(key + "=", 0) == 0 && a.ends_with(value);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start <= input.size();) {
        const auto end = std::min(input.find('\0', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const auto login = KorvelMaster::readLaunchArguments(arguments);
    if (login.customer && !given(arguments, "-customer", *login.customer)) std::abort();
    if (login.password && !given(arguments, "-usepass", login.password->reveal())) std::abort();
    if (login.complete() != (login.customer && login.password)) std::abort();

    // The first argument again, as a value of each key after all the others.
    auto later = arguments;
    later.push_back("-customer=" + arguments.front());
    later.push_back("-usepass=" + arguments.front());
    const auto again = KorvelMaster::readLaunchArguments(later);
    if (again.customer != arguments.front() || !again.password || again.password->reveal() != arguments.front())
        std::abort();
    return 0;
}
