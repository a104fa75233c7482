#pragma once

#include <optional>

#include "platform/ui/skins/Skins.hpp"

namespace shared::qorxScripts::ui::utils {

// A background that fills its area and draws a line along its top edge, inset by half the
// line's thickness at both ends so that the line stays inside; the fill stops that much short of
// the bottom edge. Fill and line follow the state of the control that shows the skin.
class OverlineSkin : public platform::ui::BaseGraphicsPathSkin {
public:
    explicit OverlineSkin(std::optional<platform::ui::FillStyle> fill = std::nullopt,
                          std::optional<platform::ui::LineStyle> border = std::nullopt)
        : BaseGraphicsPathSkin(std::move(fill), std::move(border)) {}
    std::string className() const override { return "OverlineSkin"; }

protected:
    void draw(double width, double height) override;
    void drawPath(double width, double height, double inset) override;
};

}  // namespace shared::qorxScripts::ui::utils
