#include "platform/ui/utils/ScreenProbe.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/core/ValidationQueue.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"

namespace platform::ui {

namespace {

using display::DisplayObject;
using display::Point;
using display::Rectangle;
// Keys in the order a person reading the file expects them.
using Json = nlohmann::ordered_json;

// The smallest upright rectangle in stage space around a local rectangle.
Rectangle toStage(const DisplayObject& object, const Rectangle& local) {
    const Point corners[] = {
        object.localToGlobal({local.left(), local.top()}), object.localToGlobal({local.right(), local.top()}),
        object.localToGlobal({local.left(), local.bottom()}), object.localToGlobal({local.right(), local.bottom()})};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const auto& p : corners) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

Rectangle intersection(const Rectangle& a, const Rectangle& b) {
    const double left = std::max(a.left(), b.left()), top = std::max(a.top(), b.top());
    const double right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

// Whether any of the rectangle shows through the clip; a control of no size counts by its place.
bool showsThrough(const Rectangle& bounds, const Rectangle& clip) {
    return bounds.right() >= clip.left() && bounds.left() <= clip.right() && bounds.bottom() >= clip.top() &&
           bounds.top() <= clip.bottom() && clip.width > 0 && clip.height > 0;
}

std::optional<std::string> visibleText(UIControl& control) {
    if (auto* input = dynamic_cast<TextInput*>(&control))
        return input->displayAsPassword() ? ScreenProbe::MASKED_TEXT : input->text();
    if (auto* area = dynamic_cast<TextArea*>(&control)) return area->text();
    if (auto* button = dynamic_cast<Button*>(&control)) return button->text().value_or("");
    if (auto* header = dynamic_cast<Header*>(&control)) return header->text().value_or("");
    if (auto* label = dynamic_cast<Label*>(&control)) {
        // The field holds the text as shown, HTML turned into characters.
        if (label->textField()) return label->textField()->text();
        return label->text().value_or("");
    }
    return std::nullopt;
}

std::optional<bool> selectedState(const UIControl& control) {
    if (const auto* toggle = dynamic_cast<const ToggleButton*>(&control)) return toggle->selected();
    if (const auto* toggle = dynamic_cast<const ToggleSwitch*>(&control)) return toggle->selected();
    return std::nullopt;
}

Json bounds(const Rectangle& r) { return Json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }

class Walker {
public:
    explicit Walker(const display::StagePtr& stage) : focus_(stage->focus()) {}

    // Appends the visible controls at or below `object` to `out`, in display order.
    void walk(const display::DisplayObjectPtr& object, Rectangle clip, Json& out) {
        if (!object->visible() || object->alpha() <= 0) return;
        // Skins draw a control; they are part of its look, not controls a user meets.
        if (dynamic_cast<const ProgrammaticSkin*>(object.get())) return;
        Json* childrenOut = &out;
        Json entry;
        if (auto control = std::dynamic_pointer_cast<UIControl>(object)) {
            const Rectangle box = toStage(*control, {0, 0, control->width(), control->height()});
            if (!showsThrough(box, clip)) return;
            entry = describe(*control, box);
            childrenOut = &entry["children"];
        }
        if (const auto& scroll = object->scrollRect()) clip = intersection(clip, toStage(*object, *scroll));
        if (auto container = std::dynamic_pointer_cast<display::DisplayObjectContainer>(object)) {
            // The raw list: a scroll container's view port and its content are in it as well.
            for (const auto& child : container->children()) walk(child, clip, *childrenOut);
        }
        if (!entry.is_null()) out.push_back(std::move(entry));
    }

private:
    Json describe(UIControl& control, const Rectangle& box) {
        Json entry;
        entry["class"] = control.className();
        entry["variant"] = control.variant() ? Json(*control.variant()) : Json(nullptr);
        if (!control.name().empty()) entry["name"] = control.name();
        if (auto text = visibleText(control)) entry["text"] = *text;
        if (const auto& tip = control.toolTip()) entry["toolTip"] = *tip;
        entry["enabled"] = control.enabled();
        entry["focused"] = focus_ && focus_ == control.stageFocusTarget();
        if (auto selected = selectedState(control)) entry["selected"] = *selected;
        if (PopUpManager::isPopUp(&control)) {
            entry["popUp"] = true;
            entry["modal"] = PopUpManager::isModal(&control);
        }
        entry["bounds"] = bounds(box);
        entry["children"] = Json::array();
        return entry;
    }

    display::InteractiveObjectPtr focus_;
};

}  // namespace

std::string ScreenProbe::describe(const display::StagePtr& stage) {
    ValidationQueue::forStage(*stage)->validateAll();
    const Rectangle window{0, 0, static_cast<double>(stage->stageWidth()), static_cast<double>(stage->stageHeight())};
    Json controls = Json::array();
    Walker walker(stage);
    for (const auto& child : stage->children()) walker.walk(child, window, controls);
    Json doc;
    doc["stage"] =
        Json{{"width", stage->stageWidth()}, {"height", stage->stageHeight()}, {"scale", stage->contentsScaleFactor()}};
    doc["controls"] = std::move(controls);
    return doc.dump(1) + "\n";
}

void ScreenProbe::write(const display::StagePtr& stage, const std::string& path) {
    platform::fs::AtomicFile::replace(path, describe(stage));
}

std::unique_ptr<ScreenProbe> ScreenProbe::fromEnvironment(const display::StagePtr& stage, const std::string& variable) {
    const char* value = std::getenv(variable.c_str());
    if (!value || !*value) return nullptr;
    return std::make_unique<ScreenProbe>(stage, value);
}

ScreenProbe::ScreenProbe(const display::StagePtr& stage, std::string path) : stage_(stage), path_(std::move(path)) {
    auto native = sys::NativeApplication::getInstance();
    native->installUserSignalHandler();
    listener_ =
        native->addEventListener(sys::NativeApplication::USER_SIGNAL, [this](runtime::Event& e) { onUserSignal(e); });
    native_ = native;
}

ScreenProbe::~ScreenProbe() {
    if (auto native = native_.lock()) native->removeEventListener(listener_);
}

void ScreenProbe::onUserSignal(runtime::Event&) {
    auto stage = stage_.lock();
    if (!stage) return;
    try {
        write(stage, path_);
        ++writes_;
    } catch (const platform::fs::IOError& e) {
        // The run goes on; the test that asked waits in vain and says so.
        runtime::diagnosticWarning(std::string("Screen probe not written to ") + path_ + ": " + e.what());
    }
}

}  // namespace platform::ui
