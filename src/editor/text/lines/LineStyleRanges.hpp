#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace editor::text::lines {

// A line's colouring as its model keeps it: absent (not coloured yet) or the line parser's flat
// list of start indices and contexts. Most lines hold a few numbers (the plain parser gives
// three), so up to three are kept inside the value itself and only a longer list takes memory of
// its own: a long text is a hundred thousand lines, each otherwise one more allocation.
class LineStyleRanges {
public:
    LineStyleRanges() = default;
    LineStyleRanges(std::nullopt_t) {}
    LineStyleRanges(const std::vector<int>& ranges) { assign(ranges.data(), ranges.size()); }
    LineStyleRanges(const std::optional<std::vector<int>>& ranges) {
        if (ranges) assign(ranges->data(), ranges->size());
    }
    LineStyleRanges(const LineStyleRanges& other) {
        if (other) assign(other.data(), other.size());
    }
    LineStyleRanges(LineStyleRanges&& other) noexcept { take(other); }
    LineStyleRanges& operator=(const LineStyleRanges& other) {
        if (this != &other) {
            LineStyleRanges copy(other);
            reset();
            take(copy);
        }
        return *this;
    }
    LineStyleRanges& operator=(LineStyleRanges&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    ~LineStyleRanges() { reset(); }

    // Whether the line has been coloured.
    explicit operator bool() const { return size_ != kAbsent; }
    bool has_value() const { return size_ != kAbsent; }
    void reset() {
        if (onHeap()) delete[] heap();
        size_ = kAbsent;
    }

    // The numbers; none when absent.
    std::size_t size() const { return size_ == kAbsent ? 0 : size_; }
    const int* data() const { return onHeap() ? heap() : inline_; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + size(); }
    int operator[](std::size_t i) const { return data()[i]; }
    int back() const { return data()[size() - 1]; }

    // As the line renderer and the style reader take it.
    std::optional<std::vector<int>> toOptional() const {
        if (!has_value()) return std::nullopt;
        return std::vector<int>(begin(), end());
    }
    operator std::optional<std::vector<int>>() const { return toOptional(); }

    friend bool operator==(const LineStyleRanges& a, const LineStyleRanges& b) {
        return a.has_value() == b.has_value() && std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const LineStyleRanges& a, const std::vector<int>& b) {
        return a.has_value() && std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFF;
    static constexpr std::size_t kInline = 3;

    bool onHeap() const { return size_ != kAbsent && size_ > kInline; }
    int* heap() const {
        int* p;
        std::memcpy(&p, inline_, sizeof p);
        return p;
    }
    void assign(const int* values, std::size_t count) {
        if (count > kInline) {
            int* p = new int[count];
            std::copy(values, values + count, p);
            std::memcpy(inline_, &p, sizeof p);
        } else if (count > 0) {
            std::copy(values, values + count, inline_);
        }
        size_ = static_cast<std::uint32_t>(count);
    }
    // Takes the other's numbers (its heap block, if any) and leaves it absent.
    void take(LineStyleRanges& other) {
        std::memcpy(inline_, other.inline_, sizeof inline_);
        size_ = other.size_;
        other.size_ = kAbsent;
    }

    // Three numbers, or (its bytes copied in) the pointer to a longer list.
    alignas(int*) int inline_[kInline] = {};
    std::uint32_t size_ = kAbsent;
};

static_assert(sizeof(LineStyleRanges) == 16, "kept inside every line's model");

}  // namespace editor::text::lines
