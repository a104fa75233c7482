#include "platform/runtime/Object.hpp"

#include <mutex>

namespace platform::runtime {

struct Object::LifeToken {
    std::shared_ptr<LifeToken> self;
};

Object::~Object() {
    // Dropping the token's reference to itself ends it: every weak reference expires here.
    if (lifeToken_) std::shared_ptr<LifeToken>(std::move(lifeToken_->self)).reset();
}

std::weak_ptr<void> Object::lifeToken() const {
    // One lock for every object: tokens are asked for when a listener or a delayed call is
    // registered, seldom and almost always on the main thread, but any thread may ask.
    static std::mutex* const mutex = new std::mutex;
    std::lock_guard lock(*mutex);
    if (!lifeToken_) {
        auto token = std::make_shared<LifeToken>();
        token->self = token;
        lifeToken_ = token.get();
    }
    return lifeToken_->self;
}

}  // namespace platform::runtime
