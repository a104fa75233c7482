/*
 * Turns list-file text into connection records and records back into text. The reader parses the
 * whole document in its constructor and then hands out one item per next() call, moving a position
 * forward; read() drives it to the end and gathers the results. A password that cannot be
 * deciphered stays as ciphertext both in its record and in a map by record id. write() takes that
 * map to put such passwords back untouched, so the map must travel with its records from reading
 * to saving.
 */
#include "qorxScripts/managers/ZELQFileFormat.hpp"

#include <limits>
#include <memory>

#include "core/logging/Logger.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/utils/Encryptions.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace qorxScripts::managers {

using core::logging::Logger;
using shared::qorxScripts::utils::HalvoricAccess;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;

namespace {

constexpr const char* CRLF = "\r\n";

// A port that is missing, unreadable or beyond 32 bits becomes 0, so the item still yields a
// record. Other numbers pass as they are: 70000 stays 70000.
std::int32_t portOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    const auto n = platform::runtime::parseInt(*text);
    if (!n || *n > std::numeric_limits<std::int32_t>::max() || *n < std::numeric_limits<std::int32_t>::min()) return 0;
    return static_cast<std::int32_t>(*n);
}

// An optional attribute: absent is a plain absence here, not a fault of the file to alert about.
std::optional<std::string> optionalAttribute(const HalvoricAccess& element, std::string_view name) {
    return element.has(name) ? element.att(name) : std::nullopt;
}

std::optional<std::string> optionalChild(const HalvoricAccess& item, std::string_view name) {
    return item.hasNode(name) ? std::optional<std::string>(item.node(name).innerData()) : std::nullopt;
}

}  // namespace

struct ZELQReader::Items {
    HalvoricAccess document;
    std::vector<HalvoricAccess> items;
};

ZELQReader::ZELQReader(std::string_view text) : items_(std::make_unique<Items>()) {
    items_->document = HalvoricAccess::parse(text);
    if (!items_->document.hasNode("root")) throw ZELQFormatError("The file holds no list: it has no root element");
    const HalvoricAccess root = items_->document.node("root");
    if (root.hasNode("config")) fileListName_ = optionalAttribute(root.node("config"), "fileListName");
    items_->items = root.node("connections").nodes("item");
}

// The destructor and the moves are defined here because unique_ptr needs the full Items type to
// destroy it, and the header only declares that type.
ZELQReader::~ZELQReader() = default;
ZELQReader::ZELQReader(ZELQReader&&) noexcept = default;
ZELQReader& ZELQReader::operator=(ZELQReader&&) noexcept = default;

// A moved-from reader has no items and counts 0, so done() holds and next() returns null before it
// touches items_.
std::size_t ZELQReader::itemCount() const { return items_ ? items_->items.size() : 0; }

// Goes over the whole list wherever next() stands, and leaves the position alone. Items without a
// host are passed over, as they yield no record in next() either.
std::size_t ZELQReader::countItems(const std::function<bool(std::string_view, std::string_view)>& accepts) const {
    std::size_t count = 0;
    if (!items_) return 0;
    for (const auto& item : items_->items) {
        const auto host = item.x().attribute("host");
        if (!host) continue;
        count += accepts(host.value(), item.x().attribute("port").value()) ? 1 : 0;
    }
    return count;
}

