#pragma once

#include <cstdint>

#include "platform/ui/controls/LayoutGroup.hpp"

namespace shared::qorxScripts::ui::utils {

// A rule: a filled rectangle of one colour. Its thickness is its height; its length is what its
// creator or layout gives it.
class Line : public platform::ui::LayoutGroup {
public:
    explicit Line(std::uint32_t color = 0xCCCCCC, int height = 1);

    std::uint32_t lineColor() const { return _lineColor; }
    // A new colour shows at the next validation.
    std::uint32_t setLineColor(std::uint32_t v);

    std::string className() const override { return "Line"; }

protected:
    void initialize() override;
    void update() override;

private:
    void showColor();
    std::uint32_t _lineColor;
};

}  // namespace shared::qorxScripts::ui::utils
