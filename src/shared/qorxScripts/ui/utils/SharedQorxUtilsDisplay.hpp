#pragma once

namespace shared::qorxScripts::ui::utils {

// Gives the utility library's display helpers (SharedQorxUtils::getFormSizedContainer and
// showApplicationBusy) their controls: a form's scroll container and the busy sheet (BusyState)
// laid over a container, filling it.
void installSharedQorxUtilsDisplay();

}  // namespace shared::qorxScripts::ui::utils
