#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shared::qorxScripts::ui::navigator::interfaces {

// One button of the row under a navigator's breadcrumb: its text and what it does.
struct SectionButtonItem {
    std::string label;
    std::function<void()> handler;
};

using SectionButtonItems = std::vector<SectionButtonItem>;

// What every screen on a root navigator offers it.
class INavigatorView {
public:
    virtual ~INavigatorView() = default;
    // The stable identifier the navigator files the screen under.
    virtual std::string viewID() const = 0;
    // The screen's section buttons, or none. Every read gives a new list: the section row appends
    // its Back item to what it receives.
    virtual std::optional<SectionButtonItems> sectionButtons() const = 0;
    // Releases the screen's listeners and children; called when it leaves the stack.
    virtual void dispose() = 0;
};

}  // namespace shared::qorxScripts::ui::navigator::interfaces
