#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace shared::qorxScripts::ui::navigator::renderers {

// One link of the breadcrumb: "/" in front of every link but the first, then the screen's title,
// bold for the last link (which does nothing) and a link for the others (a click raises
// EVENT_ITEM_SELECT on the renderer). Its data is the link's NavigatorViewVO.
class BreadcrumbItemRenderer : public platform::ui::LayoutGroupItemRenderer,
                               public platform::ui::IListViewItemRenderer {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_ITEM_SELECT{"event-item-select"};

    BreadcrumbItemRenderer() = default;

    int index() const override { return _index; }
    void setIndex(int value) override { _index = value; }
    std::shared_ptr<platform::ui::ListView> listViewOwner() const override { return _listViewOwner.lock(); }
    void setListViewOwner(std::weak_ptr<platform::ui::ListView> value) override { _listViewOwner = std::move(value); }

    // Takes the click listener off the title.
    void resetFields();

    const platform::ui::LabelPtr& linkLabel() const { return lblLink; }
    const platform::ui::LabelPtr& separatorLabel() const { return lblSeparator; }

    std::string className() const override { return "BreadcrumbItemRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onSelectionChanged(platform::runtime::Event&);

    int _index = 0;
    std::weak_ptr<platform::ui::ListView> _listViewOwner;
    platform::ui::LabelPtr lblLink;
    platform::ui::LabelPtr lblSeparator;
};

using BreadcrumbItemRendererPtr = std::shared_ptr<BreadcrumbItemRenderer>;

}  // namespace shared::qorxScripts::ui::navigator::renderers
