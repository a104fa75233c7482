#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"

namespace shared::qorxScripts::whatsnew::views {

// The release notes of the running version: Markdown rendered into a word-wrapping, selectable
// label inside a scroll container whose bar always shows. No buttons, no events of its own.
class WhatsNewPopup : public core::NativeLayoutGroup, public ui::navigator::interfaces::INavigatorView {
public:
    static inline const std::string NAMESPACE = "net.halvoric.shared.qorxScripts.whatsnew.views::WhatsNewPopup";
    // Between the notes and each edge of the box they are shown in.
    static constexpr double MARGIN = 10;

    WhatsNewPopup() = default;

    const std::optional<std::string>& notes() const { return _notes; }
    // Rendered at the next validation; null leaves the label as it is.
    const std::optional<std::string>& setNotes(std::optional<std::string> v);

    std::string viewID() const override { return NAMESPACE; }
    std::optional<ui::navigator::interfaces::SectionButtonItems> sectionButtons() const override {
        return std::nullopt;
    }
    // Releases nothing: the view keeps working after it.
    void dispose() override {}

    std::shared_ptr<platform::ui::ScrollContainer> scroller;
    platform::ui::LabelPtr lblWhatsNew;

    std::string className() const override { return "WhatsNewPopup"; }

protected:
    void initialize() override;
    void update() override;

private:
    std::optional<std::string> _notes;
};

using WhatsNewPopupPtr = std::shared_ptr<WhatsNewPopup>;

// Makes the What's New check build its tab from this view: a descriptor titled "What's New"
// holding a view with the notes.
void installWhatsNewView();

}  // namespace shared::qorxScripts::whatsnew::views
