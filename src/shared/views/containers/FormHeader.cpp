/*
 * Builds two parts of a form page: a title bar whose text reaches its label through update(), and
 * a scrolling column that only sets up its own layout.
 */
#include "shared/views/containers/FormHeader.hpp"

#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::containers {

using namespace platform::ui;

FormHeader::FormHeader(std::optional<std::string> title) { setTitle(std::move(title)); }

void FormHeader::setTitle(std::optional<std::string> v) {
    // An equal title causes no new validation. The first call comes from the constructor, before
    // the label exists, so the text is only stored here and update() hands it over once
    // initialize() has made the label.
    if (v == _title) return;
    _title = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void FormHeader::initialize() {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    setLayout(layout);
    setHeight(60);
    setBackgroundSkin(std::make_shared<UnderlineSkin>(std::nullopt, LineStyle::solidColor(1, 0xCCCCCC)));
    lblTitle = std::make_shared<Label>();
    lblTitle->setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT, 15, 0x666666, true));
    lblTitle->setWordWrap(true);
    // Takes 90 percent of the width; a longer title wraps within it.
    lblTitle->setLayoutData(HorizontalLayoutData::fillHorizontal(90));
    addChild(lblTitle);
    LayoutGroup::initialize();
}

void FormHeader::update() {
    if (isInvalid(InvalidationFlag::Data) && lblTitle) lblTitle->setText(_title);
    LayoutGroup::update();
}

void FormContainer::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(10);
    setLayout(layout);
    ScrollContainer::initialize();
}

}  // namespace shared::views::containers
