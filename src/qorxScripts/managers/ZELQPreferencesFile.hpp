#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"

namespace qorxScripts::managers {

// "preferences.zelu": the updater's preferences as one element of attributes, laid out exactly
// as earlier versions wrote it (declaration, CR LF line ends, a tab before the element, no line
// end after the root's end tag), so that either version reads the other's file.
class ZELQPreferencesFile {
public:
    using Preferences = shared::qorxScripts::valueObjects::UpdaterPreferencesVO;

    struct ReadResult {
        // False when the document has no root with a preferences element: nothing was applied.
        bool applied = false;
        // Attributes whose value was refused (a number that is not finite or is negative, a date
        // in no accepted form or that does not exist); the record kept its value for them.
        std::vector<std::string> ignored;
    };

    ZELQPreferencesFile() = delete;

    static std::string write(const Preferences& preferences);
    // Reads the text into the record. The whole document is parsed before anything is applied:
    // text that is not well-formed throws platform::runtime::XmlParseError and changes nothing.
    // With nativeViewType a present isPingDisabled always reads as true (the sibling native
    // client cannot ping).
    static ReadResult read(std::string_view text, Preferences& preferences, bool nativeViewType = false);

    // The number form of the file: up to 15 significant digits, no trailing zeros.
    static std::string number(double value);
};

}  // namespace qorxScripts::managers
