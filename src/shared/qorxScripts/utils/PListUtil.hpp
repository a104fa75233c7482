#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "shared/qorxScripts/utils/PList.hpp"

namespace shared::qorxScripts::utils {

// Reads property lists: XML ones directly; any other format (binary) is converted to XML with
// plistutil, the path passed as an argument of its own and never through a shell.
//
// Values kept: string, true and false (inside a dictionary only), dict and array; element names
// are compared in lower case; integer, real, date and data are left out.
class PListUtil {
public:
    PListUtil() = delete;

    // The parsed list; absent when nothing exists at the path or neither the direct read nor the
    // converter gives a property list.
    static PListPtr readFromFile(const std::string& path);
    // The list in the XML text; absent when the text is not well-formed XML. Never throws. A
    // document without a plist element carrying a version gives an empty list.
    static PListPtr parse(std::string_view text);

    static Dict _parseDict(const pugi::xml_node& element);
    static platform::runtime::ValueList _parseArray(const pugi::xml_node& element);

    // How long the converter may run.
    static constexpr double kConverterTimeoutMs = 10'000;
};

}  // namespace shared::qorxScripts::utils
