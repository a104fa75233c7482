#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "editor/text/SearchResultItem.hpp"

namespace editor::text {

// The matches of one search, in text order. Read like a vector of items (by value: an item is
// six numbers). Held in blocks that copies share, each with the offsets that moved it: the
// record made after an edit takes the blocks before the edited lines as they are and those after
// them with their offsets moved, so while an owner still shows the record of before, a long
// text's matches are not held twice and an edit costs the blocks it touches, not every match.
class SearchMatches {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SearchResultItem;
        using difference_type = std::ptrdiff_t;
        using reference = SearchResultItem;
        using pointer = void;

        const_iterator() = default;
        SearchResultItem operator*() const { return owner_->at(position_, block_); }
        SearchResultItem operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return ++position_, *this; }
        const_iterator operator++(int) { return const_iterator(owner_, position_++); }
        const_iterator& operator--() { return --position_, *this; }
        const_iterator operator--(int) { return const_iterator(owner_, position_--); }
        const_iterator& operator+=(difference_type n) { return position_ += std::size_t(n), *this; }
        const_iterator& operator-=(difference_type n) { return position_ -= std::size_t(n), *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.position_) - difference_type(b.position_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.position_ == b.position_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.position_ <=> b.position_;
        }

    private:
        friend class SearchMatches;
        const_iterator(const SearchMatches* owner, std::size_t position) : owner_(owner), position_(position) {}
        const SearchMatches* owner_ = nullptr;
        std::size_t position_ = 0;
        // The block the last item read was in: a walk finds each block once.
        mutable std::size_t block_ = 0;
    };
    using iterator = const_iterator;
    using value_type = SearchResultItem;
    using size_type = std::size_t;

    SearchMatches() = default;
    SearchMatches(std::vector<SearchResultItem> items);
    SearchMatches(std::initializer_list<SearchResultItem> items)
        : SearchMatches(std::vector<SearchResultItem>(items)) {}

    std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool empty() const { return size() == 0; }
    SearchResultItem operator[](std::size_t i) const;
    SearchResultItem front() const { return (*this)[0]; }
    SearchResultItem back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Matches per block: small enough that an edit rewrites little, large enough that a hundred
    // thousand matches are a few hundred blocks.
    static constexpr std::size_t BLOCK = 512;
    // Adds matches that come after all those held, in text order.
    void append(std::vector<SearchResultItem> items) { appendItems(std::move(items)); }
    void clear();
    // Takes out the match at `at`; the others keep their order.
    void erase(const_iterator at);
    std::vector<SearchResultItem> toVector() const;

    // The matches after an edit that rewrote the lines firstLine to lastLine of the text these
    // were found in: those that start before firstLine stay, those that start on the rewritten
    // lines give way to `found` (in text order), and those after lastLine move by `shift`
    // characters and `lineShift` lines. Only for matches within a line each.
    SearchMatches withLinesReplaced(int firstLine, int lastLine, std::vector<SearchResultItem> found, int shift,
                                    int lineShift) const;

    friend bool operator==(const SearchMatches& a, const SearchMatches& b);

private:
    // Matches kept together; a block is never changed once made (copies hold it too).
    struct Block {
        std::shared_ptr<const std::vector<SearchResultItem>> items;
        // Added to each item's index and to its lines.
        int shift = 0;
        int lineShift = 0;
        SearchResultItem at(std::size_t i) const;
    };
    void append(Block block);
    void appendItems(std::vector<SearchResultItem> items);
    std::size_t blockOf(std::size_t position) const;
    // The item at `position`, looked for first in the block `hint` and its successor.
    SearchResultItem at(std::size_t position, std::size_t& hint) const;

    std::vector<Block> blocks_;
    // The count of matches up to the end of each block.
    std::vector<std::size_t> ends_;
};

}  // namespace editor::text
