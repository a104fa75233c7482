#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools::sim {

// One firewall entry of a list file, with its password still in clear; the writer enciphers it.
struct ZelqEntry {
    std::string host;
    int port = 0;
    std::string bindWith;
    std::string user;
    std::string password;
    std::string desc;
    std::optional<std::string> unid, hostid, room, rack, vm;
};

// Writes a list file in the layout the client's own writer produces (CR LF lines, tab indents,
// CDATA contents), plus the optional location elements that published lists carry.
class ZelqDocument {
public:
    static std::string write(const std::string& title, const std::vector<ZelqEntry>& entries);
};

}  // namespace tools::sim
