#include "platform/display/DamageRegion.hpp"

#include <limits>

namespace platform::display {

namespace {

// Two rectangles are drawn as one when they overlap (which keeps the set disjoint) or when their
// bounding box costs no more pixels than the two apart (neighbours along an edge).
bool worthMerging(const PixelRect& a, const PixelRect& b) {
    return !a.intersection(b).isEmpty() || a.unionWith(b).area() <= a.area() + b.area();
}

}  // namespace

std::int64_t DamageRegion::area() const {
    std::int64_t sum = 0;
    for (const auto& r : rects_) sum += r.area();
    return sum;
}

PixelRect DamageRegion::bounds() const {
    PixelRect out;
    for (const auto& r : rects_) out = out.unionWith(r);
    return out;
}

void DamageRegion::add(const PixelRect& added) {
    if (added.isEmpty()) return;
    PixelRect r = added;
    for (const auto& e : rects_)
        if (e.contains(r)) return;
    // A merged box may reach others in turn, so merging goes on until nothing is left to take in.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (!worthMerging(rects_[i], r)) continue;
            r = r.unionWith(rects_[i]);
            rects_.erase(rects_.begin() + std::ptrdiff_t(i));
            merged = true;
            break;
        }
    }
    rects_.push_back(r);
    while (rects_.size() > MAX_RECTS) mergeCheapestPair();
}

void DamageRegion::add(const DamageRegion& other) {
    for (const auto& r : other.rects_) add(r);
}

void DamageRegion::mergeCheapestPair() {
    std::size_t bestI = 0, bestJ = 1;
    std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            std::int64_t waste = rects_[i].unionWith(rects_[j]).area() - rects_[i].area() - rects_[j].area();
            if (waste < bestWaste) bestWaste = waste, bestI = i, bestJ = j;
        }
    PixelRect merged = rects_[bestI].unionWith(rects_[bestJ]);
    rects_.erase(rects_.begin() + std::ptrdiff_t(bestJ));
    rects_.erase(rects_.begin() + std::ptrdiff_t(bestI));
    // Taking the box in again keeps the set disjoint.
    add(merged);
}

}  // namespace platform::display
