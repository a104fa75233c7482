#pragma once

#include <optional>
#include <string>

#include "platform/ui/controls/Radio.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/controls/ToggleGroup.hpp"
#include "platform/ui/layout/Layout.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "shared/qorxScripts/ui/navigator/renderers/BreadcrumbItemRenderer.hpp"

namespace shared::views::renderers {

// A row or cell with one check box bound to the `isSelected` of its item (an ISelectable record,
// or a map with an "isSelected" entry). When the user changes the box, the item takes the new
// state and the renderer raises "event-item-select" on itself. Showing an item is no toggle:
// binding a recycled renderer to another row raises nothing and writes nothing.
class CheckboxRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_ITEM_SELECT =
        shared::qorxScripts::ui::navigator::renderers::BreadcrumbItemRenderer::EVENT_ITEM_SELECT;

    CheckboxRenderer();

    // The box's current state (not the stored default).
    bool isSelected() const;
    // The state shown when the item has none of its own.
    bool setIsSelected(bool v);
    const std::optional<std::string>& text() const { return _text; }
    void setText(std::optional<std::string> v);
    bool isEditable() const { return _isEditable; }
    void setIsEditable(bool v);

    void resetFields() {}
    void onSelectionChanged(platform::runtime::Event&);

    platform::ui::HorizontalAlign horizontalAlign = platform::ui::HorizontalAlign::Left;
    std::shared_ptr<platform::ui::Check> cbSelect;

    std::string className() const override { return "CheckboxRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    // The item's own state, when it has one.
    std::optional<bool> itemState() const;
    bool _isSelected = false;
    std::optional<std::string> _text;
    bool _isEditable = true;
    bool binding_ = false;
};

// The check-box renderer as a grid cell: the grid-row look, the box centred.
class GridViewCheckboxRenderer : public CheckboxRenderer {
public:
    std::string className() const override { return "GridViewCheckboxRenderer"; }

protected:
    void initialize() override;
};

// A row with one radio of a toggle group shared by the rows; raises "event-item-select" when its
// radio becomes selected. It writes nothing into the item.
class RadioRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_ITEM_SELECT =
        shared::qorxScripts::ui::navigator::renderers::BreadcrumbItemRenderer::EVENT_ITEM_SELECT;

    bool isSelected() const { return _rbSelect && _rbSelect->selected(); }
    const std::optional<std::string>& text() const { return _text; }
    void setText(std::optional<std::string> v);
    const platform::ui::ToggleGroupPtr& toggleGroup() const { return _toggleGroup; }
    const platform::ui::ToggleGroupPtr& setToggleGroup(platform::ui::ToggleGroupPtr group);
    const std::shared_ptr<platform::ui::Radio>& rbSelect() const { return _rbSelect; }

    // Leaves the group, deselected and silent from then on.
    void resetFields();
    void onSelectionChanged(platform::runtime::Event&);

    std::string className() const override { return "RadioRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    std::optional<std::string> _text;
    platform::ui::ToggleGroupPtr _toggleGroup;
    std::shared_ptr<platform::ui::Radio> _rbSelect;
};

class GridViewRadioRenderer : public RadioRenderer {
public:
    std::string className() const override { return "GridViewRadioRenderer"; }

protected:
    void initialize() override;
};

}  // namespace shared::views::renderers
