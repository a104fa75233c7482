/*
 * A linear search keeps each name once: setting a=1, b=2, a=3 leaves a=3, b=2.
 */
#include "platform/net/URLRequest.hpp"

namespace platform::net {

void URLVariables::set(const std::string& name, std::string value) {
    for (auto& [n, v] : fields_) {
        if (n == name) {
            v = std::move(value);
            return;
        }
    }
    fields_.emplace_back(name, std::move(value));
}

}  // namespace platform::net
