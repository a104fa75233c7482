#include "platform/ui/utils/ScreenProbe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/TextField.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/controls/BaseHierarchicalView.hpp"
#include "platform/ui/controls/BaseListView.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/core/ValidationQueue.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/renderers/GridViewRowRenderer.hpp"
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
    if (auto* item = dynamic_cast<FormItem*>(&control)) return item->text().value_or("");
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

// What a text field shows and how much room it has, for tests that look for clipped texts: the
// measured size of the text beside the field's inner box (the field less its gutter) in window
// pixels; for a wrapped text of several lines, the lines as laid out.
Json describeText(const display::TextField& field) {
    Json entry;
    const bool masked = field.displayAsPassword();
    entry["text"] = masked ? ScreenProbe::MASKED_TEXT : field.text();
    entry["width"] = field.textWidth();
    entry["height"] = field.textHeight();
    constexpr double gutter = text::TextFieldModel::GUTTER;
    const Rectangle own{gutter, gutter, std::max(0.0, field.width() - 2 * gutter),
                        std::max(0.0, field.height() - 2 * gutter)};
    entry["box"] = bounds(toStage(field, own));
    entry["wordWrap"] = field.wordWrap();
    entry["input"] = field.type() == display::TextFieldType::Input;
    if (field.isTruncated()) entry["truncated"] = true;
    if (!masked && field.numLines() > 1) {
        Json lines = Json::array();
        for (int i = 0; i < field.numLines(); ++i) lines.push_back(field.getLineText(i));
        entry["lines"] = std::move(lines);
    }
    return entry;
}

// The share of a pop-up's inner area (a few pixels in from its edges, where rounded corners and
// borders are drawn) that it covers fully when drawn alone onto nothing: 1 for a pop-up with an
// opaque background, far less for one whose content floats over whatever lies below.
double opaqueShare(const UIControl& popUp) {
    constexpr int inset = 4;
    const int width = static_cast<int>(popUp.width()), height = static_cast<int>(popUp.height());
    if (width <= 2 * inset || height <= 2 * inset) return 0;
    display::BitmapData picture(width, height, true, 0x00000000);
    picture.draw(popUp);
    std::size_t covered = 0, all = 0;
    for (int y = inset; y < height - inset; ++y)
        for (int x = inset; x < width - inset; ++x, ++all)
            if ((picture.getPixel32(x, y) >> 24) == 0xFF) ++covered;
    return all ? std::round(1000.0 * double(covered) / double(all)) / 1000.0 : 0;
}

class Walker {
public:
    explicit Walker(const display::StagePtr& stage) : focus_(stage->focus()) {}

    // Appends the visible controls at or below `object` to `out`, in display order; the text
    // fields met on the way go to `texts`, those of the nearest control around them. A control's
    // children and texts are gathered apart and put into its entry last: a pointer into an
    // entry would not survive a key added to it.
    void walk(const display::DisplayObjectPtr& object, Rectangle clip, Json& out, Json* texts = nullptr) {
        if (!object->visible() || object->alpha() <= 0) return;
        // Skins draw a control; they are part of its look, not controls a user meets.
        if (dynamic_cast<const ProgrammaticSkin*>(object.get())) return;
        if (const auto* field = dynamic_cast<const display::TextField*>(object.get())) {
            if (texts && !field->text().empty()) texts->push_back(describeText(*field));
            return;
        }
        Json entry;
        Json ownChildren = Json::array(), ownTexts = Json::array();
        Json* childrenOut = &out;
        if (auto control = std::dynamic_pointer_cast<UIControl>(object)) {
            const Rectangle box = toStage(*control, {0, 0, control->width(), control->height()});
            if (!showsThrough(box, clip)) return;
            entry = describe(*control, box);
            // The part a scroll area or the window lets through, where that is less than all of it
            // (a scroll area's own view port is as big as its content, and clips itself).
            Rectangle shown = intersection(box, clip);
            if (const auto& scroll = object->scrollRect()) shown = intersection(shown, toStage(*object, *scroll));
            if (shown.x != box.x || shown.y != box.y || shown.width != box.width || shown.height != box.height)
                entry["shown"] = bounds(shown);
            if (auto row = std::dynamic_pointer_cast<GridViewRowRenderer>(control))
                if (auto noted = noteCells(*row); !noted.is_null()) entry["gridRow"] = std::move(noted);
            childrenOut = &ownChildren;
            texts = &ownTexts;
        }
        if (const auto& scroll = object->scrollRect()) clip = intersection(clip, toStage(*object, *scroll));
        if (auto container = std::dynamic_pointer_cast<display::DisplayObjectContainer>(object)) {
            // The raw list: a scroll container's view port and its content are in it as well.
            for (const auto& child : container->children()) walk(child, clip, *childrenOut, texts);
        }
        if (entry.is_null()) return;
        entry["children"] = std::move(ownChildren);
        if (!ownTexts.empty()) entry["texts"] = std::move(ownTexts);
        out.push_back(std::move(entry));
    }

private:
    Json describe(UIControl& control, const Rectangle& box) {
        Json entry;
        entry["class"] = control.className();
        entry["variant"] = control.variant() ? Json(*control.variant()) : Json(nullptr);
        if (!control.name().empty()) entry["name"] = control.name();
        if (auto text = visibleText(control)) entry["text"] = *text;
        if (const auto& tip = control.toolTip()) entry["toolTip"] = *tip;
        if (const auto* input = dynamic_cast<const TextInput*>(&control); input && input->errorString())
            entry["error"] = *input->errorString();
        entry["enabled"] = control.enabled();
        entry["focused"] = focus_ && focus_ == control.stageFocusTarget();
        if (auto selected = selectedState(control)) entry["selected"] = *selected;
        if (PopUpManager::isPopUp(&control)) {
            entry["popUp"] = true;
            entry["modal"] = PopUpManager::isModal(&control);
            entry["opaque"] = opaqueShare(control);
        }
        if (auto cell = cells_.find(&control); cell != cells_.end()) entry["gridCell"] = cell->second;
        if (const auto* list = dynamic_cast<const BaseListView*>(&control))
            entry["items"] = list->dataProvider() ? list->dataProvider()->length() : 0;
        if (const auto* tree = dynamic_cast<const BaseHierarchicalView*>(&control))
            entry["items"] = tree->dataProvider() ? tree->dataProvider()->length() : 0;
        entry["bounds"] = bounds(box);
        return entry;
    }