ConnectionVOPtr ZELQReader::next(std::unordered_map<std::int32_t, std::string>& undecipherable, std::size_t& skipped) {
    if (done()) return nullptr;
    // The position moves on before the item is checked, so an item left out is consumed too and a
    // caller's loop cannot stall on it. It also makes the number in the warning below count from
    // 1.
    const HalvoricAccess& item = items_->items[position_++];
    if (!item.has("host")) {
        ++skipped;
        Logger::warning("List file item " + std::to_string(position_) + " left out: it names no host");
        return nullptr;
    }
    auto record = std::make_shared<ConnectionVO>();
    record->hostIP = item.att("host");
    record->hostPort = portOf(optionalAttribute(item, "port"));
    const auto bindWith = optionalAttribute(item, "bindWith");
    // The word "null" becomes an empty string, while a missing attribute stays absent. write()
    // puts that word for an absent address, so one saved as absent is read back as empty.
    record->bindedIP = bindWith == "null" ? std::optional<std::string>(std::string()) : bindWith;
    record->userName = item.node("user").innerData();
    record->description = item.node("desc").innerData();
    const std::string cipher = item.hasNode("pass") ? item.node("pass").innerData() : std::string();
    try {
        // The user name takes part in the deciphering, so it must be set on the record before this
        // call.
        record->userPass = qorxScripts::utils::Encryptions::decryptString(record->userName, cipher);
    } catch (const qorxScripts::utils::DecryptError&) {
        // Kept as it came, so that saving the list does not lose it; the host alone is named.
        Logger::warning("The password for " + record->hostIP.value_or("null") +
                        " cannot be deciphered; it is kept as it is");
        record->userPass = platform::runtime::Secret(cipher);
        undecipherable.emplace(record->id, cipher);
    }
    const auto parts = socket::KorvelSocket::ipStringToBytes(record->hostIP.value_or(""));
    record->ipPart1 = parts[0];
    record->ipPart2 = parts[1];
    record->ipPart3 = parts[2];
    record->ipPart4 = parts[3];
    record->unid = optionalChild(item, "unid");
    record->hostId = optionalChild(item, "hostid");
    record->room = optionalChild(item, "room");
    record->rack = optionalChild(item, "rack");
    record->vm = optionalChild(item, "vm");
    return record;
}

ZELQList ZELQFileFormat::read(std::string_view text) {
    ZELQReader reader(text);
    ZELQList list;
    list.fileListName = reader.fileListName();
    // The loop must test done(), not the returned pointer: null also stands for an item left out
    // in the middle. Three items whose second has no host give two records and a skipped count of
    // 1.
    while (!reader.done()) {
        if (auto record = reader.next(list.undecipherable, list.skipped)) list.records.push_back(std::move(record));
    }
    return list;
}

// Each character is looked at once, so the ampersands of inserted escapes are not escaped again: a
// < gives &lt; and not &amp;lt;.
std::string ZELQFileFormat::escapeAttribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ZELQFileFormat::elementText(std::string_view value) {
    // With either of the two present the whole value is escaped instead: a]]>b becomes a]]&gt;b.
    // Quotes, tabs and line feeds need no escape in element text, unlike in an attribute.
    if (value.find("]]>") == std::string_view::npos && value.find('\r') == std::string_view::npos) {
        return "<![CDATA[" + std::string(value) + "]]>";
    }
    std::string out;
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ZELQFileFormat::write(const std::vector<ConnectionVOPtr>& records, const std::string& title,
                                  const std::unordered_map<std::int32_t, std::string>& undecipherable) {
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += CRLF;
    out += "<root>";
    out += CRLF;
    out += "\t<config fileListName=\"" + escapeAttribute(title) + "\"/>";
    out += CRLF;
    out += "\t<connections>";
    out += CRLF;
    for (const auto& record : records) {
        if (!record) continue;
        std::string pass;
        auto raw = undecipherable.find(record->id);
        // The kept ciphertext is written only while the record still holds exactly that text. Once
        // the user has entered another password the two differ, and the new one is enciphered;
        // enciphering the old text again would wrap it twice.
        if (raw != undecipherable.end() && record->userPass.reveal() == raw->second) {
            pass = raw->second;
        } else {
            pass = qorxScripts::utils::Encryptions::encryptString(record->userName, record->userPass);
        }
        out += "\t\t<item host=\"" + escapeAttribute(record->hostIP.value_or("null")) + "\" port=\"" +
               std::to_string(record->hostPort) + "\" bindWith=\"" +
               escapeAttribute(record->bindedIP.value_or("null")) + "\">";
        out += CRLF;
        // An absent user name or description is written as an empty element, just like an empty
        // one, so the file does not tell the two apart.
        out += "\t\t\t<user>" + elementText(record->userName.value_or("")) + "</user>";
        out += CRLF;
        out += "\t\t\t<pass>" + elementText(pass) + "</pass>";
        out += CRLF;
        out += "\t\t\t<desc>" + elementText(record->description.value_or("")) + "</desc>";
        out += CRLF;
        out += "\t\t</item>";
        out += CRLF;
    }
    out += "\t</connections>";
    out += CRLF;
    out += "</root>";
    return out;
}

}  // namespace qorxScripts::managers
