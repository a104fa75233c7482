#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::runtime {

// A password or key held in memory. It has no text form, no stream output and no conversion to
// Value, so it cannot reach a log line, a trace or a shared object by accident; its bytes are
// wiped when it is destroyed or overwritten, and comparison takes the same time for every
// mismatch position. The clear bytes are reached only through reveal(), at the few places that
// must send or encipher them.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string_view clear);
    Secret(const Secret& other);
    Secret(Secret&& other) noexcept;
    Secret& operator=(const Secret& other);
    Secret& operator=(Secret&& other) noexcept;
    ~Secret();

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

    // The clear bytes; valid while this Secret lives and is not changed.
    std::string_view reveal() const { return {data_ ? data_ : "", size_}; }

    void clear();

    // Constant time in the content: only the lengths decide early.
    friend bool operator==(const Secret& a, const Secret& b);

private:
    void assign(std::string_view clear);

    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Wipes a buffer that held clear bytes (a received text, a deciphered block) before it is freed.
void wipe(std::string& text);
void wipe(void* data, std::size_t size);

}  // namespace platform::runtime
