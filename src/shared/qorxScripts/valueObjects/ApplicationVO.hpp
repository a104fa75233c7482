#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// One external client application that can be started to reach a host, convertible to and from
// a plain key-value map.
class ApplicationVO {
    using Text = std::optional<std::string>;

public:
    Text itemGUID = std::string();
    Text itemExecutablePath;
    Text itemCommandFormat;
    Text itemType;
    Text itemDownloadPage = std::string();
    Text itemExtraArgs = std::string();
    Text itemDefaultScrSizeArg = std::string();
    Text itemNote;
    Text itemNameOriginal;
    Text itemExecutablePathOriginal;
    Text itemCommandFormatOriginal;
    Text itemTypeOriginal;
    Text itemExtraArgsOriginal = std::string();
    Text itemDefaultScrSizeArgOriginal = std::string();
    bool isItemDefault = false;
    bool isItemVRDPApplication = false;
    bool isItemAppDirectory = false;
    bool isAvailableToVelmora = false;
    bool isItemNeedsForceUpdate = false;
    Text multiReferenceName;

    const Text& getItemDefaultScrSizeArg() const { return itemDefaultScrSizeArg; }

    const Text& itemName() const { return itemName_; }
    void setItemName(Text v);
    // A newly stored path decides validity: any path, the empty one included, is valid; none is not.
    const Text& itemInternalPath() const { return itemInternalPath_; }
    void setItemInternalPath(Text v);
    bool isValid() const { return isValid_; }
    void setIsValid(bool v) { isValid_ = v; }
    bool isAvailableToHost() const { return isAvailableToHost_; }
    void setIsAvailableToHost(bool v) { isAvailableToHost_ = v; }
    bool isDisabled() const { return isDisabled_; }
    void setIsDisabled(bool v) { isDisabled_ = v; }

    // The 23 keys that getNewApplicationVO reads (not itemGUID nor isItemNeedsForceUpdate).
    platform::runtime::Value getAsAnonymousObject() const;
    // A record from a map; each key present (a null included) is taken, the others keep the
    // values of a new record. A null source gives a new record.
    static std::shared_ptr<ApplicationVO> getNewApplicationVO(const platform::runtime::Value& source);

private:
    Text itemName_;
    Text itemInternalPath_;
    bool isValid_ = false;
    bool isAvailableToHost_ = false;
    bool isDisabled_ = false;
};

using ApplicationVOPtr = std::shared_ptr<ApplicationVO>;

}  // namespace shared::qorxScripts::valueObjects
