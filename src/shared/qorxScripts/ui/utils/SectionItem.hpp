#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Object.hpp"

namespace shared::qorxScripts::ui::utils {

// What the section records of the navigators and the accordion share: a title, an identifier
// unique among the records of the class in the process, and the three sources of a section's
// view (a new object of a type, a function, one ready view).
template <class Derived>
class SectionItem : public platform::runtime::Object {
public:
    using ViewClass = std::function<std::shared_ptr<platform::runtime::Object>()>;
    using ViewFunction = std::function<platform::display::DisplayObjectPtr()>;

    std::string viewText;
    std::string internalID;
    ViewClass viewClass;
    ViewFunction viewFunction;
    // An owner: made once, kept while another section is shown.
    platform::display::DisplayObjectPtr viewInstance;

    // How many records of the class the process has made; never reset, so identifiers stay unique.
    static inline std::int32_t internalIDCounter = 0;

    // The view is no longer shown; nothing is kept or pooled.
    void returnView(const platform::display::DisplayObjectPtr&) const {}

protected:
    SectionItem() : internalID(std::to_string(internalIDCounter++)) {}

    // Makes a T with no arguments.
    template <class T>
    static ViewClass classOf() {
        return [] { return std::static_pointer_cast<platform::runtime::Object>(std::make_shared<T>()); };
    }
    // A new object of the view type when it is a display object, else null.
    platform::display::DisplayObjectPtr makeOfClass() const {
        return viewClass ? std::dynamic_pointer_cast<platform::display::DisplayObject>(viewClass()) : nullptr;
    }
};

}  // namespace shared::qorxScripts::ui::utils
