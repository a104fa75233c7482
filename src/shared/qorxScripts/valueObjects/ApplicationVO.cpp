/*
 * Moves an application record to and from a key-value map. Reading starts from a new record and
 * overwrites just the fields whose key the map holds, while writing puts each of those fields out
 * under the same key. Name, internal path and the state flags go through setters, because they are
 * private and because storing a path also sets validity.
 */
#include "shared/qorxScripts/valueObjects/ApplicationVO.hpp"

#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

using platform::runtime::Value;

void ApplicationVO::setItemName(Text v) {
    if (v != itemName_) itemName_ = std::move(v);
}

// Validity is recomputed only when the path differs from the stored one. A record marked invalid
// by hand therefore stays invalid if the same path is stored again, and storing an absent path on
// a new record changes nothing.
void ApplicationVO::setItemInternalPath(Text v) {
    if (v == itemInternalPath_) return;
    itemInternalPath_ = std::move(v);
    setIsValid(itemInternalPath_.has_value());
}

// The key names must match those in getNewApplicationVO letter for letter; a key spelled
// differently on one side is skipped there without an error, and the field falls back to its start
// value.
Value ApplicationVO::getAsAnonymousObject() const {
    return Value::map({
        {"itemName", Value(itemName())},
        {"itemExecutablePath", Value(itemExecutablePath)},
        {"itemCommandFormat", Value(itemCommandFormat)},
        {"itemType", Value(itemType)},
        {"itemDownloadPage", Value(itemDownloadPage)},
        {"itemExtraArgs", Value(itemExtraArgs)},
        {"itemDefaultScrSizeArg", Value(itemDefaultScrSizeArg)},
        {"itemNote", Value(itemNote)},
        {"isItemDefault", isItemDefault},
        {"isItemVRDPApplication", isItemVRDPApplication},
        {"isItemAppDirectory", isItemAppDirectory},
        {"itemInternalPath", Value(itemInternalPath())},
        {"isValid", isValid()},
        {"isDisabled", isDisabled()},
        {"isAvailableToHost", isAvailableToHost()},
        {"isAvailableToVelmora", isAvailableToVelmora},
        {"itemNameOriginal", Value(itemNameOriginal)},
        {"itemExecutablePathOriginal", Value(itemExecutablePathOriginal)},
        {"itemCommandFormatOriginal", Value(itemCommandFormatOriginal)},
        {"itemTypeOriginal", Value(itemTypeOriginal)},
        {"itemExtraArgsOriginal", Value(itemExtraArgsOriginal)},
        {"itemDefaultScrSizeArgOriginal", Value(itemDefaultScrSizeArgOriginal)},
        {"multiReferenceName", Value(multiReferenceName)},
    });
}

std::shared_ptr<ApplicationVO> ApplicationVO::getNewApplicationVO(const Value& source) {
    auto app = std::make_shared<ApplicationVO>();
    // A key holding null is not the same as a missing key: itemExtraArgs starts as an empty text,
    // stays so when the key is missing and becomes absent when the key holds null.
    auto text = [&source](const char* key, Text& field) {
        if (source.has(key)) field = source.get(key).toOptionalString();
    };
    // The flag is bound by reference, so this works for public bool members; the private ones need
    // their setters below.
    auto flag = [&source](const char* key, bool& field) {
        if (source.has(key)) field = switchValue(source.get(key));
    };
    if (source.has("itemName")) app->setItemName(source.get("itemName").toOptionalString());
    text("itemExecutablePath", app->itemExecutablePath);
    text("itemCommandFormat", app->itemCommandFormat);
    text("itemType", app->itemType);
    text("itemDownloadPage", app->itemDownloadPage);
    text("itemExtraArgs", app->itemExtraArgs);
    text("itemDefaultScrSizeArg", app->itemDefaultScrSizeArg);
    text("itemNote", app->itemNote);
    flag("isItemDefault", app->isItemDefault);
    flag("isItemVRDPApplication", app->isItemVRDPApplication);
    flag("isItemAppDirectory", app->isItemAppDirectory);
    // Storing a path here marks the record valid, even when the map has no isValid key.
    if (source.has("itemInternalPath")) app->setItemInternalPath(source.get("itemInternalPath").toOptionalString());
    // After the path, so that an explicit validity wins over the one the path gave.
    if (source.has("isValid")) app->setIsValid(switchValue(source.get("isValid")));
    if (source.has("isDisabled")) app->setIsDisabled(switchValue(source.get("isDisabled")));
    if (source.has("isAvailableToHost")) app->setIsAvailableToHost(switchValue(source.get("isAvailableToHost")));
    flag("isAvailableToVelmora", app->isAvailableToVelmora);
    text("itemNameOriginal", app->itemNameOriginal);
    text("itemExecutablePathOriginal", app->itemExecutablePathOriginal);
    text("itemCommandFormatOriginal", app->itemCommandFormatOriginal);
    text("itemTypeOriginal", app->itemTypeOriginal);
    text("itemExtraArgsOriginal", app->itemExtraArgsOriginal);
    text("itemDefaultScrSizeArgOriginal", app->itemDefaultScrSizeArgOriginal);
    text("multiReferenceName", app->multiReferenceName);
    return app;
}

}  // namespace shared::qorxScripts::valueObjects
