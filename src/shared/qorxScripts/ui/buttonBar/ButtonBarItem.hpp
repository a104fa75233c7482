#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"

namespace shared::qorxScripts::ui::buttonBar {

// What one button of a button bar shows: its text and whether it can be pressed. It announces
// no change; the bar copies the values again on request.
class ButtonBarItem : public platform::runtime::Object {
public:
    explicit ButtonBarItem(std::optional<std::string> text = std::nullopt, bool isEnabled = true) {
        setText(std::move(text));
        setIsEnabled(isEnabled);
    }

    const std::optional<std::string>& text() const { return _text; }
    const std::optional<std::string>& setText(std::optional<std::string> v) {
        if (v != _text) _text = std::move(v);
        return _text;
    }
    bool isEnabled() const { return _isEnabled; }
    bool setIsEnabled(bool v) { return _isEnabled = v; }

    std::string className() const override { return "ButtonBarItem"; }

private:
    std::optional<std::string> _text;
    bool _isEnabled = true;
};

using ButtonBarItemPtr = std::shared_ptr<ButtonBarItem>;

}  // namespace shared::qorxScripts::ui::buttonBar
