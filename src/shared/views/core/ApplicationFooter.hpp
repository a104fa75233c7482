#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/events/ApplicationFooterEvent.hpp"

namespace shared::views::core {

// The bar along the bottom of the window: the maker's notice in the middle, the version at the
// right end, and left of it a row that any part of the program fills through the global bus
// ("event-set-right-container-item" / "event-remove-right-container-item").
class ApplicationFooter : public platform::ui::LayoutGroup {
public:
    static constexpr double HEIGHT = 24;
    static constexpr double ITEM_GAP = 6;

    ApplicationFooter();

    // The notice for a year, as the footer shows it.
    static std::string noticeText(int year);

    platform::display::Handle<platform::ui::LayoutGroup> rightItemsContainer;
    platform::display::Handle<platform::ui::LayoutGroup> versionContainer;
    platform::ui::LabelPtr lblNotice;
    platform::ui::LabelPtr lblVersion;

    void onRightContainerSetEvent(shared::qorxScripts::events::ApplicationFooterEvent& e);
    void onRightContainerRemoveEvent(shared::qorxScripts::events::ApplicationFooterEvent& e);

    std::string className() const override { return "ApplicationFooter"; }

protected:
    void initialize() override;
    void update() override;

private:
    void placeRightItems();
};

}  // namespace shared::views::core
