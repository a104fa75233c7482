#pragma once

namespace shared::views {

// Hands the headless workflows their views: the busy overlay to GenericCoreControls and the
// update dialog and banner to the update manager. The template application calls it once.
void installSharedViews();

}  // namespace shared::views
