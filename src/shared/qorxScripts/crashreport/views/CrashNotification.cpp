/*
 * Builds the crash notice and switches its report preview on and off. The owner sets
 * crashLogFilePath and crashLogExists before initialize runs, since the message, the buttons and
 * the preview link are chosen there once. Submitting and previewing both go through
 * initializeReport and so share one report object. showReview and hideReview work as a pair over
 * isReportShowing, reviewContainer and windowOriginalHeight.
 */
#include "shared/qorxScripts/crashreport/views/CrashNotification.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"

namespace shared::qorxScripts::crashreport::views {

using namespace platform::ui;
using platform::text::TextFormat;

namespace {

std::shared_ptr<RectangleSkin> filled(std::uint32_t color) {
    return std::make_shared<RectangleSkin>(FillStyle::solidColor(color));
}

// The search resumes behind the inserted value, so a value that itself contains the placeholder is
// not expanded again. With a match at 10 and a value of four characters, the next search starts at
// 14. The placeholder must not be empty, since an empty one matches at every position and the loop
// would not end.
std::string replaced(std::string text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace

CrashNotification::CrashNotification()
    : messageWithCrashLog(
          "Application crashed during the previous session. Please contact $companyName Support for further "
          "assistance. Optionally you may open the crash log file generated in the previous session."),
      messageWithoutCrashLog(
          "Application crashed during the previous launch. Please contact $companyName Support for further "
          "assistance."),
      defaultFont("_sans") {}

std::string CrashNotification::messageText() const {
    const auto& company = platform::sys::ApplicationInfo::metadata().get("company");
    // A missing company entry becomes an empty string, so the user does not see the raw
    // placeholder.
    return replaced(crashLogExists ? messageWithCrashLog : messageWithoutCrashLog, "$companyName",
                    company.isNull() ? std::string() : company.toString());
}

void CrashNotification::initialize() {
    // hideReview sets this same width again, so the two numbers have to change together.
    setWidth(600);
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setVerticalAlign(VerticalAlign::Top);
    layout->setGap(12);
    layout->setPaddingBottom(20);
    setLayout(layout);
    setBackgroundSkin(filled(0xF8F8F8));

    auto message = std::make_shared<LayoutGroup>();
    message->setLayoutData(VerticalLayoutData::fillHorizontal());
    auto row = std::make_shared<HorizontalLayout>();
    row->setVerticalAlign(VerticalAlign::Middle);
    row->setGap(20);
    row->setPaddingTop(30);
    row->setPaddingLeft(30);
    row->setPaddingRight(30);
    message->setLayout(row);
    auto icon = std::make_shared<AssetLoader>(WARNING_ICON);
    icon->setSize(62, 55);
    message->addChild(icon);
    lblMessage = std::make_shared<Label>(messageText());
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(TextFormat(defaultFont, 16, 0x292929));
    // The label takes the width that the icon, gap and paddings leave, 600 - 30 - 62 - 20 - 30 =
    // 458 in a row 600 wide, and word wrap breaks the message to fit it.
    lblMessage->setLayoutData(HorizontalLayoutData::fillHorizontal());
    message->addChild(lblMessage);
    addChild(message);
    messageContainer = message;

    auto bottom = std::make_shared<LayoutGroup>();
    bottom->setLayoutData(VerticalLayoutData::fillHorizontal());
    auto bottomLayout = std::make_shared<HorizontalLayout>();
    // The padding, icon and gap above add up to 30 + 62 + 20 = 112, so 114 puts the buttons
    // roughly under the message text.
    bottomLayout->setPaddingLeft(114);
    bottom->setLayout(bottomLayout);
    auto inner = std::make_shared<LayoutGroup>();
    inner->setLayoutData(HorizontalLayoutData::fillHorizontal());
    inner->setLayout(std::make_shared<VerticalLayout>());
    auto separator = std::make_shared<LayoutGroup>();
    separator->setHeight(1);
    separator->setLayoutData(VerticalLayoutData::fillHorizontal(96));
    separator->setBackgroundSkin(filled(0xCCCCCC));
    inner->addChild(separator);
    auto buttons = std::make_shared<LayoutGroup>();
    buttons->setLayoutData(VerticalLayoutData::fillHorizontal());
    auto buttonLayout = std::make_shared<HorizontalLayout>();
    buttonLayout->setGap(10);
    buttonLayout->setPaddingTop(12);
    buttonLayout->setVerticalAlign(VerticalAlign::Bottom);
    buttons->setLayout(buttonLayout);
    // Without a crash log btnSubmit and lblReview stay unset, so code that uses them must first
    // know that a log exists.
    if (crashLogExists) {
        btnSubmit = std::make_shared<Button>("Submit Crash Report");
        btnSubmit->addEventListener(ControlEvent::TRIGGER, this, &CrashNotification::onSubmit);
        buttons->addChild(btnSubmit);
    }
    btnClose = std::make_shared<Button>(crashLogExists ? "Do Not Submit" : "Continue");
    btnClose->addEventListener(ControlEvent::TRIGGER, this, &CrashNotification::onCloseEvent);
    buttons->addChild(btnClose);
    // The same flag is tested a second time because children are laid out in the order they are
    // added: submit, close, then the link.
    if (crashLogExists) {
        lblReview = std::make_shared<Label>("Preview Report");
        lblReview->setTextFormat(TextFormat(defaultFont, 13, 0x000000, std::nullopt, std::nullopt, true));
        lblReview->setButtonMode(true);
        lblReview->setUseHandCursor(true);
        // With mouse children off, a click on the label's inner text counts as a click on the
        // label itself.
        lblReview->setMouseChildren(false);
        lblReview->addEventListener(platform::display::MouseEvent::CLICK, this, &CrashNotification::onReview);
        buttons->addChild(lblReview);
    }
    inner->addChild(buttons);
    bottom->addChild(inner);
    addChild(bottom);

    // The base class runs last and so finds the width, layout, skin and children in place.
    TitleWindow::initialize();
}

void CrashNotification::initializeReport() {
    // Made on first use and then kept, so a preview followed by a submit works on the same report.
    // A change of crashLogFilePath after that has no effect on it.
    if (!_crashReport) _crashReport = std::make_shared<CrashReport>(crashLogFilePath);
}

void CrashNotification::onSubmit(platform::runtime::Event&) {
    // The report is made before the event goes out, so a listener finds crashReport() set even if
    // the user never opened the preview.
    initializeReport();
    dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_SUBMIT_REPORT, false, false));
}

void CrashNotification::onCloseEvent(platform::runtime::Event&) {
    dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_CLOSE, false, false));
}

