/*
 * Keeps renderers for the rows a layout shows and recycles them between rows. slots_ holds the
 * rows in use, sorted by row number, which the binary searches rely on; free_ holds unbound
 * renderers with their kind, still children of the view port. update() starts a numbered pass, the
 * layout has rows shown through show(), and slots not stamped with that pass are released and the
 * leftovers destroyed. Row changes reported between passes adjust the slots and sizes and ask for
 * a new pass.
 */
#include "platform/ui/controls/ListViewPort.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

using runtime::Event;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

// The listeners refer to this object, so they come off the renderers in both lists before it goes;
// the owner is not called here.
ListViewPort::~ListViewPort() {
    for (auto& s : slots_) s.renderer->removeEventListener(Event::RESIZE, this, &ListViewPort::onRendererResize);
    for (auto& [kind, r] : free_) r->removeEventListener(Event::RESIZE, this, &ListViewPort::onRendererResize);
}

void ListViewPort::setScrollPosition(double x, double y) {
    if (x == scrollX_ && y == scrollY_) return;
    scrollX_ = x;
    scrollY_ = y;
    setInvalid(InvalidationFlag::Scroll);
}

std::vector<ListViewPort::Slot>::iterator ListViewPort::find(std::size_t row) {
    auto it =
        std::lower_bound(slots_.begin(), slots_.end(), row, [](const Slot& s, std::size_t r) { return s.row < r; });
    return it != slots_.end() && it->row == row ? it : slots_.end();
}

std::vector<ListViewPort::Slot>::const_iterator ListViewPort::find(std::size_t row) const {
    auto it =
        std::lower_bound(slots_.begin(), slots_.end(), row, [](const Slot& s, std::size_t r) { return s.row < r; });
    return it != slots_.end() && it->row == row ? it : slots_.end();
}

// Moves the slots along with their items: 3 rows inserted at 2 turn row 2 into row 5, while row 1
// stays. Slots from that point on shift by the same count, so the sort order holds. The next pass
// decides whether a new row number calls for another bind.
void ListViewPort::rowsInserted(std::size_t at, std::size_t count) {
    if (count == 0) return;
    for (auto& s : slots_)
        if (s.row >= at) s.row += count;
    if (at <= heights_.size()) {
        heights_.insert(at, count);
        // Rows past the end of the widths are not measured: a list whose rows take its width
        // keeps none.
        if (at < widths_.size()) widths_.insert(widths_.begin() + std::ptrdiff_t(at), count, kNaN);
    }
    setInvalid(InvalidationFlag::Layout);
}

// Removing 3 rows at 2 releases the slots of rows 2 to 4 and turns row 5 into row 2.
void ListViewPort::rowsRemoved(std::size_t at, std::size_t count) {
    if (count == 0) return;
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->row >= at && it->row < at + count) {
            release(it);
            // release() erased from the vector, so the old iterator is invalid. The search lands
            // on the slot that followed the released one, since the slots before it are all below
            // the removed range.
            it = std::lower_bound(slots_.begin(), slots_.end(), at,
                                  [](const Slot& s, std::size_t r) { return s.row < r; });
            continue;
        }
        if (it->row >= at + count) it->row -= count;
        ++it;
    }
    const auto eraseRange = [&](std::vector<double>& v) {
        // The widths can be fewer than the rows, so the range is cut at their end: with 5 widths,
        // removing 4 rows at 3 erases two.
        if (at >= v.size()) return;
        v.erase(v.begin() + std::ptrdiff_t(at), v.begin() + std::ptrdiff_t(std::min(v.size(), at + count)));
    };
    heights_.erase(at, count);
    eraseRange(widths_);
    setInvalid(InvalidationFlag::Layout);
}

void ListViewPort::rowChanged(std::size_t row) {
    auto it = find(row);
    // A row without a renderer needs no mark, since it is bound with the current data when it is
    // next shown.
    if (it != slots_.end()) {
        it->dirty = true;
        setInvalid(InvalidationFlag::Data);
    }
}

void ListViewPort::allRowsChanged() {
    for (auto& s : slots_) s.dirty = true;
    setInvalid(InvalidationFlag::Data);
}

