#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleGroup.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"

namespace views::popups {

// "Save List": the user names the list file about to be saved and chooses whether the program
// keeps it in its own storage or the user picks a place. The dialog writes nothing: on a valid
// name it raises EVENT_SET_SAVELIST_PREF on itself, a GeneralEvent whose data is the map
// {"isAppMaintained": bool, "filename": the name as typed, without ".zelq"}, and closes, unless
// a listener prevents the event's default: it could not save and has said why, and the dialog
// stays with the name for another try. A new dialog is made for every save; closing it
// otherwise raises nothing.
//
// A name the list updater would refuse (ZELQUpdater::listNameError: empty once trimmed, "/" or NUL,
// too long) is answered with an "Error!" alert and the dialog stays.
//
// The opener (the firewall list screen) shows one with `open`, or makes one itself, sets its
// width, listens for the event and adds it modal and centred through the pop-up manager.
class PopupSaveListTarget : public shared::feathers::controls::TitleWindow {
public:
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> EVENT_SET_SAVELIST_PREF{
        "setSaveListPreferences"};
    static inline const std::string TEXT_APP_MAINTAINED = "Let System Manage My File Location";
    static inline const std::string TEXT_SEPARATE_LOCATION = "I Want to Save in Separate Location";
    // The characters the name field takes, typed or pasted: the code points from "A" to "z"
    // (the letters and "[\]^_`"), the space, the digits and the hyphen.
    static inline const std::string FILE_NAME_RESTRICT = "A-z 0-9_\\-";
    static constexpr double DEFAULT_WIDTH = 460;

    using SaveHandler = std::function<void(bool isAppMaintained, const std::string& filename)>;

    PopupSaveListTarget();

    // Makes a dialog of that width, calls onSave with the choice once the user submits a valid
    // name, and shows it modal and centred over the application.
    static std::shared_ptr<PopupSaveListTarget> open(SaveHandler onSave, double width = DEFAULT_WIDTH);

    std::shared_ptr<platform::ui::TextInput> txtFileName;
    platform::ui::ToggleGroupPtr rgSaveChoice;
    platform::ui::ButtonPtr btnSubmit;

    void onFormSubmit(platform::runtime::Event&);
    void onCloseWindow();
    void onCloseWindowEvent(platform::runtime::Event&) { onCloseWindow(); }

    std::string className() const override { return "PopupSaveListTarget"; }

protected:
    void initialize() override;

private:
    bool submitted_ = false;
};

}  // namespace views::popups
