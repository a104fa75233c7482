#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"

namespace platform::ui {

// Lets a renderer show another control's pointer state instead of its own: the cells of a grid row
// all look hovered while the pointer is anywhere over the row. The renderer re-raises
// "stateChange" whenever the owner's state changes, so its skins follow.
class StateOwnerLink {
public:
    explicit StateOwnerLink(UIControl& self) : self_(self) {}
    ~StateOwnerLink();
    void set(const std::shared_ptr<UIControl>& owner);
    std::shared_ptr<UIControl> owner() const { return owner_.lock(); }

private:
    void onOwnerState(runtime::Event&);
    UIControl& self_;
    std::weak_ptr<UIControl> owner_;
    runtime::ListenerToken token_{};
};

// The renderer to build one's own rows and cells from: a layout group that holds one item (its
// data), shows whether it is selected, and follows the pointer (up, hover, down, disabled; with
// the selected flag), so that its skins can differ per state as a toggle button's do. A release
// over it raises "trigger", which its list takes as a choice of the item. Children receive the
// pointer too (a button or a check box inside a cell works as usual).
class LayoutGroupItemRenderer : public LayoutGroup,
                                public IDataRenderer,
                                public IToggleRenderer,
                                public IPointerStateFollower {
public:
    LayoutGroupItemRenderer();
    ~LayoutGroupItemRenderer() override;

    // The item. Setting a value equal to the current one (the same record, the same text) does
    // nothing; any other marks the data invalid.
    runtime::Value data() const override { return data_; }
    void setData(runtime::Value value) override;
    bool selected() const override { return selected_; }
    void setSelected(bool value) override;

    ControlState currentState() const override;
    bool stateSelected() const override { return selected_; }
    void setEnabled(bool v) override;
    // Shows that control's pointer state (see StateOwnerLink); null: its own.
    void setStateOwner(const std::shared_ptr<UIControl>& owner) override { stateOwner_.set(owner); }

    // Styles: a background per state (else the selected one while selected, else the background).
    const display::DisplayObjectPtr& selectedBackgroundSkin() const { return selectedBackgroundSkin_; }
    void setSelectedBackgroundSkin(display::DisplayObjectPtr s) {
        setStyleValue("selectedBackgroundSkin", selectedBackgroundSkin_, std::move(s));
    }
    void setSkinForState(StateKey state, display::DisplayObjectPtr skin) {
        setStateStyleValue("skin", stateSkins_, state, std::move(skin));
    }
    display::DisplayObjectPtr getSkinForState(StateKey state) const;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(LayoutGroupItemRenderer)); }
    std::string className() const override { return "LayoutGroupItemRenderer"; }

protected:
    void update() override;
    void refreshBackgroundSkin() override;

private:
    void onRollOver(runtime::Event&);
    void onRollOut(runtime::Event&);
    void onMouseDown(runtime::Event&);
    void onStageMouseUp(runtime::Event&);
    void onClick(runtime::Event&);
    void changePointerState(ControlState s);
    void stopWatchingStage();

    runtime::Value data_;
    bool selected_ = false;
    ControlState pointerState_ = ControlState::Up;
    bool pointerOver_ = false;
    std::weak_ptr<display::Stage> watchedStage_;
    display::DisplayObjectPtr selectedBackgroundSkin_;
    std::map<StateKey, display::DisplayObjectPtr> stateSkins_;
    StateOwnerLink stateOwner_{*this};
};

using LayoutGroupItemRendererPtr = std::shared_ptr<LayoutGroupItemRenderer>;

}  // namespace platform::ui
