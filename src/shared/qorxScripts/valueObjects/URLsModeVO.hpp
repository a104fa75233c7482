#pragma once

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// The production and test URL sets of a configuration answer, and their copy into the endpoint
// table. A set is a map from endpoint names to URL texts; null while no answer gave one. Both
// sets are the live shared context's (SharedContext), as the endpoint table is.
class URLsModeVO {
public:
    URLsModeVO() = delete;

    static platform::runtime::Value& prodModeObject();
    static platform::runtime::Value& testModeObject();

    static void setProdModeURLs();
    static void setTestModeURLs();

    // Both sets back to unset in the live part.
    static void initialise();

    // Copies one set: the general endpoints always (a name the set lacks unsets its endpoint; the
    // set's "VMHOSTSDATAURL" feeds VMHOSTSDATAURL_PRODUCTION), the virtual-machine endpoints only
    // when the set carries VMHOSTDETAILSLIST, VELMOR_LIST only when it carries that name.
    static void applyURLSet(const platform::runtime::Value& set);
};

}  // namespace shared::qorxScripts::valueObjects
