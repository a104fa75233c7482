#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/lines/TextLineRenderer.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/TextField.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/UiTestSupport.hpp"

namespace platform::display {
// Rectangles in test messages as their text, not their bytes.
inline void PrintTo(const Rectangle& r, std::ostream* os) { *os << r.toString(); }
}  // namespace platform::display

namespace korvel::testing {

// Line renderers on a stage with the kit's fixed-advance text engine: every character 10 wide,
// every line 16 high, and each text field keeps its 2-pixel inset. With the fallback theme's
// gutter (6 + 8 around a one-digit number field 14 wide) the gutter is 28 wide, so character i
// of a line's shown text lies at x = 30 + 10 i, y = 2, 10 by 16.
class LineRendererTest : public UiTest {
protected:
    using Renderer = editor::text::lines::TextLineRenderer;
    using RendererPtr = editor::text::lines::TextLineRendererPtr;

    static constexpr double kGutter = 28;
    static constexpr double kTextX = 30;
    static double charX(int i) { return kTextX + 10 * i; }

    // A renderer of line 0 on the stage, set up by `setup`, after one frame.
    RendererPtr show(std::optional<std::string> text, const std::function<void(Renderer&)>& setup = {}) {
        auto r = std::make_shared<Renderer>();
        r->setLineIndex(0);
        r->setText(std::move(text));
        if (setup) setup(*r);
        stage->addChild(r);
        frame();
        return r;
    }

    static std::vector<platform::display::TextFieldPtr> fields(const Renderer& r) {
        std::vector<platform::display::TextFieldPtr> out;
        for (const auto& c : r.children())
            if (auto f = std::dynamic_pointer_cast<platform::display::TextField>(c)) out.push_back(f);
        return out;
    }
    // The line's text field and its line-number field, in the order the renderer made them.
    static platform::display::TextFieldPtr mainField(const Renderer& r) { return fields(r).at(0); }
    static platform::display::TextFieldPtr numberField(const Renderer& r) { return fields(r).at(1); }

    static platform::display::Rectangle boxOf(const platform::display::DisplayObjectPtr& o) {
        return {o->x(), o->y(), o->width(), o->height()};
    }
    static std::optional<platform::ui::FillStyle> fillOf(const platform::display::DisplayObjectPtr& o) {
        auto skin = std::dynamic_pointer_cast<platform::ui::BaseGraphicsPathSkin>(o);
        return skin ? skin->fill() : std::nullopt;
    }
    // The visible children filled with a colour, bottom to top: the highlights of one kind.
    static std::vector<platform::display::Rectangle> boxesOfFill(const Renderer& r, std::uint32_t color) {
        std::vector<platform::display::Rectangle> out;
        for (const auto& c : r.children()) {
            auto f = fillOf(c);
            if (c->visible() && f && f->color == color) out.push_back(boxOf(c));
        }
        return out;
    }
    // The caret: the 2-pixel bar just above the text field.
    static platform::display::DisplayObjectPtr caretOf(const Renderer& r) {
        const auto& kids = r.children();
        for (std::size_t i = 0; i + 1 < kids.size(); ++i)
            if (kids[i] == mainField(r)) return kids[i + 1];
        return nullptr;
    }
};

}  // namespace korvel::testing
