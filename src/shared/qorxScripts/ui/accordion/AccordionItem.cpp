/*
 * Builds accordion sections from a function or a ready display object, and finds a section's
 * content when it is first asked for.
 */
#include "shared/qorxScripts/ui/accordion/AccordionItem.hpp"

namespace shared::qorxScripts::ui::accordion {

std::shared_ptr<AccordionItem> AccordionItem::withFunction(ViewFunction function, std::string text) {
    auto item = std::make_shared<AccordionItem>();
    item->viewFunction = std::move(function);
    item->viewText = std::move(text);
    return item;
}

std::shared_ptr<AccordionItem> AccordionItem::withDisplayObject(platform::display::DisplayObjectPtr view,
                                                                std::string text) {
    auto item = std::make_shared<AccordionItem>();
    item->viewInstance = std::move(view);
    item->viewText = std::move(text);
    return item;
}

platform::display::DisplayObjectPtr AccordionItem::getView(const Accordion*) {
    if (viewInstance) return viewInstance;
    // The type goes first; the function is called only when makeOfClass gives null. A null result
    // is not remembered, so the next call tries again.
    viewInstance = makeOfClass();
    if (!viewInstance && viewFunction) viewInstance = viewFunction();
    return viewInstance;
}

}  // namespace shared::qorxScripts::ui::accordion
