/*
 * Carries the launch arguments in two forms, a runtime list for data() and plain strings for
 * arguments().
 */
#include "platform/sys/InvokeEvent.hpp"

namespace platform::sys {

namespace {
platform::runtime::Value toList(const std::vector<std::string>& items) {
    platform::runtime::ValueList list;
    list.reserve(items.size());
    for (const auto& item : items) list.emplace_back(item);
    return platform::runtime::Value(std::move(list));
}
}  // namespace

// The base is initialised before the members, so toList() copies the arguments before they are
// moved away.
InvokeEvent::InvokeEvent(std::vector<std::string> arguments, std::string currentDirectory)
    : DataEvent(INVOKE, toList(arguments)),
      arguments_(std::move(arguments)),
      currentDirectory_(std::move(currentDirectory)) {}

}  // namespace platform::sys
