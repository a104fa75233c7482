#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Handle.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/views/renderers/SearchAddOnFilterRenderer.hpp"

namespace shared::views::containers {

// A one-line search bar: "Search", the input, the filter chips drawn over the input's left end,
// and a clear button. Typing raises "search-input-event-search" on the bar, Enter
// "search-input-enter-key-pressed", the clear button "search-input-event-clear-search". Chips
// come and go over the global bus ("search-input-addon-filtration" / "remove-search-input-addon-
// filtration"), one per `type`; closing one raises its `removeEvent` on the bus.
class SearchBarComponentView : public platform::ui::LayoutGroup {
public:
    SearchBarComponentView();

    const std::optional<std::string>& labelSearch() const { return _labelSearch; }
    void setLabelSearch(std::optional<std::string> v) { _labelSearch = std::move(v); }
    // What the user typed; before the bar is built, the text last given.
    std::string text() const;
    void setText(std::optional<std::string> v);
    const std::optional<std::string>& prompt() const { return _prompt; }
    void setPrompt(std::optional<std::string> v);

    void setFocus();
    void updateUIPostFiltration();
    // The chips shown, in order.
    const std::vector<platform::runtime::Value>& chips() const { return chips_; }

    bool showClear = true;
    std::uint32_t searchLabelColour = 0xCCCCCC;
    std::shared_ptr<platform::ui::TextInput> txtSearch;
    platform::ui::ButtonPtr btnClear;
    platform::display::Handle<platform::ui::LayoutGroup> lstFiltration;
    bool isIPad = false;

    void onTextInputChange(platform::runtime::Event&);
    void onEnterKeyPressed(platform::display::KeyboardEvent& e);
    void onClearSearchButtonClicked(platform::runtime::Event&);
    void onAddOnFiltration(shared::qorxScripts::events::SearchInputEvent& e);
    void removeOnAddOnFiltration(shared::qorxScripts::events::SearchInputEvent& e);
    void onConnectionFilterRemove(platform::runtime::Event&);

    std::string className() const override { return "SearchBarComponentView"; }

protected:
    void initialize() override;
    void update() override;

private:
    void raise(const std::string& type, platform::runtime::Value value);
    // Drops the chip of that type; false when there is none.
    bool removeChip(const std::string& type);
    void showChips();
    std::optional<std::string> _labelSearch = "Search";
    std::optional<std::string> _text;
    std::optional<std::string> _prompt;
    std::vector<platform::runtime::Value> chips_;
    std::vector<std::shared_ptr<renderers::SearchAddOnFilterRenderer>> chipRenderers_;
    platform::runtime::TimeoutId paddingDelay_ = 0;
};

}  // namespace shared::views::containers
