#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Stage.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/core/UiContext.hpp"
#include "platform/ui/style/Theme.hpp"
#include "support/VirtualTime.hpp"

namespace platform::runtime {
// Values in test messages as their text.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.toString(); }
}  // namespace platform::runtime

namespace korvel::testing {

// A control with a natural size of its own (what it measures when nobody sizes it), drawn as a
// grey box so that the pointer can hit it.
class Block : public platform::ui::UIControl {
public:
    Block(double w, double h) : w_(w), h_(h) {}
    void setNatural(double w, double h) {
        w_ = w, h_ = h;
        setInvalid(platform::ui::InvalidationFlag::Size);
    }

protected:
    void update() override {
        saveMeasurements(w_, h_);
        graphics().clear();
        graphics().beginFill(0xCCCCCC);
        graphics().drawRect(0, 0, actualWidth(), actualHeight());
    }

private:
    double w_, h_;
};

// 0xAARRGGBB of a device pixel of the stage's last render (colours un-premultiplied).
inline std::uint32_t pixel32(const platform::display::StagePtr& stage, int x, int y) {
    cairo_surface_t* s = stage->surface();
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    std::uint32_t a = v >> 24;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
}

// A colour as eight hex digits, for messages that compare pixels.
inline std::string hexColor(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

// A stage on a virtual clock with a controls kit part of its own: no installed theme, a fresh
// fallback theme, fresh pictures and assets, and the fixed-advance text engine (every character
// 10 wide, every line 16 high), so geometry is exact.
class UiTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        ui_.emplace(platform::ui::UiContext::Options{
            .textLayoutEngine = std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>()});
        stage = platform::display::Stage::create(800, 600);
    }
    void TearDown() override {
        stage.reset();
        VirtualTimeTest::TearDown();
    }
    // One frame of the stage: "enterFrame", then the validation of every waiting control.
    void frame() { stage->dispatchFrame(); }

private:
    // Goes after the stage and the members of derived fixtures.
    std::optional<platform::ui::UiContext> ui_;

protected:
    platform::display::StagePtr stage;
};

}  // namespace korvel::testing
