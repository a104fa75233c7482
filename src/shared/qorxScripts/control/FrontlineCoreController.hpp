#pragma once

#include "frontline/control/FrontController.hpp"

namespace shared::qorxScripts::control {

// The core controller: maps the error, request, cancel, sign-in and session events to the shared
// commands. The main class makes one at start-up and keeps it for the run.
class FrontlineCoreController : public frontline::control::FrontController {
public:
    FrontlineCoreController();
    // Registers the table; a second call fails at its first row (C0003E).
    void initialize();

    std::string className() const override { return "FrontlineCoreController"; }
};

}  // namespace shared::qorxScripts::control
