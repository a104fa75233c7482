#pragma once

#include <memory>

#include "frontline/commands/ICommand.hpp"
#include "shared/omniTracer/OmniTracer.hpp"

namespace qorxScripts::commands {

// The application's log-out, run inside the dispatch of "USER_LOGOUT_KORVEL": every request still
// running ends in its error callback ("Service cancelled."), the shared service forgets the
// server's session cookies, the firewall side disconnects, the signed-in flag and the debug text
// are cleared, the firewall records kept for the native view are dropped, and the contact keeps
// neither e-mail nor password. Nothing is sent to the server.
class PreLogoutKorvelCommand : public platform::runtime::Object, public frontline::commands::ICommand {
public:
    PreLogoutKorvelCommand();
    void execute(const std::shared_ptr<frontline::control::FrontlineEvent>& event) override;

    std::shared_ptr<shared::omniTracer::OmniTracer> omniTracer;

    std::string className() const override { return "PreLogoutKorvelCommand"; }
};

}  // namespace qorxScripts::commands
