/*
 * Looks up embedded resources by a linear scan of a constant table, handing out views into its
 * bytes rather than copies.
 */
#include "platform/runtime/Resources.hpp"

#include <cstddef>

namespace platform::runtime::detail {
struct EmbeddedResource {
    std::string_view name;
    const unsigned char* data;
    std::size_t size;
};
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;
}  // namespace platform::runtime::detail

namespace platform::runtime {

std::optional<std::string_view> Resources::get(std::string_view name) {
    for (std::size_t i = 0; i < detail::kEmbeddedResourceCount; ++i) {
        const auto& r = detail::kEmbeddedResources[i];
        // An empty resource still yields a present, zero-length view; of two entries with the same
        // name the first wins.
        if (r.name == name) return std::string_view(reinterpret_cast<const char*>(r.data), r.size);
    }
    return std::nullopt;
}

// Names come in table order and view the table's own text.
std::vector<std::string_view> Resources::names() {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < detail::kEmbeddedResourceCount; ++i) out.push_back(detail::kEmbeddedResources[i].name);
    return out;
}

}  // namespace platform::runtime
