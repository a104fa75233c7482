#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"

namespace frontline::view {

// Registers itself with the view locator under its id while its view is on the display list:
// from the view's "added" to its "removed" (events of the view's children are ignored).
class ViewHelper : public platform::runtime::Object {
public:
    // Binds the helper to the view. The helper must be held by a shared_ptr.
    void initialized(std::shared_ptr<platform::runtime::EventDispatcher> view, std::string id);
    // Throws FrontlineError C0005E when another helper holds the id.
    void registerView(platform::runtime::Event& event);
    // Throws FrontlineError C0006E when the id is not registered.
    void unregisterView(platform::runtime::Event& event);

    const std::shared_ptr<platform::runtime::EventDispatcher>& view() const { return view_; }
    const std::string& id() const { return id_; }

    std::string className() const override { return "ViewHelper"; }

private:
    std::shared_ptr<platform::runtime::EventDispatcher> view_;
    std::string id_;
};

}  // namespace frontline::view
