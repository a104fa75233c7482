#pragma once

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"

namespace views::components {

// One row of the auto-cleaned files window: the file's title, and its date in grey italics at
// the right. The entry is a list-file record (title, release date) or a map with "title" and
// "date"; each shows as its text, a missing one as nothing. A row without an entry keeps its texts.
class ZELQDeletedItemRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    platform::ui::LabelPtr lblTitle;
    platform::ui::LabelPtr lblDate;

    std::string className() const override { return "ZELQDeletedItemRenderer"; }

protected:
    void initialize() override;
    void update() override;
};

}  // namespace views::components
