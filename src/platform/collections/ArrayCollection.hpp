#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/collections/IList.hpp"

namespace platform::collections {

// What a collection can hold: copyable, comparable (indexOf and remove look items up by ==, which
// for shared records is identity) and convertible to the Value that views read.
template <class T>
concept CollectionItem =
    std::copy_constructible<T> && std::equality_comparable<T> && std::constructible_from<runtime::Value, const T&>;

// Throws std::out_of_range naming the index and the length.
[[noreturn]] void throwIndexOutOfRange(std::size_t index, std::size_t length);

// A flat, observable list of items over a source array, with an optional filter and sort.
//
// Indices are positions in what the collection shows: with no filter and no sort that is the
// source itself; otherwise the items that pass the filter, in the order of the sort (stable: items
// that compare equal keep their source order). Setting the filter or the sort, reset() and
// refresh() apply them to every item at once. Between those, add and addAt place a new item by the
// filter and the sort (an item the filter refuses joins the source unseen), while replace and
// changes inside items leave every item where it is until the next refresh.
//
// Every change raises its CollectionEvent (with the index it happened at) and then "change".
// Main thread only, like the views that follow it.
template <CollectionItem T>
class ArrayCollection : public IList,
                        public FilterAndSort<std::function<bool(const T&)>, std::function<int(const T&, const T&)>> {
public:
    using Item = T;
    // True keeps the item.
    using FilterFunction = std::function<bool(const T&)>;
    // Negative when the first item goes before the second.
    using SortCompareFunction = std::function<int(const T&, const T&)>;
    using Settings = FilterAndSort<FilterFunction, SortCompareFunction>;

    ArrayCollection() = default;
    explicit ArrayCollection(std::vector<T> source) : source_(std::move(source)) {}

    std::size_t length() const override { return derived() ? view_.size() : source_.size(); }
    runtime::Value valueAt(std::size_t index) const override { return runtime::Value(get(index)); }

    // Throws std::out_of_range past the end.
    const T& get(std::size_t index) const {
        if (index >= length()) throwIndexOutOfRange(index, length());
        return source_[sourcePosition(index)];
    }
    // The first position of an equal item among those shown; -1 when none is.
    int indexOf(const T& item) const {
        for (std::size_t i = 0; i < length(); ++i) {
            if (source_[sourcePosition(i)] == item) return static_cast<int>(i);
        }
        return -1;
    }
    bool contains(const T& item) const { return indexOf(item) >= 0; }
    // The items shown, in order.
    std::vector<T> toArray() const {
        if (!derived()) return source_;
        std::vector<T> items;
        items.reserve(view_.size());
        for (auto position : view_) items.push_back(source_[position]);
        return items;
    }
    // Every item, whatever the filter, in source order.
    const std::vector<T>& source() const { return source_; }

    virtual void add(T item) { insert(std::move(item), length(), true); }
    // Throws std::out_of_range for an index past the length.
    virtual void addAt(T item, std::size_t index) {
        if (index > length()) throwIndexOutOfRange(index, length());
        insert(std::move(item), index, false);
    }
    // Removes the first equal item; an item that is not there is no error and raises nothing.
    // An item the filter hides leaves the source silently.
    virtual bool remove(const T& item) {
        const int index = indexOf(item);
        if (index >= 0) {
            removeAt(static_cast<std::size_t>(index));
            return true;
        }
        for (std::size_t position = 0; position < source_.size(); ++position) {
            if (source_[position] == item) {
                eraseSource(position);
                return true;
            }
        }
        return false;
    }
    // Throws std::out_of_range past the end.
    virtual T removeAt(std::size_t index) {
        if (index >= length()) throwIndexOutOfRange(index, length());
        const std::size_t position = sourcePosition(index);
        T removed = source_[position];
        if (derived()) view_.erase(view_.begin() + static_cast<std::ptrdiff_t>(index));
        eraseSource(position);
        raise(CollectionEvent::REMOVE_ITEM, index);
        return removed;
    }
    void moveItem(std::size_t from, std::size_t to) override {
        if (from >= length()) throwIndexOutOfRange(from, length());
        if (to >= length()) throwIndexOutOfRange(to, length());
        T item = removeAt(from);
        addAt(std::move(item), to);
    }
    // Puts the item in place of the one at the index and returns that one. Throws
    // std::out_of_range past the end.
    virtual T replace(std::size_t index, T item) {
        if (index >= length()) throwIndexOutOfRange(index, length());
        T previous = std::exchange(source_[sourcePosition(index)], std::move(item));
        raise(CollectionEvent::REPLACE_ITEM, index);
        return previous;
    }
    // Tells views that the item at the index changed inside. Throws std::out_of_range past the end.
    virtual void updateAt(std::size_t index) {
        if (index >= length()) throwIndexOutOfRange(index, length());
        raise(CollectionEvent::UPDATE_ITEM, index);
    }
    virtual void updateAll() { raise(CollectionEvent::UPDATE_ALL); }
    // Empties the source; nothing is raised when it was empty already.
    virtual void removeAll() {
        if (source_.empty()) return;
        source_.clear();
        view_.clear();
        raise(CollectionEvent::REMOVE_ALL);
    }
    // A new source; filter and sort apply to it at once.
    virtual void reset(std::vector<T> source) {
        source_ = std::move(source);
        derive();
        raise(CollectionEvent::RESET);
    }
    // Applies the filter and the sort again to every item.
    void refresh() override {
        derive();
        raise(CollectionEvent::RESET);
    }

    // A typed sort replaces a view's order (see IList::setViewSort).
    void setSortCompareFunction(SortCompareFunction sort) {
        valueSort_ = {};
        Settings::setSortCompareFunction(std::move(sort));
    }
    void setViewSort(ViewSort sort) override {
        if (!sort && !valueSort_) return;
        if (sort) sort_ = {};
        valueSort_ = std::move(sort);
        refresh();
    }
    bool hasViewSort() const override { return static_cast<bool>(valueSort_); }

    std::string className() const override { return "ArrayCollection"; }

protected:
    void raise(const std::string& type, std::optional<std::size_t> index = std::nullopt) {
        raiseCollectionChange(*this, type, index ? std::optional<Location>(Location{*index}) : std::nullopt);
    }

private:
    using Settings::filter_;
    using Settings::sort_;
    bool derived() const { return Settings::derived() || static_cast<bool>(valueSort_); }
    runtime::Value sortKey(const T& item) const {
        runtime::Value value(item);
        return valueSort_.key ? valueSort_.key(value) : value;
    }
    std::size_t sourcePosition(std::size_t index) const { return derived() ? view_[index] : index; }

    // The view position after every item the new one does not sort before.
    std::size_t sortedPosition(const T& item) const {
        if (valueSort_) {
            const runtime::Value key = sortKey(item);
            auto at = std::upper_bound(view_.begin(), view_.end(), key, [this](const runtime::Value& k, std::size_t position) {
                return valueSort_.compare(k, sortKey(source_[position])) < 0;
            });
            return static_cast<std::size_t>(at - view_.begin());
        }
        auto at = std::upper_bound(view_.begin(), view_.end(), item, [this](const T& value, std::size_t position) {
            return sort_(value, source_[position]) < 0;
        });
        return static_cast<std::size_t>(at - view_.begin());
    }

    void insert(T item, std::size_t index, bool atEnd) {
        if (!derived()) {
            source_.insert(source_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
            raise(CollectionEvent::ADD_ITEM, index);
            return;
        }
        const bool shown = !filter_ || filter_(item);
        const std::size_t viewIndex = shown && (sort_ || valueSort_) ? sortedPosition(item) : index;
        const std::size_t position = atEnd || index >= view_.size() ? source_.size() : view_[index];
        source_.insert(source_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
        for (auto& p : view_) {
            if (p >= position) ++p;
        }
        if (!shown) return;
        view_.insert(view_.begin() + static_cast<std::ptrdiff_t>(viewIndex), position);
        raise(CollectionEvent::ADD_ITEM, viewIndex);
    }

    void eraseSource(std::size_t position) {
        source_.erase(source_.begin() + static_cast<std::ptrdiff_t>(position));
        if (!derived()) return;
        std::erase(view_, position);
        for (auto& p : view_) {
            if (p > position) --p;
        }
    }

    // Builds the view aside, so that a filter or comparison that throws leaves the old one.
    void derive() {
        if (!derived()) {
            view_.clear();
            return;
        }
        std::vector<std::size_t> view;
        view.reserve(source_.size());
        for (std::size_t position = 0; position < source_.size(); ++position) {
            if (!filter_ || filter_(source_[position])) view.push_back(position);
        }
        if (sort_) {
            std::stable_sort(view.begin(), view.end(), [this](std::size_t a, std::size_t b) {
                return sort_(source_[a], source_[b]) < 0;
            });
        } else if (valueSort_) {
            // Each key is made once, beside its position, and the pairs are sorted.
            std::vector<std::pair<runtime::Value, std::size_t>> keyed;
            keyed.reserve(view.size());
            for (auto position : view) keyed.emplace_back(sortKey(source_[position]), position);
            std::stable_sort(keyed.begin(), keyed.end(), [this](const auto& a, const auto& b) {
                return valueSort_.compare(a.first, b.first) < 0;
            });
            for (std::size_t i = 0; i < keyed.size(); ++i) view[i] = keyed[i].second;
        }
        view_ = std::move(view);
    }

    std::vector<T> source_;
    // Source positions of the items shown, while a filter or a sort is set.
    std::vector<std::size_t> view_;
    ViewSort valueSort_;
};

}  // namespace platform::collections
