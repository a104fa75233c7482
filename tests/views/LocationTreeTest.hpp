/*
 * Gives tree tests a connection manager, its collection and a tree view over them. A test fills
 * the collection through add() and then calls showTree(), which sorts and counts what is there and
 * binds the result to the view, so records belong in the collection before that call.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/fs/File.hpp"
#include "platform/fs/SharedObject.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/valueObjects/ConnectionCollection.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/views/ViewsTest.hpp"
#include "support/EngineParts.hpp"
#include "support/TempDir.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"
#include "views/components/ZELQTreeListView.hpp"

namespace korvel::testing {

// The location tree on the headless stage over the engine's own connection collection: a fresh
// storage folder, the pinger on an in-memory network without threads, and records without
// addresses, so that nothing leaves the process.
class LocationTreeTest : public ViewsTest {
protected:
    using ConnectionVO = shared::qorxScripts::valueObjects::ConnectionVO;
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using Manager = qorxScripts::managers::KorvelConnectionManager;

    // The manager is fetched last, once the statics are reset and the engine stands on the fresh
    // folder and the fake network.
    void SetUp() override {
        ViewsTest::SetUp();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        engine_.emplace(storage.path(), icmp);
        manager = Manager::getInstance();
        collection = manager->connectionAC();
    }
    // Lets go of the view, the collection and the manager before the engine ends. Member order
    // would not do this: engine_ is declared last, so it would be destroyed first.
    void TearDown() override {
        tree.reset();
        collection.reset();
        manager.reset();
        engine_.reset();
        ViewsTest::TearDown();
    }

    // Describes one record by its place in the tree. Giving just the unid "a" yields room 1, rack
    // A, host H1 and the vm name "vm-a".
    struct Fw {
        std::string unid;
        std::string room = "1";
        std::string rack = "A";
        std::string host = "H1";
        std::function<void(ConnectionVO&)> state = {};
    };
    ConnectionVOPtr add(const Fw& fw) {
        auto r = std::make_shared<ConnectionVO>();
        r->unid = fw.unid;
        r->room = fw.room;
        r->rack = fw.rack;
        r->hostId = fw.host;
        r->vm = "vm-" + fw.unid;
        // Runs after the defaults and before the record is added, so it can override any field and
        // the collection first meets the record in its final state.
        if (fw.state) fw.state(*r);
        collection->add(r);
        return r;
    }

    // The tree as the screen shows it: on the stage, bound, counted and opened.
    void showTree(double width = 520, double height = 720) {
        collection->sortTreeCollection();
        collection->enableTreeUpdate = true;
        collection->updateConnectedValueInTreeView(nullptr);
        tree = std::make_shared<views::components::ZELQTreeListView>();
        tree->setWidth(width);
        tree->setHeight(height);
        app->addChild(tree);
        frame();
        tree->treeZELQ->setDataProvider(collection->treeCollection);
        tree->expandAllTreeZELQ();
        frame();
    }

    TempDir storage;
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    std::shared_ptr<Manager> manager;
    qorxScripts::valueObjects::ConnectionCollectionPtr collection;
    std::shared_ptr<views::components::ZELQTreeListView> tree;

private:
    // Optional, so that SetUp and TearDown choose the moment it starts and ends.
    std::optional<EngineParts> engine_;
};

}  // namespace korvel::testing
