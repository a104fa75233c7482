#include "platform/collections/CollectionEvent.hpp"

namespace platform::collections {

const CollectionEvent::ChangeTypes& CollectionEvent::changeTypes() {
    // References to the keys, so nothing to destroy: lists owned by process-wide objects stop
    // listening while statics are torn down at exit, after this function's statics may be gone.
    static const ChangeTypes types{ADD_ITEM, REMOVE_ITEM, REPLACE_ITEM, UPDATE_ITEM, UPDATE_ALL, REMOVE_ALL, RESET};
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
