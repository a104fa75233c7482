#include "platform/runtime/Secret.hpp"

#include <cstring>
#include <utility>

#include <strings.h>

namespace platform::runtime {

void wipe(void* data, std::size_t size) {
    if (data && size) explicit_bzero(data, size);
}

void wipe(std::string& text) {
    // The whole capacity: a shorter text may have left the older, longer one behind it.
    wipe(text.data(), text.capacity());
    text.clear();
}

Secret::Secret(std::string_view clear) { assign(clear); }

Secret::Secret(const Secret& other) { assign(other.reveal()); }

Secret::Secret(Secret&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Secret& Secret::operator=(const Secret& other) {
    if (this != &other) assign(other.reveal());
    return *this;
}

Secret& Secret::operator=(Secret&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

Secret::~Secret() { clear(); }

void Secret::clear() {
    wipe(data_, size_);
    delete[] data_;
    data_ = nullptr;
    size_ = 0;
}

void Secret::assign(std::string_view clear) {
    // Copied before the old bytes go, so assigning a Secret its own revealed text is safe.
    char* next = nullptr;
    if (!clear.empty()) {
        next = new char[clear.size()];
        std::memcpy(next, clear.data(), clear.size());
    }
    this->clear();
    data_ = next;
    size_ = clear.size();
}

bool operator==(const Secret& a, const Secret& b) {
    if (a.size_ != b.size_) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size_; ++i)
        diff |= static_cast<unsigned char>(a.data_[i] ^ b.data_[i]);
    return diff == 0;
}

}  // namespace platform::runtime
