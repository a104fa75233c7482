#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Xml.hpp"

namespace shared::qorxScripts::valueObjects {

// One stored firewall-list file as the library of lists knows it. Plain data, no events; an
// Object so that the list updater's collection can hold it.
class ZELQFileVO : public platform::runtime::Object {
public:
    using Date = std::chrono::system_clock::time_point;

    std::optional<std::string> type;
    // As the library screen shows it ("%m / %d / %Y").
    std::optional<std::string> releaseDate;
    std::optional<Date> releaseDateDateField;
    // Milliseconds since 1970-01-01 00:00 UTC, at midnight UTC of the release day.
    double releaseDateEpoch = 0;
    std::optional<std::string> title;
    std::optional<std::string> titleInUI;
    // The parsed list when the record was made from a download; keeps its document alive.
    platform::runtime::XmlRef contentXML;
    bool isDeleteRequires = false;
    std::optional<std::string> filePath;

    bool isCleanRequires() const { return isCleanRequires_; }
    void setIsCleanRequires(bool v) { isCleanRequires_ = v; }
    bool isPresentlyLoaded() const { return isPresentlyLoaded_; }
    void setIsPresentlyLoaded(bool v) { isPresentlyLoaded_ = v; }
    bool isBookmarked() const { return isBookmarked_; }
    void setIsBookmarked(bool v) { isBookmarked_ = v; }

    std::string className() const override { return "ZELQFileVO"; }

private:
    bool isCleanRequires_ = false;
    bool isPresentlyLoaded_ = false;
    bool isBookmarked_ = false;
};

using ZELQFileVOPtr = std::shared_ptr<ZELQFileVO>;

}  // namespace shared::qorxScripts::valueObjects
