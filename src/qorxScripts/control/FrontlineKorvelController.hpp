#pragma once

#include "frontline/control/FrontController.hpp"

namespace qorxScripts::control {

// The application controller: maps the application's log-out to its log-out command.
class FrontlineKorvelController : public frontline::control::FrontController {
public:
    FrontlineKorvelController();
    void initialize();

    std::string className() const override { return "FrontlineKorvelController"; }
};

}  // namespace qorxScripts::control
