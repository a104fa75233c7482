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

struct ProbedControl {
    std::string className;
    std::optional<std::string> variant;
    std::optional<std::string> name;
    std::optional<std::string> text;
    // The tip a pointer resting on it shows; pictures say what they stand for with it.
    std::optional<std::string> toolTip;
    bool enabled = true;
    bool focused = false;
    std::optional<bool> selected;
    bool popUp = false;
    bool modal = false;
    ProbedBounds bounds;
    std::vector<ProbedControl> children;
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
        c.enabled = j.value("enabled", true);
        c.focused = j.value("focused", false);
        if (j.contains("selected")) c.selected = j["selected"].get<bool>();
        c.popUp = j.value("popUp", false);
        c.modal = j.value("modal", false);
        const auto& b = j.at("bounds");
        c.bounds = {b.at("x").get<double>(), b.at("y").get<double>(), b.at("width").get<double>(),
                    b.at("height").get<double>()};
        for (const auto& child : j.value("children", nlohmann::json::array())) c.children.push_back(control(child));
        return c;
    }

    int width_ = 0, height_ = 0;
    std::vector<ProbedControl> controls_;
    std::string text_;
};

}  // namespace korvel::testing
