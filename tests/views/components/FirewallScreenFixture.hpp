/*
 * Puts the firewall list screen on a test stage with a live connection engine behind it and a
 * retriever that the test answers by hand. SetUp builds the engine, then the application context,
 * then takes the manager; a test adds rows with record and calls open, which creates the screen.
 * The helpers that go through screen (showList, selectView, chooseStateFilter) need open first,
 * since screen is null until then, while record and shownHosts need just the manager. Time moves
 * when a test advances the clock, so settle or showList has to run before results are read.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppContext.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/ShellUiTest.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/interfaces/IKorvelConnectionRetriever.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "support/EngineParts.hpp"
#include "support/TempDir.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"
#include "views/components/FirewallListsView.hpp"

namespace korvel::testing {

// A retriever that answers when the story says so.
class ScriptedRetriever : public shared::qorxScripts::interfaces::IKorvelConnectionRetriever {
public:
    // Keeps the request pending: neither callback runs until the test invokes onSuccess or
    // onError. A second call replaces both callbacks, so just the latest request can be answered,
    // while urls keeps the earlier ones too.
    void retrieve(const std::string& url, std::function<void()> success,
                  std::function<void(const std::string&)> error) override {
        urls.push_back(url);
        onSuccess = std::move(success);
        onError = std::move(error);
    }
    // The function is dropped, so this retriever never reports a connection through it.
    void setNativeConnectionDictionaryUpdateFunction(
        std::function<void(const shared::qorxScripts::valueObjects::ConnectionVOPtr&)>) override {}
    std::vector<std::string> urls;
    // Empty until retrieve has run; calling it earlier throws std::bad_function_call.
    std::function<void()> onSuccess;
    std::function<void(const std::string&)> onError;
};

// The firewall list screen as the first screen of a navigator on the headless stage, with the
// connection engine behind it on the virtual clock (the pinger on an in-memory network).
class FirewallScreenTest : public ShellUiTest {
protected:
    using ConnectionVO = shared::qorxScripts::valueObjects::ConnectionVO;
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using FirewallListsView = views::components::FirewallListsView;
    using Manager = qorxScripts::managers::KorvelConnectionManager;

    void SetUp() override {
        ShellUiTest::SetUp();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        // Emplaced here and not built with the fixture, so that the base SetUp and the statics
        // reset come first.
        engine_.emplace(storage.path(), icmp);
        application_.emplace();
        manager = Manager::getInstance();
        // No public-address check reaches out: the stories raise the checker's events themselves.
        qorxScripts::managers::ZELQUpdater::getInstance()->updaterPrefVO->setDefaultIPCheckInterval(0);
        // The product theme gives the screen its column layout; the text stays fixed-advance.
        shared::themes::korvel::KorvelTheme::initializeTheme();
        // open gives the navigator component this same size, so the three calls have to change
        // together.
        stage->setSize(1128, 700);
        app->setSize(1128, 700);
    }

    // Takes things down from the screen inwards, while the stage and engine still exist. The null
    // checks let it run after a test that never called open.
    void TearDown() override {
        if (screen && !screen->isDisposed()) screen->dispose();
        screen.reset();
        // Dropping the pointer alone would leave the component a child of the stage.
        if (component) stage->removeChild(component);
        component.reset();
        application_.reset();
        // Ends the engine while its parts still exist; they are destroyed two lines later, after
        // the manager pointer is released.
        engine_->endEngine();
        manager.reset();
        engine_.reset();
        shared::themes::korvel::KorvelTheme::resetForTests();
        ShellUiTest::TearDown();
    }

    // A record of the loaded list; nothing listens at its address.
    ConnectionVOPtr record(const std::string& host, int port = 1, const std::string& unid = "",
                           const std::string& user = "admin", const std::string& description = "") {
        auto r = std::make_shared<ConnectionVO>();
        r->hostIP = host;
        r->hostPort = port;
        r->unid = unid;
        r->userName = user;
        r->description = description;
        // Goes straight into the manager's collection, so it leaves no entry in the retriever's
        // urls.
        manager->connectionAC()->add(r);
        return r;
    }

    // The screen opened as the root of a navigator, built and validated.
    void open(bool signedIn = false) {
        // Set before the screen is constructed, and written on each open, so the default false
        // also clears a value left from before.
        shared::qorxScripts::valueObjects::ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = signedIn;
        component = std::make_shared<shared::qorxScripts::ui::navigator::RootNavigatorComponent>();
        component->setSize(1128, 700);
        stage->addChild(component);
        frame();
        screen = std::make_shared<FirewallListsView>();
        // Assigned before the push, so that a request made while the view is built already reaches
        // the scripted retriever.
        screen->connnectionRetriever = retriever;
        auto descriptor = std::make_shared<shared::qorxScripts::ui::navigator::vo::NavigatorViewVO>();
        descriptor->viewTitle = std::string("Firewalls /Home");
        descriptor->viewWithDisplayObject = screen;
        descriptor->setViewID(FirewallListsView::NAMESPACE);
        // Runs after the title, screen and view ID are filled in, so a test can override them.
        if (beforePush) beforePush(*descriptor);
        component->rootController()->push(descriptor);
        settle();
    }
    // Lets transitions and layouts finish without reaching the screen's own delays.
    void settle() {
        // Three steps of 40 move the clock by 120 in total; the frame after each step lays out
        // what that step changed before the next begins.
        for (int i = 0; i < 3; ++i) {
            advance(40);
            frame();
        }
    }
    // Rebinds the grid at once (what the screen's delayed steps do).
    void showList() {
        screen->refreshFirewallsList();
        frame();
    }
    // Reads the manager's collection, not the grid's cells. A record without a host yields an
    // empty string, so positions still match the collection.
    std::vector<std::string> shownHosts() const {
        std::vector<std::string> hosts;
        auto list = manager->connectionAC();
        for (std::size_t i = 0; i < list->length(); ++i) hosts.push_back(list->get(i)->hostIP.value_or(""));
        return hosts;
    }
    void selectView(const std::string& type) {
        // The index is looked up by type, so tests don't depend on the order of the entries.
        auto items = views::components::FirewallsShowByTypes::getList();
        screen->ddlFilterTypes->setSelectedIndex(items->indexOf(type));
    }
    void chooseStateFilter(const std::string& state) {
        shared::qorxScripts::events::GeneralEvent e(FirewallListsView::EVENT_CONNECTION_FILTRATION_CHANGE,
                                                    platform::runtime::Value(state));
        // Calls the handler directly, so the filter has been handled by the time this returns,
        // with no event dispatch involved.
        screen->onConnectionFilterChange(e);
    }

    TempDir storage;
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    std::shared_ptr<Manager> manager;
    std::shared_ptr<ScriptedRetriever> retriever = std::make_shared<ScriptedRetriever>();
    std::shared_ptr<shared::qorxScripts::ui::navigator::RootNavigatorComponent> component;
    std::shared_ptr<FirewallListsView> screen;
    // Optional hook; it has to be set before open to have an effect.
    std::function<void(shared::qorxScripts::ui::navigator::vo::NavigatorViewVO&)> beforePush;

private:
    std::optional<EngineParts> engine_;
    std::optional<app::AppContext> application_;
};

}  // namespace korvel::testing
