#pragma once

namespace shared::qorxScripts::ui::accordion::interfaces {

// Section content that learns its section's position each time the section opens.
class IAccordionView {
public:
    virtual ~IAccordionView() = default;
    virtual int index() const = 0;
    virtual void setIndex(int v) = 0;
};

}  // namespace shared::qorxScripts::ui::accordion::interfaces
