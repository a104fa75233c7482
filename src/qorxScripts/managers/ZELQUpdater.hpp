#pragma once

#include <memory>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"
#include "shared/qorxScripts/valueObjects/ZELQFileVO.hpp"

namespace qorxScripts::managers {

class KorvelConnectionManager;

// The keeper of the stored firewall-list files and of the preferences that the connection
// engine reads (pinging off, ping interval, consecutive failures). It and the connection manager
// make each other on first use; whichever is asked for first, exactly one of each exists. Main
// thread only.
class ZELQUpdater : public platform::runtime::EventDispatcher {
    struct Key {};

public:
    static inline const std::string EVENT_COLLECTION_UPDATED = "eventZELQCollectionUpdated";
    static inline const std::string EVENT_COOKIES_LOADED = "eventCookiesLoaded";
    static inline const std::string EVENT_SHOW_LOAD_LIST_LOGIN = "eventShowLoadListLoginView";
    static inline const std::string EVENT_SETTINGS_UPDATED = "event-settings-updated";
    static inline const std::string KEY_COOKIE_ZELQ_BOOKMARK = "zelq-cookie-bookmark-keyword";

    explicit ZELQUpdater(Key);
    ~ZELQUpdater() override;

    static std::shared_ptr<ZELQUpdater> getInstance();
    // Forgets the instance; the connection manager's reset calls it. Tests only.
    static void resetForTests();

    // The current preferences.
    std::shared_ptr<shared::qorxScripts::valueObjects::UpdaterPreferencesVO> updaterPrefVO;
    std::shared_ptr<KorvelConnectionManager> connectionsManager;
    // The stored list file now loaded in the connection manager.
    shared::qorxScripts::valueObjects::ZELQFileVOPtr presentlySelectedZELQTitle;

    // Another list was opened: no stored file is the loaded one any more.
    void clearPresentlySelectedZELQRef();
    // The connection manager's list-loaded event, raised again on the updater.
    void onZELQLoaded(platform::runtime::Event& event);

    std::string className() const override { return "ZELQUpdater"; }
};

}  // namespace qorxScripts::managers
