#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/collections/CollectionEvent.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/motion/EffectContext.hpp"
#include "platform/ui/navigators/BaseNavigator.hpp"
#include "platform/ui/utils/EdgePuller.hpp"
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigatorItem.hpp"
#include "shared/qorxScripts/ui/toggleButtonbar/ToggleButtonBar.hpp"

namespace shared::qorxScripts::ui::buttonBarNavigator {

// Shows one section's view at a time, with a toggle button bar of the sections along the top or
// the bottom edge. The user changes the section by a button or by dragging from the left edge
// (the previous section) or the right edge (the next one); moving back plays previousTransition,
// moving forward nextTransition, and during a drag the transition follows the pointer. The bar's
// buttons follow the sections: a change of the data makes them again at the next validation. A
// choice by the user is heard as ToggleButtonBar::ITEM_TRIGGER on the navigator; a selection by
// code raises nothing.
class ButtonBarNavigator : public platform::ui::BaseNavigator {
public:
    using Items = platform::collections::ArrayCollection<ButtonBarNavigatorItemPtr>;
    using ButtonBarFactory = std::function<toggleButtonbar::ToggleButtonBarPtr()>;

    static inline const std::string CHILD_VARIANT_BUTTON_BAR = "ButtonBarNavigator_buttonBar";
    static inline const std::string INVALIDATION_FLAG_BUTTON_BAR_FACTORY = "buttonBarNavigatorFactory";
    static toggleButtonbar::ToggleButtonBarPtr defaultButtonBarFactory();

    explicit ButtonBarNavigator(std::shared_ptr<Items> dataProvider = nullptr);
    // Stops following the sections; a navigator dropped without it leaves them nothing to call.
    void dispose() override;

    const std::shared_ptr<Items>& dataProvider() const { return _dataProvider; }
    // Registers the sections and selects the first one (none for an empty or null collection).
    const std::shared_ptr<Items>& setDataProvider(std::shared_ptr<Items> v);

    int selectedIndex() const { return _selectedIndex; }
    // -1 selects nothing; an index outside the sections is ignored and reported.
    int setSelectedIndex(int v);
    int maxSelectedIndex() const { return _dataProvider ? static_cast<int>(_dataProvider->length()) - 1 : -1; }
    const ButtonBarNavigatorItemPtr& selectedItem() const { return _selectedItem; }
    const ButtonBarNavigatorItemPtr& setSelectedItem(const ButtonBarNavigatorItemPtr& v);

    bool swipeEnabled() const { return _swipeEnabled; }
    bool setSwipeEnabled(bool v);
    bool simulateTouch() const { return _simulateTouch; }
    bool setSimulateTouch(bool v);
    const ButtonBarFactory& buttonBarFactory() const { return _buttonBarFactory; }
    // A new factory makes a new bar at the next validation.
    void setButtonBarFactory(ButtonBarFactory v);

    // Styles. Only Top and Bottom are positions; any other makes the next layout throw
    // std::invalid_argument.
    platform::ui::RelativePosition buttonBarPosition() const { return _buttonBarPosition; }
    void setButtonBarPosition(platform::ui::RelativePosition v) {
        setStyleValue("buttonBarPosition", _buttonBarPosition, v, platform::ui::RelativePosition::Bottom);
    }
    const platform::ui::Transition& previousTransition() const { return _previousTransition; }
    void setPreviousTransition(platform::ui::Transition t) {
        setTransitionStyle("previousTransition", _previousTransition, std::move(t));
    }
    const platform::ui::Transition& nextTransition() const { return _nextTransition; }
    void setNextTransition(platform::ui::Transition t) {
        setTransitionStyle("nextTransition", _nextTransition, std::move(t));
    }
    double gap() const { return _gap; }
    void setGap(double v) { setStyleValue("gap", _gap, v); }
    const std::optional<std::string>& customButtonBarVariant() const { return _customButtonBarVariant; }
    void setCustomButtonBarVariant(std::optional<std::string> v) {
        setStyleValue("customButtonBarVariant", _customButtonBarVariant, std::move(v));
    }

    toggleButtonbar::ToggleButtonBarPtr buttonBar() const { return _buttonBar.lock(); }
    const std::shared_ptr<platform::ui::EdgePuller>& previousEdgePuller() const { return _pullers[0]; }
    const std::shared_ptr<platform::ui::EdgePuller>& nextEdgePuller() const { return _pullers[1]; }

    std::optional<platform::ui::StyleContext> styleContext() const override {
        return platform::ui::StyleContext(typeid(ButtonBarNavigator));
    }
    std::string className() const override { return "ButtonBarNavigator"; }

protected:
    void initialize() override;
    void update() override;
    bool measure() override;
    void layoutContent() override;
    platform::display::DisplayObjectPtr getView(const std::string& id) override;
    void disposeView(const std::string& id, const platform::display::DisplayObjectPtr& view) override;

private:
    // 0: the previous section (left edge), 1: the next one (right edge).
    enum Side { Previous = 0, Next = 1 };

    void createButtonBar();
    void refreshSelection();
    void select(int index);
    void syncRegistry();
    void enablePullers();
    void onButtonBarTrigger(platform::runtime::Event& e);
    void onCollectionChange(platform::collections::CollectionEvent& e);
    void onOpening(Side side, platform::runtime::Event& e);
    void onCancel(Side side);
    void onOpen(Side side);
    platform::ui::EffectContextPtr startDragTransition(Side side, const platform::display::DisplayObjectPtr& oldView,
                                                       const platform::display::DisplayObjectPtr& newView);
    void endDragTransition(const std::string& how);
    void watchCollection(bool watch);

    // Made again when the factory or the items change; the old bar goes with its removal.
    platform::display::Handle<toggleButtonbar::ToggleButtonBar> _buttonBar;
    std::array<std::shared_ptr<platform::ui::EdgePuller>, 2> _pullers;
    std::shared_ptr<Items> _dataProvider;
    std::map<std::string, ButtonBarNavigatorItemPtr> _registered;
    int _activeItemIndex = -1;
    int _selectedIndex = -1;
    ButtonBarNavigatorItemPtr _selectedItem;
    bool _swipeEnabled = true;
    bool _simulateTouch = false;
    ButtonBarFactory _buttonBarFactory;
    bool _ignoreSelectionChange = false;
    std::shared_ptr<platform::ui::EventToPositionEffectContext> _dragTransitionContext;
    std::vector<platform::runtime::ListenerToken> _collectionTokens;

    platform::ui::RelativePosition _buttonBarPosition = platform::ui::RelativePosition::Bottom;
    platform::ui::Transition _previousTransition, _nextTransition;
    double _gap = 0;
    std::optional<std::string> _customButtonBarVariant;
};

using ButtonBarNavigatorPtr = std::shared_ptr<ButtonBarNavigator>;

}  // namespace shared::qorxScripts::ui::buttonBarNavigator
