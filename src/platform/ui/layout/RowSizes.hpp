#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::ui {

// The heights of a list's rows as far as they are measured (NaN: not yet), with the sums a virtual
// layout needs kept in a tree beside them, so that the place of a row, the row at a place and the
// average height cost the logarithm of the row count instead of a walk over every row. A measured
// height changes the tree along one path; rows inserted or removed rebuild it once, at the next
// question. Every sum is made the same way from the heights alone, so it does not drift with the
// history of changes.
class RowSizes {
public:
    std::size_t size() const { return values_.size(); }
    double operator[](std::size_t i) const { return values_[i]; }
    void set(std::size_t i, double v);
    // New rows are not measured.
    void resize(std::size_t n);
    void insert(std::size_t at, std::size_t count);
    void erase(std::size_t at, std::size_t count);

    std::size_t measuredCount();
    // The average of the measured heights (NaN: none measured).
    double average();
    // The sum and the number of the measured heights among the rows [0, end).
    std::pair<double, std::size_t> measuredBefore(std::size_t end);
    // The top of the row below the first one's: each row before it counts with its measured height
    // (or `estimate` when it has none) and `gap`.
    double offsetOf(std::size_t row, double estimate, double gap);
    // The first row whose bottom (its top plus its height) lies below `limit` when rows are placed
    // as offsetOf does, or size() when none does. Heights and gap are not negative.
    std::size_t firstEndingBelow(double limit, double estimate, double gap);

private:
    void rebuild();
    double nodeSum(std::size_t node) const;
    std::size_t nodeCount(std::size_t node) const;
    void remake(std::size_t node);
    void ensure() {
        if (dirty_) rebuild();
    }

    std::vector<double> values_;
    // Internal nodes of a binary tree over the rows, node 1 the root and the children of k at 2k
    // and 2k+1; leaf i stands at leaves_ + i and is read from values_.
    std::vector<double> sums_;
    std::vector<std::uint32_t> counts_;
    std::size_t leaves_ = 0;
    bool dirty_ = true;
};

}  // namespace platform::ui
