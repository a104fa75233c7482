#pragma once

#include <memory>
#include <string>

#include "shared/qorxScripts/ui/utils/SectionItem.hpp"

namespace shared::qorxScripts::ui::accordion {

class Accordion;

// One section of an accordion: its title and its content, made (from a type or a function) the
// first time the section opens and kept from then on.
class AccordionItem : public utils::SectionItem<AccordionItem> {
public:
    AccordionItem() = default;

    template <class T>
    static std::shared_ptr<AccordionItem> withClass(std::string text) {
        auto item = std::make_shared<AccordionItem>();
        item->viewClass = classOf<T>();
        item->viewText = std::move(text);
        return item;
    }
    static std::shared_ptr<AccordionItem> withFunction(ViewFunction function, std::string text);
    static std::shared_ptr<AccordionItem> withDisplayObject(platform::display::DisplayObjectPtr view, std::string text);

    // The content: the one made or given before, else a new one of the type (when it is a display
    // object), else the function's; kept in viewInstance.
    platform::display::DisplayObjectPtr getView(const Accordion* accordion);

    std::string className() const override { return "AccordionItem"; }
};

using AccordionItemPtr = std::shared_ptr<AccordionItem>;

}  // namespace shared::qorxScripts::ui::accordion
