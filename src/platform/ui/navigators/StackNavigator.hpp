#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/navigators/BaseNavigator.hpp"

namespace platform::ui {

class StackNavigator;

// One screen a stack navigator can show: its ID and how its view is had (one ready-made view, or a
// function or class that makes one each time it is pushed).
class StackItem : public runtime::Object {
public:
    static std::shared_ptr<StackItem> withDisplayObject(std::string id, display::DisplayObjectPtr view);
    static std::shared_ptr<StackItem> withFunction(std::string id, std::function<display::DisplayObjectPtr()> create);
    template <class T>
    static std::shared_ptr<StackItem> withClass(std::string id) {
        return withFunction(std::move(id), [] { return std::make_shared<T>(); });
    }

    const std::string& internalID() const { return internalID_; }
    display::DisplayObjectPtr getView(StackNavigator& navigator);
    void returnView(const display::DisplayObjectPtr& view);
    std::string className() const override { return "StackItem"; }

private:
    std::string internalID_;
    DisplayObjectFactory factory_;
};

using StackItemPtr = std::shared_ptr<StackItem>;

// A history of screens, the top one shown: pushItem shows another screen above the current one
// (with pushTransition), the pops go back down the history (with popTransition), popAll empties
// it. Setting rootItemID starts a new history with that screen, shown at once. Views that leave
// the history are given back to their items. Each push or pop raises "change" at once and
// "transitionComplete" when its transition ends (see BaseNavigator); pushItem with an `inject`
// function calls it with the new view before it shows.
class StackNavigator : public BaseNavigator {
public:
    StackNavigator() = default;

    void addItem(StackItemPtr item);
    // The item, or null when it was not registered.
    StackItemPtr removeItem(const std::string& id);
    StackItemPtr getItem(const std::string& id) const;

    const std::optional<std::string>& rootItemID() const { return rootItemID_; }
    // A new history of this one screen (none: an empty history), shown without a transition.
    void setRootItemID(std::optional<std::string> id);
    // The transition argument of the pushes and pops: absent (std::nullopt, also a bare {}) takes
    // the navigator's style; an empty Transition{} means none at all.
    display::DisplayObjectPtr pushItem(const std::string& id,
                                       std::function<void(const display::DisplayObjectPtr&)> inject = {},
                                       std::optional<Transition> transition = std::nullopt);
    display::DisplayObjectPtr popItem(std::optional<Transition> transition = std::nullopt);
    // Pops `count` screens at once, in one transition (never below the root).
    display::DisplayObjectPtr popMultipleItems(int count, std::optional<Transition> transition = std::nullopt);
    display::DisplayObjectPtr popToRootItem(std::optional<Transition> transition = std::nullopt);
    void popAll(std::optional<Transition> transition = std::nullopt);
    // The screen on top changes to another one, which takes its place in the history.
    display::DisplayObjectPtr replaceItem(const std::string& id, std::optional<Transition> transition = std::nullopt);
    std::size_t stackSize() const { return history_.size(); }
    const std::vector<std::string>& history() const { return history_; }

    // Styles.
    const Transition& pushTransition() const { return pushTransition_; }
    void setPushTransition(Transition t) { setTransitionStyle("pushTransition", pushTransition_, std::move(t)); }
    const Transition& popTransition() const { return popTransition_; }
    void setPopTransition(Transition t) { setTransitionStyle("popTransition", popTransition_, std::move(t)); }

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(StackNavigator)); }
    std::string className() const override { return "StackNavigator"; }

protected:
    display::DisplayObjectPtr getView(const std::string& id) override;
    void disposeView(const std::string& id, const display::DisplayObjectPtr& view) override;

private:
    std::map<std::string, StackItemPtr> items_;
    std::vector<std::string> history_;
    std::optional<std::string> rootItemID_;
    Transition pushTransition_, popTransition_;
    std::function<void(const display::DisplayObjectPtr&)> pendingInject_;
};

using StackNavigatorPtr = std::shared_ptr<StackNavigator>;

}  // namespace platform::ui
