/*
 * Collects a file name and a storage choice and hands them to a listener as an event, leaving the
 * saving to that listener. Submitting checks the name first, then dispatches the event, and closes
 * the window unless the listener prevented the default. A flag set around the dispatch limits the
 * dialog to one accepted submission, and it is cleared only when the listener refuses. Listeners
 * must therefore be attached before the user can submit, and must refuse during the dispatch, not
 * later.
 */
#include "views/popups/PopupSaveListTarget.hpp"

#include "platform/ui/controls/Form.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/Radio.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/validators/Validator.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::popups {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::runtime::ValueMap;
using shared::qorxScripts::events::GeneralEvent;
using shared::themes::SharedTheme;

PopupSaveListTarget::PopupSaveListTarget() {
    setCloseEnabled(true);
    setTitle("Save List");
}

std::shared_ptr<PopupSaveListTarget> PopupSaveListTarget::open(SaveHandler onSave, double width) {
    auto dialog = std::make_shared<PopupSaveListTarget>();
    dialog->setWidth(width);
    // The handler receives only the two values and not the event, so it cannot prevent the default
    // and keep the dialog open. An opener that needs this has to listen for the event itself. An
    // empty handler is tolerated: the submission then just closes the dialog.
    dialog->addEventListener(EVENT_SET_SAVELIST_PREF, [onSave = std::move(onSave)](GeneralEvent& general) {
        if (!general.data().isMap() || !onSave) return;
        const auto& payload = general.data().asMap();
        onSave(payload.at("isAppMaintained").asBool(), payload.at("filename").asString());
    });
    PopUpManager::addPopUp(dialog, nullptr, true, true);
    return dialog;
}

void PopupSaveListTarget::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setPaddingTop(6);
    layout->setPaddingRight(2);
    layout->setPaddingBottom(6);
    layout->setPaddingLeft(10);
    layout->setGap(10);
    setLayout(layout);

    auto form = std::make_shared<Form>();
    form->setLayoutData(VerticalLayoutData::fillHorizontal(60));
    form->addEventListener(ControlEvent::SUBMIT, this, &PopupSaveListTarget::onFormSubmit);
    addChild(form);

    auto nameRow = std::make_shared<LayoutGroup>();
    auto nameLayout = std::make_shared<HorizontalLayout>();
    nameLayout->setVerticalAlign(VerticalAlign::Middle);
    nameRow->setLayout(nameLayout);
    txtFileName = std::make_shared<TextInput>();
    txtFileName->setLayoutData(HorizontalLayoutData::fillHorizontal());
    txtFileName->setRestrict(FILE_NAME_RESTRICT);
    nameRow->addChild(txtFileName);
    auto suffix = std::make_shared<Label>(".zelq");
    suffix->setTextFormat(
        platform::text::TextFormat(SharedTheme::DEFAULT_FONT, SharedTheme::DEFAULT_FONT_SIZE(), 0x666666, true));
    nameRow->addChild(suffix);
    auto nameItem = std::make_shared<FormItem>("File Name", nameRow, true);
    nameItem->setHorizontalAlign(HorizontalAlign::Justify);
    // The form's rows span the form, so that the justified field takes the room beside its suffix.
    nameItem->setLayoutData(VerticalLayoutData::fillHorizontal());
    form->addChild(nameItem);

    rgSaveChoice = std::make_shared<ToggleGroup>();
    // onFormSubmit reads the selected index without a check for "nothing chosen", so the group has
    // to have a selection.
    rgSaveChoice->setRequireSelection(true);
    auto choices = std::make_shared<LayoutGroup>();
    auto choicesLayout = std::make_shared<VerticalLayout>();
    choicesLayout->setGap(8);
    choices->setLayout(choicesLayout);
    // The order carries meaning: onFormSubmit takes index 0 as "kept by the program". Swapping the
    // two texts would reverse the stored choice without any error.
    for (const auto* text : {&TEXT_APP_MAINTAINED, &TEXT_SEPARATE_LOCATION}) {
        auto radio = std::make_shared<Radio>(*text);
        radio->setToggleGroup(rgSaveChoice);
        choices->addChild(radio);
    }
    auto choiceItem = std::make_shared<FormItem>("", choices, false);
    choiceItem->setHorizontalAlign(HorizontalAlign::Justify);
    choiceItem->setLayoutData(VerticalLayoutData::fillHorizontal());
    form->addChild(choiceItem);

    addChild(std::make_shared<shared::qorxScripts::ui::utils::Spacer>(1, 2));
    auto line = std::make_shared<shared::qorxScripts::ui::utils::Line>();
    line->setLayoutData(VerticalLayoutData::fillHorizontal());
    addChild(line);

    btnSubmit = std::make_shared<Button>("Submit");
    btnSubmit->setLayoutData(VerticalLayoutData::fillHorizontal(30));
    btnSubmit->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    addChild(btnSubmit);
    // The button is a child of the window, not of the form, so it has to be tied to the form for a
    // press to raise SUBMIT.
    form->setSubmitButton(btnSubmit);

    addEventListener(Event::CLOSE, this, &PopupSaveListTarget::onCloseWindowEvent);
    TitleWindow::initialize();
}

void PopupSaveListTarget::onFormSubmit(Event&) {
    if (submitted_) return;
    auto validator = std::make_shared<StringValidator>();
    validator->setSource(txtFileName);
    validator->setProperty("text");
    bool empty = false;
    // Held by name: a range over a member of the temporary result would outlive it.
    const auto validation = validator->validate();
    // One error among the results is enough to treat the name as missing.
    for (const auto& result : validation->results) empty = empty || result.isError;
    const std::string name = txtFileName->text();
    using qorxScripts::managers::ZELQUpdater;
    // An error from the validator gives the fixed "name required" text, and listNameError is not
    // asked. Otherwise its answer decides: no value means that the name is accepted.
    auto error =
        empty ? std::optional<std::string>(ZELQUpdater::LIST_NAME_REQUIRED_ERROR) : ZELQUpdater::listNameError(name);
    if (error) {
        Alert::show(*error, "Error!", {"OK"});
        return;
    }
    // Set before the dispatch, so that a second submit arriving while a listener is still at work,
    // for example behind a dialog of its own, raises no second event.
    submitted_ = true;
    ValueMap payload;
    // Index 0 gives true and index 1 gives false. The two keys must match those read in open.
    payload.emplace("isAppMaintained", Value(rgSaveChoice->selectedIndex() == 0));
    payload.emplace("filename", Value(name));
    // The event is held by a shared pointer because its state is read again once the dispatch has
    // returned.
    auto event = std::make_shared<GeneralEvent>(EVENT_SET_SAVELIST_PREF, Value(std::move(payload)), false, true);
    dispatchEvent(event);
    // The listener could not save (and has said why): the name stays for another try.
    if (event->isDefaultPrevented()) {
        submitted_ = false;
        return;
    }
    // submitted_ stays true here, so a late submit on the closing dialog is ignored.
    onCloseWindow();
}

void PopupSaveListTarget::onCloseWindow() { PopUpManager::removePopUp(sharedAs<PopupSaveListTarget>()); }

}  // namespace views::popups
