// The manual connection form's fields are typed by the user, and its host may also be an address
// from the stored list of used addresses. The input is a mode byte, then host, port, firewall
// name, login and password separated by NUL bytes. Whatever they hold, Connect either hands the
// connection manager a record of a dotted-quad address, a port of 1 to 65535 and a login and
// password that are not blank, or shows one alert and hands over nothing.
#include <arpa/inet.h>
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/Trace.hpp"
#include "fuzz/FuzzScratch.hpp"
#include "platform/display/Stage.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/style/Theme.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "views/components/ManualConnectionView.hpp"

namespace {

using platform::runtime::Value;
using qorxScripts::managers::KorvelConnectionManager;
using views::components::ManualConnectionView;

std::size_t openAlerts(const platform::display::DisplayObjectPtr& root) {
    std::size_t found = std::dynamic_pointer_cast<platform::ui::Alert>(root) ? 1 : 0;
    if (auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(root))
        for (const auto& child : container->children()) found += openAlerts(child);
    return found;
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

bool dottedQuad(const std::string& host) {
    unsigned char address[4];
    return host.find('\0') == std::string::npos && inet_pton(AF_INET, host.c_str(), address) == 1;
}

struct Screen {
    platform::display::StagePtr stage;
    std::shared_ptr<platform::ui::Application> app;
    std::shared_ptr<ManualConnectionView> form;
};

Screen& screen() {
    static Screen made = [] {
        shared::qorxScripts::valueObjects::initialiseStatics();
        qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
        core::logging::Trace::setHook([](const platform::runtime::Value&, core::logging::CallerPosition&) {});
        platform::runtime::FrameLoop::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(
            korvel::fuzz::scratchFolder("korvel-fuzz-manual").string());
        platform::fs::SharedObject::resetForTests();
        qorxScripts::managers::SOController::resetForTests();
        platform::ui::Theme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>());
        Screen s;
        s.stage = platform::display::Stage::create(800, 600);
        s.app = std::make_shared<platform::ui::Application>();
        s.stage->addChild(s.app);
        s.form = std::make_shared<ManualConnectionView>();
        s.form->setSize(800, 600);
        s.app->addChild(s.form);
        s.stage->dispatchFrame();
        return s;
    }();
    return made;
}

// Types the text over the field's whole text, as the keyboard would after selecting all of it.
void type(Screen& s, const std::shared_ptr<platform::ui::UIControl>& control,
          const std::shared_ptr<platform::ui::TextInput>& input, const std::string& text) {
    input->setText("");
    if (auto focus = control->focusManager()) focus->setFocus(control);
    input->selectAll();
    s.stage->handleTextInput(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& s = screen();
    // No frame admits a connect: the firewall a record names is never called.
    qorxScripts::socket::HandshakePacer::resetForTests();
    qorxScripts::socket::HandshakePacer::instance().setLimits({.connectsPerFrame = 0});
    auto manager = KorvelConnectionManager::getInstance();
    manager->setPingDisabled(true);

    if (size == 0) return 0;
    const bool hostFromList = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> fields;
    for (std::size_t start = 0; fields.size() < 5;) {
        const auto end = std::min(input.find('\0', start), input.size());
        fields.emplace_back(start <= input.size() ? input.substr(start, end - start) : std::string_view());
        start = end + 1;
    }
    const auto& [host, port, name, login, password] = std::tie(fields[0], fields[1], fields[2], fields[3], fields[4]);

    auto& form = *s.form;
    form.cmbIP->setSelectedItem(Value());
    if (hostFromList) {
        manager->setUsedIPListsCollection(std::make_shared<KorvelConnectionManager::UsedIPs>(std::vector{host}));
        form.cmbIP->setSelectedItem(Value(host));
    } else {
        type(s, form.cmbIP, form.cmbIP->textInput(), host);
    }
    type(s, form.txtPort, form.txtPort, port);
    type(s, form.txtFirewallName, form.txtFirewallName, name);
    type(s, form.txtUserName, form.txtUserName, login);
    type(s, form.txtPassword, form.txtPassword, password);

    s.stage->dispatchFrame();
    const auto before = form.newConnection();
    const std::size_t listed = manager->connectionAC() ? manager->connectionAC()->source().size() : 0;
    form.btnConnect->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    s.stage->dispatchFrame();
    // Drawn as the window draws every frame: the stage forgets what changed only when it draws.
    s.stage->renderIfNeeded();

    const auto record = form.newConnection();
    const std::size_t nowListed = manager->connectionAC() ? manager->connectionAC()->source().size() : 0;
    if (record != before) {
        if (!record || nowListed != listed + 1) {
            std::fprintf(stderr,
                         "Connect made %s; the list went from %zu to %zu records (host \"%s\", port \"%s\", login "
                         "of %zu bytes, password of %zu bytes, %zu alerts)\n",
                         record ? "a record" : "no record", listed, nowListed, form.hostText().c_str(),
                         form.txtPort->text().c_str(), form.txtUserName->text().size(), form.txtPassword->text().size(),
                         openAlerts(s.stage));
            std::abort();
        }
        if (!dottedQuad(record->hostIP.value_or(""))) std::abort();
        if (record->hostPort < 1 || record->hostPort > 65535) std::abort();
        if (record->hostPort != std::stoi(form.txtPort->text())) std::abort();
        if (blank(record->userName.value_or("")) || blank(std::string(record->userPass.reveal()))) std::abort();
        if (openAlerts(s.stage) != 0) std::abort();
    } else {
        if (nowListed != listed) std::abort();
        if (openAlerts(s.stage) != 1) std::abort();
    }

    platform::ui::PopUpManager::removeAllPopUps();
    manager->reset();
    // The frame loop's own frame, as the program runs one with every stage frame: the old
    // list's sockets are let go of there.
    platform::runtime::FrameLoop::instance().runFrame();
    return 0;
}
