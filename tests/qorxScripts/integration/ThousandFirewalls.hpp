#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Secret.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "sim/testing/SimProcess.hpp"

namespace korvel::testing::thousand {

// The list of a thousand firewalls that the integration test and the engine bench load: most
// accept, and a few of every other kind a firewall can be, one address where nothing listens and
// a few records that are no firewall at all.
inline constexpr const char* USER = "alice";
inline constexpr const char* PASSWORD = "fw-Thousand-7";
inline constexpr int ACCEPTING_RANGE = 930;
inline constexpr int EACH_OTHER_KIND = 10;

inline nlohmann::json account() { return nlohmann::json::array({{{"user", USER}, {"password", PASSWORD}}}); }

// Where the list lives: the accepting firewalls from 127.0.<rangeBlock>.1 on, the others and the
// address where nothing listens in 127.0.<otherBlock>.x. Port 0 lets the sim choose.
struct Blocks {
    int range = 30;
    int other = 40;
    int port = 0;
    std::string nothingListens() const { return "127.0." + std::to_string(other) + ".250"; }
};

inline nlohmann::json scenario(const Blocks& at = {}) {
    nlohmann::json firewalls = nlohmann::json::array();
    int host = 1;
    auto kind = [&](const std::string& prefix, const std::string& mode, int count, nlohmann::json extra = {}) {
        for (int i = 0; i < count; ++i, ++host) {
            nlohmann::json f = {{"id", prefix + std::to_string(i + 1)},
                                {"address", "127.0." + std::to_string(at.other) + "." + std::to_string(host)},
                                {"port", at.port},
                                {"mode", mode},
                                {"accounts", account()}};
            if (!extra.is_null()) f.update(extra);
            firewalls.push_back(f);
        }
    };
    kind("refuse", "refuse", EACH_OTHER_KIND);
    kind("verify", "refuse-verify", EACH_OTHER_KIND);
    kind("silent", "silent", EACH_OTHER_KIND);
    kind("drops", "drop-after-keepalives", EACH_OTHER_KIND, {{"keepAlives", 1}});
    kind("split", "split", EACH_OTHER_KIND);
    kind("closes", "close-after-request", EACH_OTHER_KIND);
    kind("stranger", "wrong-certificate", EACH_OTHER_KIND / 2);
    return {{"firewalls", firewalls},
            {"firewallRange",
             {{"count", ACCEPTING_RANGE},
              {"firstAddress", "127.0." + std::to_string(at.range) + ".1"},
              {"port", at.port},
              {"idPrefix", "fw"},
              {"mode", "accept"},
              {"accounts", account()}}}};
}

// Whether the firewall of this id authorises the list's user.
inline bool accepts(const std::string& id) { return id.rfind("fw", 0) == 0 || id.rfind("split", 0) == 0; }

// The list file: every firewall of the sim, the address where nothing listens and the bad records.
inline std::string writeList(const tools::sim::testing::SimProcess& sim, const std::filesystem::path& path,
                             const Blocks& at = {}) {
    std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr> records;
    auto add = [&records](const std::string& host, int port) {
        auto r = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
        r->hostIP = host;
        r->hostPort = port;
        r->userName = std::string(USER);
        r->userPass = platform::runtime::Secret(PASSWORD);
        r->description = std::string("thousand");
        records.push_back(r);
    };
    for (const auto& [id, endpoint] : sim.firewalls()) add(endpoint.address, endpoint.port);
    add(at.nothingListens(), 9);
    add("10.0.0", 443);
    add("a.b.c.d", 443);
    add("010.0.0.1", 443);
    add("127.0." + std::to_string(at.other) + ".251", 0);
    std::ofstream(path, std::ios::binary) << qorxScripts::managers::ZELQFileFormat::write(records, "thousand.zelq");
    return path.string();
}

}  // namespace korvel::testing::thousand
