#pragma once

// A thousand firewalls in the real window, for the window test and its benchmark: the thousand-
// firewall scenario with a web account whose own list holds every firewall of it, the sign-in
// that loads that list, the screen's parts both read (the counter and the search field), the keys
// that type into the search field and erase it again, and the spread of the answer times.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qorxScripts/integration/ThousandFirewalls.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/window/FirewallScreen.hpp"
#include "support/window/WindowDriver.hpp"

namespace korvel::testing::thousandWindow {

inline constexpr const char* WEB_USER = "thousand@korvel.example";
inline constexpr const char* WEB_PASSWORD = "thousand-web-Pass-4";
inline constexpr const char* PUBLIC_ADDRESS = "203.0.113.90";

// Every firewall of the scenario, named by id in the account's own list (each with the list's
// user and password, the firewall's first account). The list file's extra records (an address
// where nothing listens, records that are no firewall) have no id, so the own list holds 995.
inline nlohmann::json scenario(const thousand::Blocks& at) {
    auto s = thousand::scenario(at);
    nlohmann::json own = nlohmann::json::array();
    for (const auto& f : s["firewalls"]) own.push_back(f["id"]);
    const std::string prefix = s["firewallRange"]["idPrefix"];
    for (int i = 1; i <= s["firewallRange"]["count"].get<int>(); ++i) own.push_back(prefix + std::to_string(i));
    s["accounts"] = nlohmann::json::array({{{"user", WEB_USER}, {"password", WEB_PASSWORD}, {"firewalls", own}}});
    s["publicIp"] = {{"addresses", {PUBLIC_ADDRESS}}, {"callsPerAddress", 100000}};
    return s;
}

// The firewalls the first attempt authorises: those that accept the list's user, and those that
// answer as accepting and drop the connection only after a keep-alive (the first comes 25 s or
// more after the sign-in).
inline bool authorisedAtFirst(const std::string& id) { return thousand::accepts(id) || id.rfind("drops", 0) == 0; }

// The ids among `ids` whose authentication the sim's record does not show answered with status 0
// and verify with code 0 (one pass over the record of a thousand firewalls).
inline std::vector<std::string> notAuthorised(const std::vector<nlohmann::json>& records,
                                              const std::vector<std::string>& ids) {
    std::set<std::string> status0, code0;
    for (const auto& r : records) {
        if (r.value("kind", "") != "rmc1" || !r.contains("answer") || !r["answer"].is_object()) continue;
        const int command = r.value("command", 0);
        if (command == 400 && r["answer"].value("status", -1) == 0) status0.insert(r.value("firewall", ""));
        if (command == 401 && r["answer"].value("code", -1) == 0) code0.insert(r.value("firewall", ""));
    }
    std::vector<std::string> missing;
    for (const auto& id : ids)
        if (!status0.count(id) || !code0.count(id)) missing.push_back(id);
    return missing;
}

// What the screen should count: every firewall of the sim listed, those authorised at first
// connected in the end.
struct Expected {
    std::vector<std::string> accepting;
    std::size_t total = 0;
    std::string listed() const { return "/" + std::to_string(total); }
    std::string allConnected() const { return "Connected: " + std::to_string(accepting.size()) + listed(); }
};
inline Expected expected(const tools::sim::testing::SimProcess& sim) {
    Expected e;
    for (const auto& [id, endpoint] : sim.firewalls()) {
        ++e.total;
        if (authorisedAtFirst(id)) e.accepting.push_back(id);
    }
    return e;
}

// The counter as the firewall screen shows it.
using korvel::testing::counterText;

// The text input of the firewall screen's search bar, or null.
inline const ProbedControl* searchField(const ProbedScreen& s) {
    for (const auto* bar : s.findAll({.className = "SearchBarComponentView"})) {
        std::vector<const ProbedControl*> stack{bar};
        while (!stack.empty()) {
            const auto* c = stack.back();
            stack.pop_back();
            if (c->className == "TextInput") return c;
            for (const auto& child : c->children) stack.push_back(&child);
        }
    }
    return nullptr;
}

// The list on the screen (its counter naming every firewall) with the search field.
inline std::optional<ProbedScreen> waitForList(WindowDriver& driver, const Expected& e) {
    return driver.waitFor(
        [&](const ProbedScreen& s) {
            const auto counter = counterText(s);
            return counter.size() > e.listed().size() && counter.ends_with(e.listed()) && searchField(s);
        },
        std::chrono::seconds(60));
}

// Clicks the search field and waits until it has the focus. Empty when it has; otherwise why not.
inline std::string focusSearchField(WindowDriver& driver, const ProbedScreen& shown) {
    const auto* field = searchField(shown);
    if (!field) return "no search field";
    if (!driver.click(*field)) return "xdotool could not click the search field";
    const auto focused = driver.waitFor([](const ProbedScreen& s) {
        const auto* f = searchField(s);
        return f && f->focused;
    });
    return focused ? "" : "the search field never took the focus\n" + driver.lastScreenText();
}

// One key press and what the field holds after it.
struct KeyStep {
    std::string key;  // xdotool's name
    std::string fieldText;
};

// Typing the text character by character, then erasing it with BackSpace.
inline std::vector<KeyStep> typeAndErase(const std::string& text) {
    std::vector<KeyStep> steps;
    for (std::size_t i = 0; i < text.size(); ++i)
        steps.push_back({text[i] == '.' ? "period" : std::string(1, text[i]), text.substr(0, i + 1)});
    for (std::size_t i = text.size(); i-- > 0;) steps.push_back({"BackSpace", text.substr(0, i)});
    return steps;
}

// Presses the step's key (with no pause of xdotool's own) and times it until the search field
// holds what it should then; `counter` gets the counter as the same probe showed it, and
// `keyTool`, when given, how long xdotool itself took.
inline std::optional<std::chrono::microseconds> answerTime(WindowDriver& driver, const KeyStep& step,
                                                           std::string& counter,
                                                           std::chrono::microseconds* keyTool = nullptr) {
    return driver.answerTime(
        [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool sent = driver.key(step.key, std::chrono::milliseconds(0));
            if (keyTool)
                *keyTool =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            return sent;
        },
        [&](const ProbedScreen& s) {
            const auto* field = searchField(s);
            if (!field || field->text != step.fieldText) return false;
            counter = counterText(s);
            return true;
        });
}

// Starts the program with the account in its launch arguments and presses Login. Empty when it
// was pressed; otherwise what went wrong.
inline std::string signIn(WindowDriver& driver) {
    if (!driver.launch({std::string("-customer=") + WEB_USER, std::string("-usepass=") + WEB_PASSWORD}))
        return "the program did not start: " + driver.run().output() + driver.lastScreenText();
    const auto login = driver.waitForControl({.className = "Button", .text = "Login"}, std::chrono::seconds(30));
    if (!login) return "no Login button\n" + driver.lastScreenText();
    driver.screenshot("thousand-0-login.png");
    if (!driver.click(*login)) return "xdotool could not click Login";
    return {};
}

// Median, 90th percentile (nearest rank) and maximum of a set of figures.
struct Spread {
    double median = 0, p90 = 0, max = 0;
};
inline Spread spread(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const auto rank = [&](double share) {
        const auto n = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
        return values[std::clamp<std::size_t>(n, 1, values.size()) - 1];
    };
    return {rank(0.5), rank(0.9), values.back()};
}

}  // namespace korvel::testing::thousandWindow
