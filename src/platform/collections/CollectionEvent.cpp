#include "platform/collections/CollectionEvent.hpp"

namespace platform::collections {

const std::vector<std::string>& CollectionEvent::changeTypes() {
    static const std::vector<std::string> types{ADD_ITEM, REMOVE_ITEM, REPLACE_ITEM, UPDATE_ITEM, UPDATE_ALL, REMOVE_ALL, RESET};
    return types;
}

std::optional<std::size_t> CollectionEvent::index() const {
    if (!location_ || location_->empty()) return std::nullopt;
    return location_->back();
}

std::string CollectionEvent::toString() const {
    std::string text = "[CollectionEvent type=\"" + type() + "\"";
    if (location_) text += " location=" + locationToString(*location_);
    return text + "]";
}

void raiseCollectionChange(runtime::EventDispatcher& collection, const std::string& type,
                           std::optional<Location> location) {
    collection.dispatchEvent(std::make_shared<CollectionEvent>(type, std::move(location)));
    collection.dispatchEvent(std::make_shared<CollectionEvent>(CollectionEvent::CHANGE));
}

std::string locationToString(const Location& location) {
    std::string text = "[";
    for (std::size_t i = 0; i < location.size(); ++i) {
        if (i) text += ",";
        text += std::to_string(location[i]);
    }
    return text + "]";
}

}  // namespace platform::collections
