// The Load List screen's rules without a stage: the presenter alone on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/VirtualTime.hpp"
#include "views/components/ZELQListPresenter.hpp"

namespace {

using shared::qorxScripts::valueObjects::ZELQFileVO;
using views::components::ZELQListPresenter;
using views::components::ZELQSortType;
using RetrieveRequest = ZELQListPresenter::RetrieveRequest;
using SwitchState = ZELQListPresenter::SwitchState;

// Both titles get the same value, so a test does not depend on which one the presenter reads.
// Passing std::nullopt makes a file without a title.
std::shared_ptr<ZELQFileVO> file(std::optional<std::string> title, bool favourite = false) {
    auto record = std::make_shared<ZELQFileVO>();
    record->title = title;
    record->titleInUI = title;
    record->setIsBookmarked(favourite);
    return record;
}

// The hooks record the virtual time of each call instead of doing work, so one comparison checks
// both how often a hook ran and when.
class ZELQListPresenterTest : public korvel::testing::VirtualTimeTest {
protected:
    // The hooks capture the fixture, so the presenter must not outlive it. The unique_ptr lets a
    // test destroy the presenter while its delays are still running.
    std::unique_ptr<ZELQListPresenter> make() {
        return std::make_unique<ZELQListPresenter>(ZELQListPresenter::Hooks{
            .listFolder = [this] { listed.push_back(now()); },
            .showCollection = [this] { shown.push_back(now()); },
        });
    }
    std::vector<double> listed, shown;
};

TEST_F(ZELQListPresenterTest, TheSearchNarrowsByTheStoredTitle) {
    struct Case {
        const char* text;
        std::vector<bool> kept;  // of Alpha, Beta, (no title)
    };
    // The text is used as a pattern: "^b" matches at the start of a title and keeps Beta alone,
    // while "A" also finds the last letter of Beta. Any text that is not empty drops the file
    // without a title.
    const Case cases[] = {
        // No filter at all, so that a title-less file shows too.
        {"", {true, true, true}},
        {"alp", {true, false, false}},
        {"^b", {false, true, false}},
        // Case does not matter.
        {"A", {true, true, false}},
    };
    const std::vector<std::shared_ptr<ZELQFileVO>> files{file("Alpha"), file("Beta"), file(std::nullopt)};
    for (const auto& c : cases) {
        const auto filter = ZELQListPresenter::searchFilter(c.text);
        std::vector<bool> kept;
        // An empty filter means that everything stays, so it has to be tested before it is called.
        for (const auto& f : files) kept.push_back(!filter || filter(f));
        EXPECT_EQ(kept, c.kept) << c.text;
    }
}

TEST_F(ZELQListPresenterTest, SortingRemembersTheOrderAndAppliesItToTheCollection) {
    ZELQListPresenter presenter({});
    // The starting order is neither alphabetical nor favourites first, so each sort has to move
    // something.
    ZELQListPresenter::Collection files(
        std::vector<std::shared_ptr<ZELQFileVO>>{file("Beta"), file("Zulu", true), file("Alpha")});
    presenter.applySort(ZELQSortType::Bookmarked, nullptr);
    EXPECT_EQ(presenter.currentSort, ZELQSortType::Bookmarked) << "remembered with no collection yet";
    // Favourites come first and the rest follow by title: Zulu, Alpha, Beta. The normal order
    // below ignores the favourite and puts Zulu last.
    presenter.applySort(ZELQSortType::Bookmarked, &files);
    EXPECT_EQ(files.get(0)->title, "Zulu");
    EXPECT_EQ(files.get(1)->title, "Alpha");
    presenter.applySort(ZELQSortType::Normal, &files);
    EXPECT_EQ(presenter.currentSort, ZELQSortType::Normal);
    EXPECT_EQ(files.get(0)->title, "Alpha");
    EXPECT_EQ(files.get(2)->title, "Zulu");
}

TEST_F(ZELQListPresenterTest, AFavouriteAnywhereTicksFavourites) {
    struct Case {
        std::vector<bool> favourites;
        bool expected;
    };
    const Case cases[] = {{{}, false}, {{false, false}, false}, {{false, true}, true}, {{true}, true}};
    for (const auto& c : cases) {
        ZELQListPresenter::Collection files;
        for (bool favourite : c.favourites) files.add(file("x", favourite));
        EXPECT_EQ(ZELQListPresenter::hasBookmarked(files), c.expected) << c.favourites.size() << " files";
    }
}

TEST_F(ZELQListPresenterTest, TheRetrievalSwitchWaitsForASavedLogin) {
    const std::string base = ZELQListPresenter::TEXT_CB_RETRIEVE_AUTO;
    struct Case {
        const char* story;
        bool hasSavedLogin, selected;
        RetrieveRequest request;
        bool saveAuthentication;
        SwitchState afterLogin;
    };
    // The second member of SwitchState is a command to the switch: true or false sets it, and an
    // empty value leaves it as it is. When the login is not kept, the label stays without the user
    // name, although a name was passed in.
    const Case cases[] = {
        {"on without a login: asked for, and on once one is saved",
         false,
         true,
         RetrieveRequest::AskForLogin,
         true,
         {base + " (me@example.org)", true}},
        {"asked for, but the login is not kept: off", false, true, RetrieveRequest::AskForLogin, false, {base, false}},
        {"off without a login is passed on",
         false,
         false,
         RetrieveRequest::Tell,
         true,
         {base + " (me@example.org)", std::nullopt}},
        {"with a saved login it is passed on",
         true,
         true,
         RetrieveRequest::Tell,
         true,
         {base + " (me@example.org)", std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // A new presenter for each case, because a pending request left by one case would change
        // the answer of the next.
        ZELQListPresenter presenter({});
        EXPECT_EQ(presenter.retrieveSwitched(c.hasSavedLogin, c.selected), c.request);
        EXPECT_EQ(presenter.isPendingAutoRetrieveRequest, c.request == RetrieveRequest::AskForLogin);
        // This must follow retrieveSwitched, whose pending flag decides the result. The first and
        // third cases pass the same arguments here, yet only the first, which had asked for a
        // login, turns the switch on.
        EXPECT_EQ(presenter.afterLogin(c.saveAuthentication, std::string("me@example.org")), c.afterLogin);
    }
    EXPECT_EQ(ZELQListPresenter::retrieveText(std::nullopt), base);
}

TEST_F(ZELQListPresenterTest, TheFolderIsListedOnceAndANewerCollectionRestartsTheWait) {
    auto presenter = make();
    presenter->listFolderLater();
    presenter->showCollectionLater();
    // Only the folder listing is due now. The wait for the collection is longer and is still
    // running when it is started again below.
    advance(ZELQListPresenter::LIST_FOLDER_DELAY_MS);
    EXPECT_EQ(listed, std::vector<double>{ZELQListPresenter::LIST_FOLDER_DELAY_MS});
    EXPECT_FALSE(presenter->isListFolderPending());
    presenter->showCollectionLater();
    // Twice the delay covers the end of the first wait as well as that of the second. A first wait
    // left running would add an earlier entry to shown.
    advance(ZELQListPresenter::SHOW_COLLECTION_DELAY_MS * 2);
    EXPECT_EQ(shown, std::vector<double>{ZELQListPresenter::LIST_FOLDER_DELAY_MS +
                                         ZELQListPresenter::SHOW_COLLECTION_DELAY_MS})
        << "the first wait was replaced";
    EXPECT_FALSE(presenter->isShowCollectionPending());
}

TEST_F(ZELQListPresenterTest, CancelledOrDestroyedDelaysDoNothing) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        // Both passes share the fixture's vectors, so the entries of one must not reach the checks
        // of the other.
        listed.clear();
        shown.clear();
        auto presenter = make();
        presenter->listFolderLater();
        presenter->showCollectionLater();
        if (destroy) presenter.reset();
        else presenter->cancelDelays();
        // This is the longer of the two delays, so both hooks would have run by now. Destruction
        // has to stop them as surely as cancelling does, since nothing is left for a late call to
        // act on.
        advance(ZELQListPresenter::SHOW_COLLECTION_DELAY_MS);
        EXPECT_TRUE(listed.empty());
        EXPECT_TRUE(shown.empty());
    }
}

}  // namespace
