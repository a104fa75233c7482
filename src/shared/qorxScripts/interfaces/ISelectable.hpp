#pragma once

namespace shared::qorxScripts::interfaces {

// A row item whose check box shows and keeps its selection.
class ISelectable {
public:
    virtual ~ISelectable() = default;
    virtual bool isSelected() const = 0;
    virtual void setIsSelected(bool v) = 0;
};

}  // namespace shared::qorxScripts::interfaces