// The slot leaves slots_ before the owner is called, so a lookup during the unbind no longer finds
// the row. The renderer stays a child and keeps its resize listener until it is reused or
// destroyed. Iterators into slots_ are invalid afterwards.
void ListViewPort::release(std::vector<Slot>::iterator slot) {
    Slot s = std::move(*slot);
    slots_.erase(slot);
    if (owner_) owner_->unbindRenderer(s.renderer);
    free_.emplace_back(s.kind, std::move(s.renderer));
}

void ListViewPort::destroyFree() {
    // Moved out first, so that calls into the owner cannot change the list being walked.
    auto freed = std::move(free_);
    free_.clear();
    for (auto& [kind, r] : freed) {
        r->removeEventListener(Event::RESIZE, this, &ListViewPort::onRendererResize);
        removePart(r);
        if (owner_) owner_->destroyRenderer(r);
    }
}

void ListViewPort::discardRenderers() {
    while (!slots_.empty()) release(slots_.end() - 1);
    destroyFree();
    setInvalid(InvalidationFlag::Layout);
}

// Prefers a free renderer of the same kind, then one from a row above that this pass passed over,
// and only then asks the owner for a new one. The result is null when the owner makes none.
display::DisplayObjectPtr ListViewPort::take(int kind, std::size_t row) {
    for (auto it = free_.rbegin(); it != free_.rend(); ++it) {
        if (it->first != kind) continue;
        auto r = std::move(it->second);
        // The base of a reverse iterator lies one element further on, so the next one's base is
        // the element just emptied.
        free_.erase(std::next(it).base());
        return r;
    }
    // A row above this one that was not shown in this pass will not be: rows are shown top down.
    for (auto it = slots_.begin(); it != slots_.end() && it->row < row; ++it) {
        if (it->kind != kind || it->shownPass == pass_) continue;
        // Releasing puts the renderer, now unbound, at the back of free_, where the next lines
        // pick it up.
        release(it);
        auto r = std::move(free_.back().second);
        free_.pop_back();
        return r;
    }
    auto r = owner_->createRenderer(kind);
    if (!r) return r;
    r->addEventListener(Event::RESIZE, this, &ListViewPort::onRendererResize);
    return r;
}

display::DisplayObjectPtr ListViewPort::show(std::size_t row) {
    auto it = find(row);
    const int kind = owner_->rowKind(row);
    if (it != slots_.end() && it->kind != kind) {
        release(it);
        it = slots_.end();
    }
    if (it != slots_.end()) {
        // The stamp limits the check to the first show of a row in a pass; a repeated call gets
        // the same renderer without another comparison or bind.
        if (it->shownPass != pass_) {
            it->shownPass = pass_;
            if (it->dirty || !owner_->rendererCurrent(*it->renderer, row)) {
                it->dirty = false;
                it->boundPass = pass_;
                // A copy, so that the return does not go through the iterator after the owner's
                // calls.
                auto r = it->renderer;
                owner_->unbindRenderer(r);
                owner_->bindRenderer(r, row);
                return r;
            }
        }
        return it->renderer;
    }
    auto r = take(kind, row);
    if (!r) return r;
    // Recycled renderers were never removed from the view port, so only new ones are added.
    if (r->parent().get() != this) addPart(r);
    Slot slot{row, kind, r};
    slot.shownPass = pass_;
    slot.boundPass = pass_;
    // Searched only after take(), which may have released a slot and so shifted the positions. The
    // slot goes in before the bind, so the row can already be looked up while the owner binds it.
    auto at =
        std::lower_bound(slots_.begin(), slots_.end(), row, [](const Slot& s, std::size_t v) { return s.row < v; });
    slots_.insert(at, slot);
    owner_->bindRenderer(r, row);
    return r;
}

bool ListViewPort::boundThisPass(std::size_t row) const {
    auto it = find(row);
    return it != slots_.end() && it->boundPass == pass_;
}

void ListViewPort::onRendererResize(Event&) {
    // Binding and layout resize renderers themselves; reacting to that would ask for another
    // layout from within each pass.
    if (!inLayout_) setInvalid(InvalidationFlag::Layout);
}

LayoutPtr ListViewPort::effectiveLayout() const { return layout() ? layout() : LayoutPtr(defaultLayout_); }

Measurements ListViewPort::viewMeasurements() const {
    Measurements m;
    m.width = visibleWidth();
    m.height = visibleHeight();
    return m;
}