    // What each column of the grid makes of the row's record ("gridRow" on the row: per column its
    // header and, for columns that turn records into text, the text), and which column each of
    // the row's cells shows ("gridCell" on the cell), for tests that check that a row shows what
    // its record holds.
    Json noteCells(const GridViewRowRenderer& row) {
        const auto grid = row.gridViewOwner();
        if (!grid || !grid->dataProvider() || !grid->columns() || row.rowIndex() < 0) return Json(nullptr);
        const auto rowIndex = static_cast<std::size_t>(row.rowIndex());
        if (rowIndex >= grid->dataProvider()->length()) return Json(nullptr);
        Json columns = Json::array();
        for (std::size_t i = 0; i < grid->columns()->length(); ++i) {
            const auto state = grid->cellState(rowIndex, i);
            Json column;
            column["header"] =
                state.column && state.column->headerText() ? Json(*state.column->headerText()) : Json(nullptr);
            if (state.column && state.column->itemToText()) column["value"] = state.text;
            if (const auto cell = i < row.cellCount() ? row.cellAt(i) : nullptr) {
                Json entry = column;
                entry["row"] = row.rowIndex();
                entry["column"] = i;
                cells_[cell.get()] = std::move(entry);
            }
            columns.push_back(std::move(column));
        }
        return Json{{"row", row.rowIndex()}, {"columns", std::move(columns)}};
    }

    display::InteractiveObjectPtr focus_;
    std::map<const display::DisplayObject*, Json> cells_;
};

// What holds the stage's focus: its class, whether it is on the stage and shown (itself and
// everything around it visible: it may still be scrolled out of view), and its box, so that a
// test can tell a focus on a hidden or removed object from one scrolled away, and from none.
Json describeFocus(const display::StagePtr& stage) {
    const auto focus = stage->focus();
    if (!focus) return Json(nullptr);
    const Rectangle box = focus->getBounds(stage.get());
    bool shown = focus->stage() == stage;
    Rectangle clip{0, 0, static_cast<double>(stage->stageWidth()), static_cast<double>(stage->stageHeight())};
    for (const DisplayObject* o = focus.get(); o && shown; o = o->parent().get()) {
        shown = o->visible() && o->alpha() > 0;
        if (const auto& scroll = o->scrollRect(); scroll && o != focus.get())
            clip = intersection(clip, toStage(*o, *scroll));
    }
    Json entry{{"class", focus->className()},
               {"onStage", focus->stage() == stage},
               {"shown", shown},
               {"inView", shown && showsThrough(box, clip)}};
    entry["bounds"] = bounds(box);
    return entry;
}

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
    doc["focus"] = describeFocus(stage);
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
