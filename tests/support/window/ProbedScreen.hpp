#pragma once

// What the program's screen probe wrote, read back for tests: the visible controls as a tree, and
// queries that find one by class, text, variant or name.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvel::testing {

struct ProbedBounds {
    double x = 0, y = 0, width = 0, height = 0;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

// A text shown in a field of a control: its measured size beside the room the field gives it.
struct ProbedText {
    std::string text;
    double width = 0, height = 0;
    // The field's inner area (without its gutter), window pixels.
    ProbedBounds box;
    bool wordWrap = false;
    bool input = false;
    // Shown cut short behind an ellipsis.
    bool truncated = false;
    // The lines as laid out, for a text of several lines.
    std::vector<std::string> lines;
};

// Which column and row a grid cell shows; `value` is the column's text of the row's record
// (absent for columns that draw their cells without a text).
struct ProbedGridCell {
    int row = -1;
    int column = -1;
    std::optional<std::string> header;
    std::optional<std::string> value;
};

// What a grid row's record gives each column of the grid (absent value: the column draws its
// cells without a text).
struct ProbedGridRow {
    struct Column {
        std::optional<std::string> header;
        std::optional<std::string> value;
    };
    int row = -1;
    std::vector<Column> columns;
};

struct ProbedControl {
    std::string className;
    std::optional<std::string> variant;
    std::optional<std::string> name;
    std::optional<std::string> text;
    // The tip a pointer resting on it shows; pictures say what they stand for with it.
    std::optional<std::string> toolTip;
    // An input's error text (what its callout says while it has the focus).
    std::optional<std::string> error;
    bool enabled = true;
    bool focused = false;
    std::optional<bool> selected;
    bool popUp = false;
    bool modal = false;
    // Pop-ups: the share of their inner area they cover fully when drawn alone (1: opaque).
    std::optional<double> opaque;
    // Lists, grids and trees: how many items their collection holds (a tree's top level).
    std::optional<std::size_t> items;
    std::optional<ProbedGridCell> gridCell;
    std::optional<ProbedGridRow> gridRow;
    ProbedBounds bounds;
    // The part that shows through the scroll areas around it and the window, where less than all.
    std::optional<ProbedBounds> shown;
    std::vector<ProbedControl> children;
    std::vector<ProbedText> texts;

    // What of it a user sees (and can click).
    const ProbedBounds& visibleBounds() const { return shown ? *shown : bounds; }
};

// What holds the stage's focus.
struct ProbedFocus {
    std::string className;
    bool onStage = false;
    // It and everything around it visible (it may be scrolled out of view).
    bool shown = false;
    // Inside what the scroll areas around it and the window let through.
    bool inView = false;
    ProbedBounds bounds;
};

// Every field given must match; an empty query matches every control.
struct ControlQuery {
    std::optional<std::string> className = std::nullopt;
    std::optional<std::string> text = std::nullopt;
    std::optional<std::string> variant = std::nullopt;
    std::optional<std::string> name = std::nullopt;
    std::optional<std::string> toolTip = std::nullopt;
    // The text only has to contain `text`.
    bool textContains = false;

