#include "shared/qorxScripts/whatsnew/views/WhatsNewPopup.hpp"

#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "shared/qorxScripts/whatsnew/MarkdownNotes.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::whatsnew::views {

using namespace platform::ui;

const std::optional<std::string>& WhatsNewPopup::setNotes(std::optional<std::string> v) {
    _notes = std::move(v);
    setInvalid(InvalidationFlag::Data);
    return _notes;
}

void WhatsNewPopup::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER);
    setLayout(std::make_shared<AnchorLayout>());
    scroller = std::make_shared<ScrollContainer>();
    scroller->setLayout(std::make_shared<VerticalLayout>());
    // Ten pixels between the notes and the box the user sees: the rounded box's border (the
    // theme's) lies inside the view's edges and is no part of the margin.
    const double margin = MARGIN + (utils::Mobile::isIPad() ? 10 : 5);
    scroller->setLayoutData(std::make_shared<AnchorLayoutData>(margin, margin, margin, margin));
    scroller->setAutoHideScrollBars(false);
    // The bar takes room beside the notes instead of lying over the ends of their lines.
    scroller->setFixedScrollBars(true);
    addChild(scroller);
    lblWhatsNew = std::make_shared<Label>();
    lblWhatsNew->setWordWrap(true);
    lblWhatsNew->setSelectable(true);
    lblWhatsNew->setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT, 14));
    lblWhatsNew->setLayoutData(VerticalLayoutData::fillHorizontal());
    scroller->addChild(lblWhatsNew);
    NativeLayoutGroup::initialize();
}

void WhatsNewPopup::update() {
    if (isInvalid(InvalidationFlag::Data) && _notes && lblWhatsNew)
        lblWhatsNew->setHtmlText(MarkdownNotes::markdownToHtml(*_notes));
    NativeLayoutGroup::update();
}

void installWhatsNewView() {
    utils::WhatsNewChecker::viewFactory() = [](const utils::WhatsNewChecker::Text& notes) {
        auto view = std::make_shared<WhatsNewPopup>();
        view->setNotes(notes);
        auto descriptor = std::make_shared<ui::navigator::vo::NavigatorViewVO>();
        descriptor->viewTitle = "What's New";
        descriptor->viewWithDisplayObject = view;
        return descriptor;
    };
}

}  // namespace shared::qorxScripts::whatsnew::views
