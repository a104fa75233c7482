#pragma once

#include <string>

namespace shared::qorxScripts::valueObjects {

// The two view types that the shared screens and managers tell apart.
class ViewTypes {
public:
    ViewTypes() = delete;
    static void initialise() {
        KORVEL = "Korvel";
        NATIVE = "Ferrowyn";
    }
    static inline std::string KORVEL;
    static inline std::string NATIVE;
};

}  // namespace shared::qorxScripts::valueObjects
