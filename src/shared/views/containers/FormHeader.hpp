#pragma once

#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"

namespace shared::views::containers {

// A form section's title bar: 60 high, a grey bold title on the left, a thin grey rule below.
class FormHeader : public platform::ui::LayoutGroup {
public:
    explicit FormHeader(std::optional<std::string> title = std::string());

    const std::optional<std::string>& title() const { return _title; }
    void setTitle(std::optional<std::string> v);

    platform::ui::LabelPtr lblTitle;

    std::string className() const override { return "FormHeader"; }

protected:
    void initialize() override;
    void update() override;

private:
    std::optional<std::string> _title;
};

// A scrolling column that stacks a form's parts, centred, 10 apart. `viewContainer` names the
// page's column for the page; the container never touches it.
class FormContainer : public platform::ui::ScrollContainer {
public:
    FormContainer() = default;
    platform::display::Handle<platform::ui::LayoutGroup> viewContainer;
    std::string className() const override { return "FormContainer"; }

protected:
    void initialize() override;
};

}  // namespace shared::views::containers
