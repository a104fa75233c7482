#include "platform/runtime/Object.hpp"

#include <mutex>

namespace platform::runtime {

std::weak_ptr<void> Object::lifeToken() const {
    // One lock for every object: tokens are asked for when a listener or a delayed call is
    // registered, seldom and almost always on the main thread, but any thread may ask.
    static std::mutex* const mutex = new std::mutex;
    std::lock_guard lock(*mutex);
    if (!lifeToken_) lifeToken_ = std::make_shared<char>(0);
    return lifeToken_;
}

}  // namespace platform::runtime
