#pragma once

#include <optional>
#include <string_view>

namespace core::logging {

// A marker a caller may pass as an entry's custom data; no target treats it specially.
enum class CustomMessageCommand { Dir };

constexpr std::string_view toString(CustomMessageCommand command) {
    switch (command) {
        case CustomMessageCommand::Dir: return "Dir";
    }
    return {};
}

constexpr std::optional<CustomMessageCommand> customMessageCommandFromName(std::string_view name) {
    if (name == "Dir") return CustomMessageCommand::Dir;
    return std::nullopt;
}

}  // namespace core::logging
