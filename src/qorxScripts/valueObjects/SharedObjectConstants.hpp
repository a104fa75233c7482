#pragma once

#include <string>

namespace qorxScripts::valueObjects {

// Keys of the product's own store (SOController) besides the list bookmarks.
struct SharedObjectConstants {
    static inline const std::string IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3 = "isCookieCopyProcessedFromKRV2to3";
    static inline const std::string DNS_COOKIE_COPY_MESSAGE = "doNotShowCookieCopyMessage";
};

}  // namespace qorxScripts::valueObjects