void CrashNotification::onReview(platform::runtime::Event&) {
    if (isReportShowing) hideReview();
    else showReview();
}

// Needs initializeReport to have run, because the text is read from _crashReport; showReview sees
// to that. It also replaces reviewPreview, which therefore belongs to the newest panel.
std::shared_ptr<ScrollContainer> CrashNotification::reviewReportContainer() {
    auto panel = std::make_shared<ScrollContainer>();
    auto layout = std::make_shared<VerticalLayout>();
    layout->setPaddingTop(10);
    layout->setPaddingBottom(10);
    layout->setPaddingLeft(98);
    panel->setLayout(layout);
    panel->setBackgroundSkin(filled(0xF8F8F8));
    auto caption = std::make_shared<Label>("Preview Report Before Submission");
    caption->setLayoutData(VerticalLayoutData::fillHorizontal());
    panel->addChild(caption);
    reviewPreview = ICrashReportPreview::create(_crashReport->getReportInText());
    auto control = reviewPreview->control();
    control->setLayoutData(VerticalLayoutData::fill());
    panel->addChild(control);
    return panel;
}

void CrashNotification::showReview() {
    initializeReport();
    // The panel shown before is dropped: each preview shows the report's text afresh.
    if (reviewContainer) removeChild(reviewContainer);
    reviewContainer = reviewReportContainer();
    reviewContainer->setLayoutData(VerticalLayoutData::fill(95, 100));
    addChild(reviewContainer);
    isReportShowing = true;
    // Read before setSize overwrites it, so that hideReview can bring the height back: a notice
    // 210 high opens to 700 by 600 and returns to 600 by 210. onReview calls showReview only while
    // the preview is hidden; a second call in a row would store the enlarged height.
    windowOriginalHeight = height();
    setSize(700, 600);
    // The layout is brought up to date at once, so that the centring below works with the new
    // size.
    validateNow();
    lblReview->setText("Hide Report");
    reviewContainer->setVisible(true);
    reviewContainer->setIncludeInLayout(true);
    if (auto self = sharedAs<platform::display::DisplayObject>(); self && PopUpManager::isPopUp(this))
        PopUpManager::centerPopUp(self);
}

// The panel is made invisible and left out of the layout but stays a child of the window until the
// next showReview removes it.
void CrashNotification::hideReview() {
    if (reviewContainer) {
        reviewContainer->setVisible(false);
        reviewContainer->setIncludeInLayout(false);
    }
    lblReview->setText("Preview Report");
    isReportShowing = false;
    setSize(600, windowOriginalHeight);
    validateNow();
}

}  // namespace shared::qorxScripts::crashreport::views