    bool matches(const ProbedControl& c) const {
        if (className && c.className != *className) return false;
        if (variant && c.variant != variant) return false;
        if (name && c.name != name) return false;
        if (toolTip && c.toolTip != toolTip) return false;
        if (text) {
            if (!c.text) return false;
            if (textContains ? c.text->find(*text) == std::string::npos : *c.text != *text) return false;
        }
        return true;
    }
};

class ProbedScreen {
public:
    // Null for text that is not a description the probe writes (a test reports what it read).
    static std::optional<ProbedScreen> parse(const std::string& text) {
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("stage") || !doc.contains("controls") ||
            !doc["controls"].is_array())
            return std::nullopt;
        ProbedScreen screen;
        try {
            screen.width_ = doc["stage"].value("width", 0);
            screen.height_ = doc["stage"].value("height", 0);
            for (const auto& c : doc["controls"]) screen.controls_.push_back(control(c));
            if (doc.contains("focus") && doc["focus"].is_object())
                screen.focus_ = ProbedFocus{doc["focus"].at("class").get<std::string>(),
                                            doc["focus"].value("onStage", false), doc["focus"].value("shown", false),
                                            doc["focus"].value("inView", false), boundsOf(doc["focus"].at("bounds"))};
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
        screen.text_ = text;
        return screen;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    // The top-level controls in display order: the application, then the pop-ups above it.
    const std::vector<ProbedControl>& controls() const { return controls_; }
    // What holds the stage's focus; absent when nothing does (or the file is from an older probe).
    const std::optional<ProbedFocus>& focus() const { return focus_; }
    // The file as it was written.
    const std::string& text() const { return text_; }

    // Every match, depth first in display order.
    std::vector<const ProbedControl*> findAll(const ControlQuery& query) const {
        std::vector<const ProbedControl*> found;
        std::function<void(const ProbedControl&)> visit = [&](const ProbedControl& c) {
            if (query.matches(c)) found.push_back(&c);
            for (const auto& child : c.children) visit(child);
        };
        for (const auto& c : controls_) visit(c);
        return found;
    }
    // The first match, or null.
    const ProbedControl* find(const ControlQuery& query) const {
        auto all = findAll(query);
        return all.empty() ? nullptr : all.front();
    }
    // The top-level pop-ups, in the order they were opened.
    std::vector<const ProbedControl*> popUps() const {
        std::vector<const ProbedControl*> found;
        for (const auto& c : controls_)
            if (c.popUp) found.push_back(&c);
        return found;
    }

private:
    static std::optional<std::string> optionalText(const nlohmann::json& j, const char* key) {
        if (!j.contains(key) || j[key].is_null()) return std::nullopt;
        return j[key].get<std::string>();
    }
    static ProbedControl control(const nlohmann::json& j) {
        ProbedControl c;
        c.className = j.at("class").get<std::string>();
        c.variant = optionalText(j, "variant");
        c.name = optionalText(j, "name");
        c.text = optionalText(j, "text");
        c.toolTip = optionalText(j, "toolTip");
        c.error = optionalText(j, "error");
        c.enabled = j.value("enabled", true);
        c.focused = j.value("focused", false);
        if (j.contains("selected")) c.selected = j["selected"].get<bool>();
        c.popUp = j.value("popUp", false);
        c.modal = j.value("modal", false);
        if (j.contains("opaque")) c.opaque = j["opaque"].get<double>();
        if (j.contains("items")) c.items = j["items"].get<std::size_t>();
        if (j.contains("gridCell")) {
            const auto& g = j["gridCell"];
            c.gridCell = ProbedGridCell{g.value("row", -1), g.value("column", -1), optionalText(g, "header"),
                                        optionalText(g, "value")};
        }
        if (j.contains("gridRow")) {
            const auto& g = j["gridRow"];
            ProbedGridRow row{g.value("row", -1), {}};
            for (const auto& column : g.value("columns", nlohmann::json::array()))
                row.columns.push_back({optionalText(column, "header"), optionalText(column, "value")});
            c.gridRow = std::move(row);
        }
        c.bounds = boundsOf(j.at("bounds"));
        if (j.contains("shown")) c.shown = boundsOf(j["shown"]);
        for (const auto& child : j.value("children", nlohmann::json::array())) c.children.push_back(control(child));
        for (const auto& t : j.value("texts", nlohmann::json::array())) {
            ProbedText text{t.at("text").get<std::string>(), t.at("width").get<double>(),
                            t.at("height").get<double>(),    boundsOf(t.at("box")),
                            t.value("wordWrap", false),      t.value("input", false),
                            t.value("truncated", false),     {}};
            for (const auto& line : t.value("lines", nlohmann::json::array()))
                text.lines.push_back(line.get<std::string>());
            c.texts.push_back(std::move(text));
        }
        return c;
    }
    static ProbedBounds boundsOf(const nlohmann::json& b) {
        return {b.at("x").get<double>(), b.at("y").get<double>(), b.at("width").get<double>(),
                b.at("height").get<double>()};
    }

    int width_ = 0, height_ = 0;
    std::vector<ProbedControl> controls_;
    std::optional<ProbedFocus> focus_;
    std::string text_;
};

}  // namespace korvel::testing
