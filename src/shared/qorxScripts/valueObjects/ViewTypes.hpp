#pragma once

#include <string>

namespace shared::qorxScripts::valueObjects {

// The two view types that the shared screens and managers tell apart.
class ViewTypes {
public:
    ViewTypes() = delete;
    static inline const std::string KORVEL = "Korvel";
    static inline const std::string NATIVE = "Ferrowyn";
};

}  // namespace shared::qorxScripts::valueObjects