display::DisplayObjectPtr ListViewPort::rendererAt(std::size_t row) const {
    auto it = find(row);
    return it == slots_.end() ? nullptr : it->renderer;
}

std::optional<std::size_t> ListViewPort::rowOf(const display::DisplayObject* renderer) const {
    for (const auto& s : slots_)
        if (s.renderer.get() == renderer) return s.row;
    return std::nullopt;
}

std::vector<std::pair<std::size_t, display::DisplayObjectPtr>> ListViewPort::renderers() const {
    std::vector<std::pair<std::size_t, display::DisplayObjectPtr>> out;
    out.reserve(slots_.size());
    for (const auto& s : slots_) out.emplace_back(s.row, s.renderer);
    return out;
}

display::Rectangle ListViewPort::rowBounds(std::size_t row) {
    if (auto virt = std::dynamic_pointer_cast<VirtualLayout>(effectiveLayout()))
        return virt->rowBounds(*this, row, viewMeasurements());
    if (auto r = rendererAt(row)) return {r->x(), r->y(), r->width(), r->height()};
    return {};
}

void ListViewPort::bringIntoView(std::size_t row, ScrollContainer& container) {
    // Each scroll can bring in rows whose real heights replace estimates and so move the target,
    // hence the repeat. Four attempts bound the loop if the position does not settle.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The rows laid out where the container is now, and the container's range after them.
        container.validateNow();
        validateNow();
        container.validateNow();
        auto r = rendererAt(row);
        const auto bounds = r ? display::Rectangle(r->x(), r->y(), r->width(), r->height()) : rowBounds(row);
        if (!container.scrollToRectangle(bounds)) return;
    }
}

void ListViewPort::update() {
    if (!owner_) {
        saveMeasurements(0, 0);
        return;
    }
    // Clears the flag on every way out, exceptions included; left set, it would make later resizes
    // go unnoticed.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{inLayout_};
    inLayout_ = true;
    // A new number makes the stamps of all slots out of date at once. Numbers in use start at 1,
    // so a slot's default of 0 matches no pass.
    ++pass_;
    owner_->layoutStarting(visibleWidth());
    const std::size_t n = owner_->rowCount();
    heights_.resize(n);
    // Widths are kept only by a layout that reads them (see VerticalListLayout): for a long list
    // whose rows take its width they would be a number per row, never read.
    if (widths_.size() > n) widths_.resize(n);
    // Rows that are gone without a word (the owner replaced its data): their renderers are free.
    while (!slots_.empty() && slots_.back().row >= n) release(slots_.end() - 1);

    const Measurements m = viewMeasurements();
    const LayoutPtr layout = effectiveLayout();
    LayoutBoundsResult r;
    if (auto virt = std::dynamic_pointer_cast<VirtualLayout>(layout)) {
        // Renderers of rows that left the window go back first, so that the rows that entered it
        // take them instead of new ones.
        const auto [first, last] = virt->visibleRows(*this, m, scrollY_);
        // The range is half open: with first 10 and last 15, rows 10 to 14 keep their slots.
        for (auto it = slots_.begin(); it != slots_.end();) {
            if (it->row < first || it->row >= last) {
                // Remembered because release() invalidates the iterator; the walk resumes at the
                // first slot with a higher row.
                const std::size_t row = it->row;
                release(it);
                it = std::upper_bound(slots_.begin(), slots_.end(), row,
                                      [](std::size_t v, const Slot& s) { return v < s.row; });
            } else {
                ++it;
            }
        }
        r = virt->layoutRows(*this, m, scrollX_, scrollY_);
    } else {
        std::vector<display::DisplayObjectPtr> items;
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            if (auto row = show(i)) items.push_back(row);
        r = layout->layout(items, m);
    }
    // Catches the slots that were kept but that the layout did not show after all.
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->shownPass != pass_) {
            const std::size_t row = it->row;
            release(it);
            it = std::upper_bound(slots_.begin(), slots_.end(), row,
                                  [](std::size_t v, const Slot& s) { return v < s.row; });
        } else {
            ++it;
        }
    }
    destroyFree();
    // The size is at least that of the view port: content 300 high in a view port 400 high gives
    // 400.
    const double w = std::max(r.contentWidth, r.viewPortWidth), h = std::max(r.contentHeight, r.viewPortHeight);
    setContentSize(w, h);
    saveMeasurements(w, h);
}

}  // namespace platform::ui
