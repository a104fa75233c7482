#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace korvel::testing {

// A row renderer as product code writes them: it measures a height of its own from its item
// (rows of different heights), and its recycler's update starts watching the item while reset
// stops, as a state cell listens to its record. `watching` is what the renderer watches now; a
// recycled renderer that still watched its previous item would show that item's changes.
class ProbeRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    explicit ProbeRenderer(std::function<double(const platform::runtime::Value&)> heightOf)
        : heightOf_(std::move(heightOf)) {}
    platform::runtime::Value watching;
    int updates = 0;

protected:
    void update() override {
        ++updates;
        saveMeasurements(100, data().isNull() ? 10 : heightOf_(data()));
        // Something to hit with the pointer.
        graphics().clear();
        graphics().beginFill(selected() ? 0x3366CC : 0xFFFFFF);
        graphics().drawRect(0, 0, actualWidth(), actualHeight());
        graphics().endFill();
    }

private:
    std::function<double(const platform::runtime::Value&)> heightOf_;
};

// Counts what a view asks of its recycler, and makes ProbeRenderers.
template <class State>
struct RecyclerProbe {
    int creates = 0, updates = 0, resets = 0, destroys = 0;
    std::multiset<std::string> updatedItems;
    std::shared_ptr<platform::ui::DisplayObjectRecycler<State>> recycler;

    explicit RecyclerProbe(std::function<double(const platform::runtime::Value&)> heightOf) {
        recycler = platform::ui::DisplayObjectRecycler<State>::template withFunction<ProbeRenderer>(
            [this, heightOf] {
                ++creates;
                return std::make_shared<ProbeRenderer>(heightOf);
            },
            [this](ProbeRenderer& r, const State& s) {
                ++updates;
                updatedItems.insert(s.data.toString());
                r.watching = s.data;
            },
            [this](ProbeRenderer& r, const State& s) {
                ++resets;
                // Reset receives the state the renderer was bound with.
                EXPECT_TRUE(r.watching == s.data) << "reset with another item than the one bound";
                r.watching = {};
            },
            [this](ProbeRenderer&) { ++destroys; });
    }
    void clearCounts() {
        creates = updates = resets = destroys = 0;
        updatedItems.clear();
    }
    int live() const { return creates - destroys; }
};

}  // namespace korvel::testing
