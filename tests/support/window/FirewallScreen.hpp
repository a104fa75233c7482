#pragma once

// What the window tests read off the firewall list screen.

#include <cmath>
#include <string>

#include "support/window/ProbedScreen.hpp"

namespace korvel::testing {

// The counter's text ("Connected: 3/5"), or empty while it is not shown.
inline std::string counterText(const ProbedScreen& s) {
    const auto* counter = s.find({.className = "Label", .text = "Connected:", .textContains = true});
    return counter && counter->text ? *counter->text : "";
}

// The value beside one of the ping counters' captions ("Reachable:", "Packet Loss:",
// "Unreachable:") without its blanks and bullet: "4"; empty while it is not shown.
inline std::string pingCounterValue(const ProbedScreen& s, const std::string& caption) {
    for (const auto* row : s.findAll({})) {
        for (std::size_t i = 0; i + 1 < row->children.size(); ++i) {
            if (row->children[i].className != "Label" || row->children[i].text != caption) continue;
            std::string value;
            for (char c : row->children[i + 1].text.value_or(""))
                if (c >= '0' && c <= '9') value += c;
            return value;
        }
    }
    return "";
}

// The first control matching the query drawn on the same grid row as the address (the row's
// cells share its vertical band).
inline const ProbedControl* onRowOf(const ProbedScreen& s, const std::string& address, const ControlQuery& query) {
    const auto* label = s.find({.className = "Label", .text = address});
    if (!label) return nullptr;
    for (const auto* c : s.findAll(query))
        if (std::abs(c->bounds.centreY() - label->bounds.centreY()) < label->bounds.height) return c;
    return nullptr;
}

}  // namespace korvel::testing
