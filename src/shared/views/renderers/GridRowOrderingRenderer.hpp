#pragma once

#include <memory>
#include <string>

#include "platform/collections/IList.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace shared::views::renderers {

// A grid cell with an up and a down arrow that move the row's item one place in the grid's data
// provider, whatever the collection holds. The first row has no up arrow, the last no down arrow,
// a grid of one row neither; the arrows follow every change of the collection, also one that
// leaves this row's item and index as they were (another row removed or added).
class GridRowOrderingRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    // Every assignment, also of the item shown, works out the arrows again.
    void setData(platform::runtime::Value value) override;

    platform::display::Handle<platform::ui::AssetLoader> btnUp;
    platform::display::Handle<platform::ui::AssetLoader> btnDown;

    void onBtnUpClicked(platform::runtime::Event&);
    void onBtnDownClicked(platform::runtime::Event&);

    std::string className() const override { return "GridRowOrderingRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    void move(int offset);
    void watch(const std::shared_ptr<platform::collections::IList>& list);
    void onCollectionChange(platform::runtime::Event&);

    std::weak_ptr<platform::collections::IList> watched_;
};

}  // namespace shared::views::renderers
