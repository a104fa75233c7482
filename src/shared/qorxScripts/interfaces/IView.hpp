#pragma once

namespace shared::qorxScripts::interfaces {

// A view that learns when it becomes the active one.
class IView {
public:
    virtual ~IView() = default;
    virtual void onViewActive() = 0;
};

}  // namespace shared::qorxScripts::interfaces
