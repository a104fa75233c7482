#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/layout/VerticalListLayout.hpp"

namespace platform::ui {

// The content of the kit's lists, grids and trees: renderers for the rows that show, and none
// for the others. With a virtual layout (the default VerticalListLayout) only the rows that meet
// the visible window get a renderer; with any other layout every row gets one. At each layout
// pass a row that keeps its renderer is bound again only when what it shows changed (its item, its
// place, its selection) or its list said so (an item updated inside); renderers of rows that left
// the window are unbound and given to the rows that entered it, and the ones left over are
// destroyed, so the number of renderers follows the window, not the data. The owner (the list)
// makes, binds, unbinds and destroys renderers; the view port decides which rows have one.
class ListViewPort : public ScrollViewPort, private VirtualRows {
public:
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual std::size_t rowCount() const = 0;
        // Rows of different kinds (a group's header, an item) keep renderers of their own kind.
        virtual int rowKind(std::size_t) const { return 0; }
        virtual display::DisplayObjectPtr createRenderer(int kind) = 0;
        // Binds the renderer to the row: the list's fields, then the recycler's update.
        virtual void bindRenderer(const display::DisplayObjectPtr& renderer, std::size_t row) = 0;
        // Whether the renderer, bound to the row earlier, would be bound the same way now.
        virtual bool rendererCurrent(const display::DisplayObject& renderer, std::size_t row) const = 0;
        // The recycler's reset with the state it was bound with, then the list's fields cleared.
        virtual void unbindRenderer(const display::DisplayObjectPtr& renderer) = 0;
        virtual void destroyRenderer(const display::DisplayObjectPtr& renderer) = 0;
        // Called at the start of every layout pass with the width of the view (none: unknown), so
        // that an owner whose rows depend on it (a grid's column widths) can follow it.
        virtual void layoutStarting(std::optional<double>) {}
    };

    ListViewPort() = default;
    ~ListViewPort() override;
    // Set once by the list that owns the view port; null when the owner goes, after which
    // renderers are dropped without calling it any more.
    void setOwner(Owner* owner) { owner_ = owner; }

    void setScrollPosition(double x, double y) override;

    // What changed in the rows, so that renderers follow their items and only what changed is
    // bound again.
    void rowsInserted(std::size_t at, std::size_t count);
    void rowsRemoved(std::size_t at, std::size_t count);
    // The row's item changed inside, or was replaced: its renderer is bound again.
    void rowChanged(std::size_t row);
    // Every row is bound again (a refresh, a new order, the text function changed).
    void allRowsChanged();
    // Unbinds and destroys every renderer now (a new recycler, the list disposed).
    void discardRenderers();

    display::DisplayObjectPtr rendererAt(std::size_t row) const;
    std::optional<std::size_t> rowOf(const display::DisplayObject* renderer) const;
    // The rows that have a renderer, top to bottom.
    std::vector<std::pair<std::size_t, display::DisplayObjectPtr>> renderers() const;
    std::size_t rendererCount() const { return slots_.size(); }
    // The width the rows are laid out in (none: the view measures itself).
    const std::optional<double>& viewWidth() const { return visibleWidth(); }
    // Where the row stands in the content, by the sizes known now (estimated for rows never shown).
    display::Rectangle rowBounds(std::size_t row);
    // Scrolls the container that shows this view port until the row shows whole: a row never
    // shown is placed by estimate first and then by where it really lands.
    void bringIntoView(std::size_t row, ScrollContainer& container);
    // The layout in force (the view port's own vertical list layout when none was set).
    LayoutPtr effectiveLayout() const;

    std::string className() const override { return "ListViewPort"; }

protected:
    void update() override;

private:
    struct Slot {
        std::size_t row;
        int kind;
        display::DisplayObjectPtr renderer;
        bool dirty = false;
        std::uint64_t shownPass = 0;
        std::uint64_t boundPass = 0;
    };

    // VirtualRows, for the layout.
    std::size_t rowCount() const override { return owner_ ? owner_->rowCount() : 0; }
    display::DisplayObjectPtr show(std::size_t row) override;
    bool boundThisPass(std::size_t row) const override;
    RowSizes& heights() override { return heights_; }
    std::vector<double>& widths() override { return widths_; }

    std::vector<Slot>::iterator find(std::size_t row);
    std::vector<Slot>::const_iterator find(std::size_t row) const;
    void release(std::vector<Slot>::iterator slot);
    display::DisplayObjectPtr take(int kind, std::size_t row);
    void destroyFree();
    void onRendererResize(runtime::Event&);
    Measurements viewMeasurements() const;

    Owner* owner_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::pair<int, display::DisplayObjectPtr>> free_;
    RowSizes heights_;
    std::vector<double> widths_;
    double scrollX_ = 0, scrollY_ = 0;
    std::uint64_t pass_ = 0;
    bool inLayout_ = false;
    VerticalListLayoutPtr defaultLayout_ = std::make_shared<VerticalListLayout>();
};

// What a list remembers of each renderer it made: the recycler that made it (which also resets
// and destroys it, whatever recycler the list holds by then) and the state it is bound with.
template <class State>
class RendererBindings {
public:
    using Recycler = DisplayObjectRecyclerPtr<State>;
    using Fields = std::function<void(display::DisplayObject&, const State*)>;

    // A renderer from the recycler, or from the fallback when it has no create.
    display::DisplayObjectPtr create(const Recycler& recycler,
                                     const std::function<display::DisplayObjectPtr()>& fallback) {
        display::DisplayObjectPtr r = recycler && recycler->create ? recycler->create() : fallback();
        if (r) entries_[r.get()] = Entry{recycler, std::nullopt};
        return r;
    }
    // Sets the list's fields (fields with the state), then the recycler's update.
    void bind(display::DisplayObject& renderer, const State& state, const Fields& fields) {
        auto& e = entries_[&renderer];
        e.state = state;
        if (fields) fields(renderer, &state);
        if (e.recycler && e.recycler->update) e.recycler->update(renderer, state);
    }
    // The recycler's reset with the state it was bound with, then the fields cleared (null state).
    void unbind(display::DisplayObject& renderer, const Fields& fields) {
        auto it = entries_.find(&renderer);
        if (it == entries_.end() || !it->second.state) return;
        State state = std::move(*it->second.state);
        it->second.state.reset();
        if (it->second.recycler && it->second.recycler->reset) it->second.recycler->reset(renderer, state);
        if (fields) fields(renderer, nullptr);
    }
    void destroy(display::DisplayObject& renderer) {
        auto it = entries_.find(&renderer);
        if (it == entries_.end()) return;
        auto recycler = std::move(it->second.recycler);
        entries_.erase(it);
        if (recycler && recycler->destroy) recycler->destroy(renderer);
    }
    const State* stateOf(const display::DisplayObject& renderer) const {
        auto it = entries_.find(&renderer);
        return it == entries_.end() || !it->second.state ? nullptr : &*it->second.state;
    }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Recycler recycler;
        std::optional<State> state;
    };
    std::unordered_map<const display::DisplayObject*, Entry> entries_;
};

}  // namespace platform::ui
