/*
 * Keeps row heights in a plain vector and answers sum, count and position questions from a binary
 * tree of partial sums over it. Changing one height repairs the path to the root at once, while
 * changing the number of rows only marks the tree stale. The public questions that read the tree
 * rebuild it first if needed, which is why they are not const.
 */
#include "platform/ui/layout/RowSizes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

double RowSizes::nodeSum(std::size_t node) const {
    if (node < leaves_) return sums_[node];
    const std::size_t row = node - leaves_;
    // Unmeasured rows and leaves past the last row add nothing, so the tree can be padded to a
    // power of two.
    return row < values_.size() && !std::isnan(values_[row]) ? values_[row] : 0.0;
}

std::size_t RowSizes::nodeCount(std::size_t node) const {
    if (node < leaves_) return counts_[node];
    const std::size_t row = node - leaves_;
    return row < values_.size() && !std::isnan(values_[row]) ? 1 : 0;
}

void RowSizes::remake(std::size_t node) {
    // Both children must be up to date already, so callers work from the leaves towards the root.
    sums_[node] = nodeSum(2 * node) + nodeSum(2 * node + 1);
    counts_[node] = std::uint32_t(nodeCount(2 * node) + nodeCount(2 * node + 1));
}

void RowSizes::set(std::size_t i, double v) {
    // The index must be below size(); it is not checked.
    const double old = values_[i];
    values_[i] = v;
    // A stale tree will be rebuilt as a whole, and its shape may not fit the rows any more. NaN
    // never equals itself, hence the separate test for a row that stays unmeasured.
    if (dirty_ || old == v || (std::isnan(old) && std::isnan(v))) return;
    // With 8 leaves, row 5 is leaf 13 and nodes 6, 3 and 1 are remade. With one leaf the root is
    // the row itself and the loop does not run.
    for (std::size_t node = (leaves_ + i) / 2; node >= 1; node /= 2) remake(node);
}

void RowSizes::resize(std::size_t n) {
    if (n == values_.size()) return;
    values_.resize(n, kNaN);
    dirty_ = true;
}

void RowSizes::insert(std::size_t at, std::size_t count) {
    // Inserting at size() appends; a position beyond it is ignored.
    if (count == 0 || at > values_.size()) return;
    values_.insert(values_.begin() + std::ptrdiff_t(at), count, kNaN);
    dirty_ = true;
}

void RowSizes::erase(std::size_t at, std::size_t count) {
    if (at >= values_.size()) return;
    const std::size_t end = std::min(values_.size(), at + count);
    values_.erase(values_.begin() + std::ptrdiff_t(at), values_.begin() + std::ptrdiff_t(end));
    dirty_ = true;
}

void RowSizes::rebuild() {
    dirty_ = false;
    // Five rows give 8 leaves. No rows still give one, which reads as 0.
    leaves_ = 1;
    while (leaves_ < values_.size()) leaves_ *= 2;
    sums_.assign(leaves_, 0.0);
    counts_.assign(leaves_, 0);
    // Downwards, so that children are made before their parents.
    for (std::size_t node = leaves_ - 1; node >= 1; --node) remake(node);
}

std::size_t RowSizes::measuredCount() {
    ensure();
    return nodeCount(1);
}

double RowSizes::average() {
    ensure();
    const std::size_t c = nodeCount(1);
    return c ? nodeSum(1) / double(c) : kNaN;
}

std::pair<double, std::size_t> RowSizes::measuredBefore(std::size_t end) {
    ensure();
    // Answered from the root, as `end` may have no leaf of its own.
    if (end >= values_.size()) return {nodeSum(1), nodeCount(1)};
    // For row 5 of 8 leaves: node 13 adds its sibling 12 (row 4), node 6 adds nothing, node 3 adds
    // node 2 (rows 0 to 3).
    double sum = 0;
    std::size_t count = 0;
    // The rows before `end` are the left siblings met on the way from its leaf to the root.
    for (std::size_t node = leaves_ + end; node > 1; node /= 2)
        if (node & 1) sum += nodeSum(node - 1), count += nodeCount(node - 1);
    return {sum, count};
}

double RowSizes::offsetOf(std::size_t row, double estimate, double gap) {
    row = std::min(row, values_.size());
    const auto [sum, count] = measuredBefore(row);
    const double unmeasured = double(row - count);
    // The estimate is used only if a row needs it: a NaN estimate times 0 would spoil the whole
    // sum.
    return sum + (unmeasured > 0 ? unmeasured * estimate : 0.0) + double(row) * gap;
}

std::size_t RowSizes::firstEndingBelow(double limit, double estimate, double gap) {
    const std::size_t n = values_.size();
    if (n == 0) return 0;
    ensure();
    // The bottom of row i is the sum over rows [0, i] of (height + gap), less one gap.
    const double target = limit + gap;
    const auto through = [&](double sum, std::size_t count, std::size_t rows) {
        const double unmeasured = double(rows - count);
        return sum + (unmeasured > 0 ? unmeasured * estimate : 0.0) + double(rows) * gap;
    };
    // Written as a negation so that a NaN total also returns n.
    if (!(through(nodeSum(1), nodeCount(1), n) > target)) return n;
    // Down from the root, keeping what lies before the current node; rows past the end only make
    // a left part larger, and the answer lies before the end, so they never mislead the descent.
    std::size_t node = 1, base = 0, half = leaves_ / 2, count = 0;
    double sum = 0;
    while (node < leaves_) {
        const std::size_t left = 2 * node, mid = base + half;
        const double s = sum + nodeSum(left);
        const std::size_t c = count + nodeCount(left);
        // Four rows of 10, no gap, limit 25: the first two reach 20, so go right with base 2;
        // three reach 30, so go left. The answer is row 2. A row ending exactly at the limit does
        // not count.
        if (through(s, c, mid) > target) {
            node = left;
        } else {
            sum = s, count = c, base = mid;
            node = left + 1;
        }
        half /= 2;
    }
    return base;
}

}  // namespace platform::ui
