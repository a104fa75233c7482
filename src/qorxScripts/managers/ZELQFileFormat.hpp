#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::managers {

// Text that parses as XML but is no list file: it has no root element.
class ZELQFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A firewall list as read from a ZELQ list file, before it replaces anything: the records, with
// their passwords deciphered, and what could not be taken.
struct ZELQList {
    // config/@fileListName; absent without a config element or attribute.
    std::optional<std::string> fileListName;
    std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr> records;
    // Records whose password did not decipher: they hold the text as it came (by record id),
    // which is written back unchanged.
    std::unordered_map<std::int32_t, std::string> undecipherable;
    // Items left out: without a host.
    std::size_t skipped = 0;
};

// A list file whose document is parsed and whose records are made one at a time, so that a long
// list can become records over several frames. The document is parsed whole when the reader is
// made: text that is no list fails there, before anything changes.
class ZELQReader {
public:
    // Throws as ZELQFileFormat::read does.
    explicit ZELQReader(std::string_view text);
    ~ZELQReader();
    ZELQReader(ZELQReader&&) noexcept;
    ZELQReader& operator=(ZELQReader&&) noexcept;

    const std::optional<std::string>& fileListName() const { return fileListName_; }
    // Items of the list, with or without a host.
    std::size_t itemCount() const;
    bool done() const { return position_ >= itemCount(); }
    std::size_t position() const { return position_; }
    // Items whose host and port (the attributes as they stand) the predicate accepts; no record
    // is made and nothing is deciphered.
    std::size_t countItems(const std::function<bool(std::string_view host, std::string_view port)>& accepts) const;
    // The next item's record, its password deciphered; null for an item left out (it counts in
    // `skipped`). A password that does not decipher goes into `undecipherable`.
    shared::qorxScripts::valueObjects::ConnectionVOPtr next(
        std::unordered_map<std::int32_t, std::string>& undecipherable, std::size_t& skipped);

private:
    struct Items;
    std::unique_ptr<Items> items_;
    std::optional<std::string> fileListName_;
    std::size_t position_ = 0;
};

// The ZELQ list file: an XML document with one item per firewall (address, port, client address
// to bind, user, enciphered password, description, and the location labels of published lists).
// The whole document is read before anything else happens, so a file that is not well-formed
// changes nothing; a bad item is left out alone. Nothing of a file's content is ever logged.
class ZELQFileFormat {
public:
    ZELQFileFormat() = delete;

    // Throws platform::runtime::XmlParseError for text that is not well-formed XML, and
    // ZELQFormatError for a document without a root element (binary junk or plain text parse as
    // a fragment without one): neither may empty the loaded list.
    static ZELQList read(std::string_view text);

    // The document as the writer lays it out (CR LF line ends, tab indentation, no line end
    // after the root's end tag). Passwords are enciphered with the record's user name, except
    // those in `undecipherable` whose record still holds the text that came.
    static std::string write(const std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr>& records,
                             const std::string& title,
                             const std::unordered_map<std::int32_t, std::string>& undecipherable = {});

    // The standard XML escapes of an attribute value, and the line-end characters as character
    // references so that they read back as they were.
    static std::string escapeAttribute(std::string_view value);
    // A CDATA section, or escaped text when the value cannot stand in one ("]]>" would end it, a
    // carriage return would read back as a line feed).
    static std::string elementText(std::string_view value);
};

}  // namespace qorxScripts::managers
