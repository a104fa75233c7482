// Reading a ZELQ list file into the loaded list and writing the loaded list as one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unordered_set>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FakeFileDialogService.hpp"
#include "platform/runtime/SecretAllocator.hpp"
#include "qorxScripts/managers/EngineFixture.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/managers/ZELQSavedLoginFile.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/utils/Encryptions.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "support/HeapSecret.hpp"

namespace korvel::testing {
namespace {

using korvel::testing::HeapSecret;
using qorxScripts::managers::ZELQFileFormat;
using qorxScripts::utils::Encryptions;
using qorxScripts::valueObjects::ConstantsKorvelVO;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;

// The stored form of a password for a given user. The user name goes in as well, so a test must
// use the same name here as in the item's user element. Tests compare the result with text the
// writer produced, which works only because the same user and password give the same cipher text
// each time.
std::string cipher(const std::string& user, const std::string& password) {
    return Encryptions::encryptString(std::string_view(user), platform::runtime::Secret(password));
}

// Puts the items into the frame the writer uses, with CRLF line ends and tabs. Nothing is escaped:
// both arguments go in as they are, so a caller passes markup that is already well formed. With
// empty items the result is still a proper list, one with no records.
std::string document(const std::string& items, const std::string& title = "office.zelq") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<config fileListName=\"" + title +
           "\"/>\r\n\t<connections>\r\n" + items + "\t</connections>\r\n</root>";
}

// Each case puts a fresh password through one way of reading and lets the result go out of scope.
// The heap is then asked whether the clear text is still there. A reader that left the text behind
// in a buffer it freed without wiping would be caught here.
TEST(StoredPasswords, ReadingOneLeavesNoCopyOnceWhatHoldsItIsGone) {
    if (!platform::runtime::wipesFreedMemory()) GTEST_SKIP() << "a sanitizer build's allocator does not wipe";
    struct Case {
        const char* story;
        std::function<void(const std::string& cipherText)> read;
    };
    // The lambdas below capture the name by reference and use it both as the cipher's user and as
    // text in the documents, so it has to outlive the cases.
    const std::string user = "admin@example.com";
    const std::vector<Case> cases{
        {"deciphered on its own",
         [&](const std::string& text) {
             EXPECT_EQ(Encryptions::decryptString(std::string_view(user), text).size(), HeapSecret::LENGTH);
         }},
        {"an item of a list file",
         [&](const std::string& text) {
             // The list is local to the lambda. Its records, and the passwords in them, are gone
             // when the lambda returns, which has to be before the heap is searched.
             const auto list =
                 ZELQFileFormat::read(document("\t\t<item host=\"10.0.0.1\" port=\"40076\"><user>" + user +
                                               "</user><pass><![CDATA[" + text + "]]></pass></item>\r\n"));
             ASSERT_EQ(list.records.size(), 1u);
             EXPECT_EQ(list.records[0]->userPass.size(), HeapSecret::LENGTH);
         }},
        {"the saved list login",
         [&](const std::string& text) {
             const auto login = qorxScripts::managers::ZELQSavedLoginFile::read(
                 "<root><user><![CDATA[" + user + "]]></user><pass><![CDATA[" + text + "]]></pass></root>");
             EXPECT_EQ(login.password.size(), HeapSecret::LENGTH);
         }},
    };
    for (const auto& c : cases) {
        // A new secret for each case, so a copy left by one reader cannot be taken for a copy left
        // by the next.
        HeapSecret password;
        std::string clear = password.clearText();
        const std::string text = Encryptions::encryptString(std::string_view(user), platform::runtime::Secret(clear));
        // The test's own clear copy has to go before the first search, or the search would find it
        // and blame the cipher. The temporary Secret of the line above has already ended with its
        // statement.
        platform::runtime::wipe(clear);
        EXPECT_FALSE(password.inHeap()) << c.story << ": enciphering keeps nothing";
        c.read(text);
        EXPECT_FALSE(password.inHeap()) << c.story;
    }
}

// Adds to the engine fixture what list tests need: files in the test's own folder, access to
// records by position, and a count of the loads that were announced.
class ListFileTest : public EngineTest {
protected:
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // can be loaded at once. Binary mode keeps CRLF and zero bytes as given on any platform.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto path = storage.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Reads the list's present contents. An index past the end throws instead of returning a null
    // record, so a list that is too short fails the test at this call.
    ConnectionVOPtr at(std::size_t i) const { return manager->connectionAC()->source().at(i); }
    int loadedEvents = 0;
    // Counts from the moment it is called, on the manager held at that time. Tests call it before
    // their first load; loads made earlier would be missing from the number.
    void countLoads() {
        manager->addEventListener(KorvelConnectionManager::ZELQ_LOADED,
                                  [this](platform::runtime::Event&) { ++loadedEvents; });
    }
};

TEST_F(ListFileTest, ItemsBecomeRecords) {
    const std::string pw = cipher("alice", "s3cret");
    // Four items: a complete one, one with a short address, a port that is no number and no
    // password, one without a host, and one whose password is not cipher text. Each odd item must
    // be handled without harm to its neighbours.
    const auto path = write(
        "list.zelq",
        document(
            "\t\t<item host=\"127.0.0.5\" port=\"40076\" bindWith=\"10.0.0.9\">\r\n"
            "\t\t\t<user><![CDATA[alice]]></user>\r\n\t\t\t<pass><![CDATA[" +
            pw +
            "]]></pass>\r\n"
            "\t\t\t<desc><![CDATA[Office]]></desc>\r\n\t\t\t<unid>A1-01</unid><hostid>H7</hostid><room>R1</room>"
            "<rack>K2</rack><vm>V</vm>\r\n\t\t</item>\r\n"
            "\t\t<item host=\"10.1\" port=\"abc\" bindWith=\"null\"><user>bob</user><desc>plain text</desc></item>\r\n"
            "\t\t<item port=\"1\"><user>nobody</user></item>\r\n"
            "\t\t<item host=\"127.0.0.6\" port=\"2\"><user>carol</user><pass>not base64!</pass></item>\r\n"));
    // The load is checked without running a frame: a list this short is read, and its records are
    // connected, within the call.
    manager->loadZELQFile(path.string());
    ASSERT_EQ(manager->connectionAC()->length(), 3u) << "the item without a host is left out alone";

    const auto full = at(0);
    EXPECT_EQ(full->hostIP, std::string("127.0.0.5"));
    EXPECT_EQ(full->hostPort, 40076);
    EXPECT_EQ(full->bindedIP, std::string("10.0.0.9"));
    EXPECT_EQ(full->userName, std::string("alice"));
    EXPECT_EQ(full->userPass.reveal(), std::string("s3cret")) << "deciphered once, at intake";
    EXPECT_EQ(full->description, std::string("Office"));
    EXPECT_EQ(full->unid, std::string("A1-01"));
    EXPECT_EQ(full->hostId, std::string("H7"));
    EXPECT_EQ(full->room, std::string("R1"));
    EXPECT_EQ(full->rack, std::string("K2"));
    EXPECT_EQ(full->vm, std::string("V"));
    EXPECT_EQ(std::vector<int>({full->ipPart1, full->ipPart2, full->ipPart3, full->ipPart4}),
              std::vector<int>({127, 0, 0, 5}));

    const auto sparse = at(1);
    EXPECT_EQ(sparse->hostPort, 0) << "a port that is no number";
    EXPECT_EQ(sparse->bindedIP, std::string()) << "\"null\" reads as no bind address";
    EXPECT_EQ(sparse->description, std::string("plain text")) << "plain text reads like CDATA";
    EXPECT_EQ(sparse->userPass.reveal(), std::string()) << "no pass element: the empty password";
    EXPECT_FALSE(sparse->unid);
    EXPECT_EQ(std::vector<int>({sparse->ipPart1, sparse->ipPart2, sparse->ipPart3, sparse->ipPart4}),
              std::vector<int>({10, 1, 0, 0}));
    EXPECT_FALSE(sparse->authClass) << "10.1 stays in the list but is not connected";

    // Index 2 is the file's fourth item, because the third one, without a host, took no place in
    // the list.
    const auto damaged = at(2);
    EXPECT_EQ(damaged->userPass.reveal(), std::string("not base64!")) << "kept as it came";
    EXPECT_TRUE(damaged->authClass) << "and connected like the others";
    bool named = false;
    // The search word is a piece of the damaged password \"not base64!\", so a log line that
    // quoted the password would contain it. The same pass looks for one line that names the host,
    // which is how a maintainer can tell which item was damaged.
    for (const auto& line : log->at(3)) {
        EXPECT_EQ(line.find("base64"), std::string::npos) << "no password text in the log: " << line;
        named = named || line.find("127.0.0.6") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the warning names the host";
    EXPECT_TRUE(log->at(1).empty()) << "a bad list is no crash";
    // Four items with three kinds of trouble give a single alert, for \"10.1\". The item without a
    // host and the damaged password are not told to the user this way.
    EXPECT_EQ(alerts.take().size(), 1u) << "the invalid address";
}

// Follows one record and its socket through a replacement. The record is cut from its socket
// within the loading call, while the socket itself is closed in the frame after.
TEST_F(ListFileTest, ALoadReplacesTheListAndAnnouncesIt) {
    countLoads();
    const auto first = write("a.zelq", document("\t\t<item host=\"127.0.0.7\" port=\"1\"><user>u</user></item>\r\n"));
    manager->loadZELQFile(first.string());
    // The test keeps its own references to the record and, below, to the socket. Without them both
    // could be destroyed by the second load and their state could not be looked at afterwards.
    auto old = at(0);
    auto oldSocket = std::dynamic_pointer_cast<qorxScripts::socket::KorvelSocket>(old->authClass);
    ASSERT_TRUE(oldSocket);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS());
    EXPECT_FALSE(shared::qorxScripts::valueObjects::ConstantsCoreVO::IS_LOGGEDIN_SUCCESS());

    // Items with no user, password or description still become records, since a host is enough.
    // The two of them also make the new length differ from the old one.
    const auto second =
        write("b.zelq",
              document("\t\t<item host=\"127.0.0.8\" port=\"1\"/>\r\n\t\t<item host=\"127.0.0.9\" port=\"1\"/>\r\n"));
    manager->loadZELQFile(second.string());
    EXPECT_EQ(manager->connectionAC()->length(), 2u);
    EXPECT_FALSE(old->authClass) << "the previous list's record let go of its socket at once";
    frame();
    EXPECT_EQ(oldSocket->getState(), qorxScripts::socket::KorvelSocket::State::UserClosed)
        << "the previous list's socket was stopped in the next frame";
    // Two, not three: the connection of the replaced list no longer counts.
    EXPECT_EQ(manager->totalConnection(), 2);
    EXPECT_EQ(loadedEvents, 2);
}

// Five kinds of unreadable input are tried against the same loaded list. The document has to be
// recognised as a list before the old one is dropped; if clearing came first, a mistaken choice of
// file would disconnect the user.
TEST_F(ListFileTest, AFileThatIsNoListChangesNothing) {
    countLoads();
    const auto good = write("good.zelq", document("\t\t<item host=\"127.0.0.7\" port=\"1\"/>\r\n"));
    manager->loadZELQFile(good.string());
    auto kept = at(0);
    // The binary row gives its length explicitly because its first byte is zero; built from a
    // plain C string it would be an empty file and test something else.
    struct Row {
        const char* story;
        std::string path;
    } rows[] = {
        {"missing", (storage.path() / "none.zelq").string()},
        {"not XML", write("bad.zelq", "<root><connections><item host=").string()},
        {"binary", write("bin.zelq", std::string("\x00\xff\x01", 3)).string()},
        {"a text that is no list", write("notes.zelq", "just some notes").string()},
        {"XML of another kind", write("other.zelq", "<plist><dict/></plist>").string()},
    };
    for (const auto& row : rows) {
        // Empties the alerts collected so far, so that the count below belongs to this row alone.
        alerts.take();
        manager->loadZELQFile(row.path);
        ASSERT_EQ(manager->connectionAC()->length(), 1u) << row.story;
        // Compares pointers, not contents: the very same record object must still be there. A list
        // that was dropped and built again from equal values would fail.
        EXPECT_EQ(at(0), kept) << row.story << ": the loaded list stays";
        EXPECT_TRUE(kept->authClass) << row.story << ": and stays connected";
        const auto shown = alerts.take();
        ASSERT_EQ(shown.size(), 1u) << row.story;
        // Finding the text at position 0 makes this a test of how the alert starts; the wording
        // after it may differ by row.
        EXPECT_EQ(shown[0].rfind("Error!: ", 0), 0u) << shown[0];
    }
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(log->at(1).empty());

    // A well-formed document without items is a list: the previous one goes.
    manager->loadZELQFile(write("empty.zelq", document("")).string());
    EXPECT_EQ(manager->connectionAC()->length(), 0u);
    EXPECT_EQ(loadedEvents, 1) << "an empty list is not announced";
}

// Compares the whole text, so a change in indentation, line ends or attribute order shows up here.
// The document ends with the closing root tag and no line end after it. Location labels have no
// place in this layout.
TEST_F(ListFileTest, TheWriterLaysTheDocumentOutExactly) {
    auto a = std::make_shared<ConnectionVO>();
    a->hostIP = "10.0.0.1";
    a->hostPort = 443;
    a->bindedIP = std::string("10.9.9.9");
    a->userName = "alice";
    a->userPass = platform::runtime::Secret("pw");
    a->description = "Office & Lab";
    // The second record has no user, bind address or description. Its password is an empty one,
    // which is still enciphered, with an absent user, so its pass element is written from the
    // cipher's result and not simply left empty.
    auto b = std::make_shared<ConnectionVO>();
    b->hostIP = "10.0.0.2";
    b->hostPort = 22;
    b->bindedIP.reset();
    b->userName.reset();
    b->userPass = platform::runtime::Secret("");
    const std::string text = ZELQFileFormat::write({a, b}, "office.zelq");
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<root>\r\n"
              "\t<config fileListName=\"office.zelq\"/>\r\n"
              "\t<connections>\r\n"
              "\t\t<item host=\"10.0.0.1\" port=\"443\" bindWith=\"10.9.9.9\">\r\n"
              "\t\t\t<user><![CDATA[alice]]></user>\r\n"
              "\t\t\t<pass><![CDATA[" +
                  cipher("alice", "pw") +
                  "]]></pass>\r\n"
                  "\t\t\t<desc><![CDATA[Office & Lab]]></desc>\r\n"
                  "\t\t</item>\r\n"
                  "\t\t<item host=\"10.0.0.2\" port=\"22\" bindWith=\"null\">\r\n"
                  "\t\t\t<user><![CDATA[]]></user>\r\n"
                  "\t\t\t<pass><![CDATA[" +
                  Encryptions::encryptString(std::nullopt, platform::runtime::Secret("")) +
                  "]]></pass>\r\n"
                  "\t\t\t<desc><![CDATA[]]></desc>\r\n"
                  "\t\t</item>\r\n"
                  "\t</connections>\r\n"
                  "</root>")
        << "an absent user or description is empty text; an absent bind address is \"null\"";
}

// Each row is written, read and written again. Comparing the fields shows that the values survive,
// and comparing the two texts shows that nothing else in the document was lost or changed on the
// way.
TEST_F(ListFileTest, WrittenListsReadBackAsTheyWereByteForByte) {
    struct Row {
        // The values are picked for what XML does to them. \"]]>\" would close a CDATA section
        // early, and an XML parser turns CRLF into a bare LF unless the writer guards against it.
        // A changed user name would matter twice, as it is also handed to the cipher with the
        // password.
        const char* story;
        std::string user, password, description, bind;
    } rows[] = {
        {"plain values", "alice", "pw", "Office", "10.0.0.9"},
        {"a value that would end its CDATA section", "a]]>b", "x]]>y", "desc ]]> more", ""},
        {"markup and quotes", "<b>&\"'", "p&<>", "a \"quoted\" <desc>", ""},
        {"line ends and tabs", "u\r\nv", "p\tq", "line 1\r\nline 2\n", ""},
        {"non-ASCII", "Jürgen", "pässwörd", "Büro", ""},
    };
    for (const auto& row : rows) {
        auto r = std::make_shared<ConnectionVO>();
        r->hostIP = "127.0.0.1";
        r->hostPort = 1;
        r->userName = row.user;
        r->userPass = platform::runtime::Secret(row.password);
        r->description = row.description;
        r->bindedIP = row.bind;
        // The title is stored in an attribute, where quotes, ampersands and angle brackets need
        // escaping, unlike the CDATA used for the other texts.
        const std::string first = ZELQFileFormat::write({r}, "t \"1\" & <2>.zelq");
        const auto list = ZELQFileFormat::read(first);
        ASSERT_EQ(list.records.size(), 1u) << row.story;
        const auto& back = *list.records[0];
        EXPECT_EQ(back.userName, row.user) << row.story;
        EXPECT_EQ(back.userPass.reveal(), row.password) << row.story;
        EXPECT_EQ(back.description, row.description) << row.story;
        EXPECT_EQ(back.bindedIP, row.bind) << row.story;
        EXPECT_EQ(list.fileListName, std::string("t \"1\" & <2>.zelq")) << row.story;
        // This also relies on the cipher giving the same text again for the same user and
        // password; with a random part in it the two documents would differ in the pass element.
        EXPECT_EQ(ZELQFileFormat::write(list.records, *list.fileListName), first) << row.story << ": byte for byte";
    }
}

// Goes through the two forms of saving. A named save hands the document back as text, and a save
// without arguments writes autoload.zelq, which is then loaded again to see what came through.
TEST_F(ListFileTest, SavingAndTheAutomaticallySavedList) {
    const std::string pw = cipher("alice", "pw");
    const auto published =
        write("published.zelq", document("\t\t<item host=\"127.0.0.5\" port=\"2\"><user>alice</user><pass>" + pw +
                                             "</pass><desc>d</desc><unid>A-1</unid>"
                                             "<room>R</room></item>\r\n\t\t<item host=\"127.0.0.6\" "
                                             "port=\"2\"><user>bob</user><pass>#damaged#</pass></item>\r\n",
                                         "published.zelq"));
    manager->loadZELQFile(published.string());
    EXPECT_EQ(ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE(), "")
        << "only the automatically saved list sets the title";

    const auto named = manager->saveAuthList(true, "office");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n", 0), 0u);
    EXPECT_NE(named->find("<config fileListName=\"office.zelq\"/>"), std::string::npos);
    // The closing tag is seven characters long, so this compares the very end of the text.
    EXPECT_EQ(named->substr(named->size() - 7), "</root>");
    EXPECT_EQ(named->find("<unid>"), std::string::npos) << "location labels are not written";
    // The damaged text must not be enciphered on its way out. If it were, the next load would
    // decipher it to something other than what the original file held, and each further save would
    // wrap it once more.
    EXPECT_NE(named->find("<pass><![CDATA[#damaged#]]></pass>"), std::string::npos)
        << "an undecipherable password goes back as it came";
    EXPECT_FALSE(std::filesystem::exists(userFolder() / "autoload.zelq")) << "a named list is only returned";

    // The accessor gives a reference, so the test can set the title that the automatic save is to
    // carry.
    ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE() = "x.zelq";
    EXPECT_FALSE(manager->saveAuthList());
    const auto autoload = userFolder() / "autoload.zelq";
    ASSERT_TRUE(std::filesystem::exists(autoload));
    // Masking with all permission bits leaves the ones for owner, group and others. Only reading
    // and writing by the owner may be set, since the file holds logins.
    EXPECT_EQ(std::filesystem::status(autoload).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(alerts.take().back(),
              "NOTE!: Connection list saved successfully.\nWill auto-load next application startup.");

    // Cleared first, so that the \"x.zelq\" expected below can only have come from the saved file
    // and not from the assignment above.
    ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE().clear();
    manager->loadSavedAuthList();
    EXPECT_EQ(ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE(), "x.zelq");
    ASSERT_EQ(manager->connectionAC()->length(), 2u);
    EXPECT_EQ(at(0)->userPass.reveal(), std::string("pw"));
    EXPECT_EQ(at(1)->userPass.reveal(), std::string("#damaged#"));
    EXPECT_FALSE(manager->isAutoLoad());
}

// The manager stays in its browsing state from opening the dialog until an answer has been taken
// in. That state turns away the second request, and both a chosen file and a cancellation must end
// it.
TEST_F(ListFileTest, TheOpenDialogOneAtATime) {
    auto dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
    platform::fs::FileDialogService::install(dialogs);
    const auto path = write("picked.zelq", document("\t\t<item host=\"127.0.0.5\" port=\"2\"/>\r\n"));
    manager->loadAuthList();
    manager->loadAuthList();
    ASSERT_EQ(dialogs->requests().size(), 1u) << "a second request while the dialog is open does nothing";
    ASSERT_EQ(dialogs->requests()[0].filters.size(), 1u);
    EXPECT_EQ(dialogs->requests()[0].filters[0].extension, "*.zelq");
    dialogs->answer(path.string());
    // The answer takes effect in the next frame, so the checks come after one has run.
    frame();
    EXPECT_FALSE(manager->isFilePathBrowsing());
    EXPECT_EQ(manager->connectionAC()->length(), 1u);
    manager->loadAuthList();
    // No path stands for a cancelled dialog. The list loaded before is not touched.
    dialogs->answer(std::nullopt);
    frame();
    EXPECT_FALSE(manager->isFilePathBrowsing()) << "cancelled, another may be opened";
    // Takes the fake out again, as the installed service is shared and would otherwise still be in
    // place for the next test.
    platform::fs::FileDialogService::install(nullptr);
}

TEST_F(ListFileTest, AFileTypedIntoTheDialogThatIsNoListFileIsRefusedAndTheListStays) {
    auto dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
    platform::fs::FileDialogService::install(dialogs);
    const auto list = write("picked.ZELQ", document("\t\t<item host=\"127.0.0.5\" port=\"2\"/>\r\n"));
    const auto other = write("notes.txt", document("\t\t<item host=\"127.0.0.6\" port=\"2\"/>\r\n"));
    manager->loadAuthList();
    dialogs->answer(list.string());
    frame();
    ASSERT_EQ(manager->connectionAC()->length(), 1u) << "the extension's letter case does not matter";
    alerts.take();
    manager->loadAuthList();
    dialogs->answer(other.string());
    frame();
    EXPECT_EQ(alerts.take(), std::vector<std::string>{"Error!: Unknown file. Please select .zelq file only."});
    ASSERT_EQ(manager->connectionAC()->length(), 1u);
    EXPECT_EQ(manager->connectionAC()->get(0)->hostIP, std::optional<std::string>("127.0.0.5")) << "the list stays";
    EXPECT_FALSE(manager->isFilePathBrowsing()) << "and another dialog may be opened";
    platform::fs::FileDialogService::install(nullptr);
}

// These files are readable lists, unlike those refused as no list at all, so the load goes ahead
// and ends with nothing in it. The user is told by file name, except when the list is the one
// loaded at the start.
TEST_F(ListFileTest, AListWithNothingToLoadSaysSo) {
    struct Row {
        const char* story;
        std::string name, text;
    };
    const std::vector<Row> rows{
        {"no items", "empty.zelq", document("")},
        {"items without an address", "unaddressed.zelq",
         document("\t\t<item port=\"1\"><user>nobody</user></item>\r\n")},
        {"a root without connections", "bare.zelq", "<root><config fileListName=\"bare.zelq\"/></root>"},
    };
    for (const auto& row : rows) {
        alerts.take();
        manager->loadZELQFile(write(row.name, row.text).string());
        EXPECT_EQ(manager->connectionAC()->length(), 0u) << row.story;
        EXPECT_EQ(alerts.take(), std::vector<std::string>{"Error!: The list file " + row.name +
                                                          " holds no firewall that can be loaded."})
            << row.story;
    }
    // The saved list is put in place by hand, so its folder has to be made first.
    std::filesystem::create_directories(userFolder());
    std::ofstream(userFolder() / "autoload.zelq", std::ios::binary) << document("");
    manager->loadSavedAuthList();
    EXPECT_TRUE(alerts.take().empty()) << "an empty list saved for the start is nothing to tell at the start";
}

// A list longer than a frame can read: item i is "127.0.0.<1+i>" for the first three, an address
// that is no dotted quad for the rest, and every hundredth item names no host.
struct LongList {
    // Long enough that a fast machine's first two slices cannot read it whole.
    std::size_t items = std::max<std::size_t>(KorvelConnectionManager::RECORDS_READ_WITHIN_CALL * 8, 16384);
    std::string text;
    std::vector<std::string> hosts;  // of the records, in the file's order
    std::size_t unaddressed = 0;
    LongList() {
        std::string body;
        for (std::size_t i = 0; i < items; ++i) {
            // Items 99, 199, 299 and so on have no host. With 16384 items that makes 163 of them,
            // and 16221 hosts remain. They are skipped in the expected order too, so hosts[i] is
            // the record expected at position i.
            if (i % 100 == 99) {
                ++unaddressed;
                body += "\t\t<item port=\"1\"><user>u</user></item>\r\n";
                continue;
            }
            const std::string host = i < 3 ? "127.0.0." + std::to_string(1 + i) : "host-" + std::to_string(i);
            hosts.push_back(host);
            body += "\t\t<item host=\"" + host + "\" port=\"1\"><user>u</user></item>\r\n";
        }
        text = document(body, "long.zelq");
    }
};

// Reading is cut into slices: one within the call, the others in later frames. The test checks
// what may already be seen after the first slice, that the list only grows, and that the single
// announcement and the single alert cover the whole load.
TEST_F(ListFileTest, ALongListBecomesRecordsOverFramesInTheFilesOrder) {
    countLoads();
    const LongList list;
    const auto small = write("small.zelq", document("\t\t<item host=\"127.0.0.7\" port=\"1\"/>\r\n"));
    manager->loadZELQFile(small.string());
    auto old = at(0);
    alerts.take();
    const int loadsBefore = loadedEvents;

    manager->loadZELQFile(write("long.zelq", list.text).string());
    const std::size_t firstSlice = manager->connectionAC()->length();
    EXPECT_GT(firstSlice, 0u) << "the first slice comes within the call";
    EXPECT_LT(firstSlice, list.hosts.size()) << "the rest waits for the frames after";
    EXPECT_GT(manager->pendingRecords(), 0u);
    EXPECT_FALSE(old->authClass) << "the previous list let go of its sockets at once";
    EXPECT_EQ(loadedEvents, loadsBefore + 1) << "announced with the first slice";
    EXPECT_TRUE(alerts.take().empty()) << "the invalid addresses are told once, at the end";

    std::size_t shown = firstSlice;
    // The limit keeps a reader that has stalled from hanging the test; the assertion after the
    // loop then reports it.
    for (int i = 0; i < 1000 && manager->pendingRecords() > 0; ++i) {
        frame();
        EXPECT_GE(manager->connectionAC()->length(), shown) << "the list only grows";
        shown = manager->connectionAC()->length();
    }
    ASSERT_EQ(manager->pendingRecords(), 0u);
    ASSERT_EQ(manager->connectionAC()->length(), list.hosts.size());
    for (std::size_t i = 0; i < list.hosts.size(); ++i) ASSERT_EQ(at(i)->hostIP, list.hosts[i]) << i;
    // The descriptors are prepared on the file worker; the records connect once it is done.
    for (int i = 0; i < 100 && !at(0)->authClass; ++i) {
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
        frame();
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(at(i)->authClass) << "connected: " << i;
    EXPECT_EQ(manager->totalConnection(), 3);
    EXPECT_EQ(loadedEvents, loadsBefore + 1);
    const auto told = alerts.take();
    ASSERT_EQ(told.size(), 1u) << "one invalid-address alert for the load";
    // Item 3 is the first one whose address is no dotted quad, so the alert names it and counts
    // the others. Three hosts are valid and one is named, which leaves the host count less 4:
    // 16217 of 16221 in a list of 16384 items.
    EXPECT_NE(told[0].find("host-3 is not valid"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("(" + std::to_string(list.hosts.size() - 4) + " more records"), std::string::npos)
        << told[0];
    bool leftOut = false;
    for (const auto& line : log->at(3))
        leftOut = leftOut || line.find(std::to_string(list.unaddressed) + " items of the list file were left out") !=
                                 std::string::npos;
    EXPECT_TRUE(leftOut);
}

// Interrupts a long load halfway in two ways. What was still to be read must go at once, along
// with the invalid addresses gathered so far, or a later frame would add records to a list they do
// not belong to.
TEST_F(ListFileTest, AResetOrANewListDropsWhatALongListStillHadToRead) {
    const LongList list;
    const auto longPath = write("long.zelq", list.text).string();
    const auto small = write("small.zelq", document("\t\t<item host=\"127.0.0.7\" port=\"1\"/>\r\n")).string();
    struct Row {
        const char* story;
        std::function<void()> interrupt;
        std::size_t records;
    };
    const std::vector<Row> rows{
        {"a reset", [&] { manager->reset(); }, 0},
        {"another list", [&] { manager->loadZELQFile(small); }, 1},
    };
    for (const auto& row : rows) {
        manager->loadZELQFile(longPath);
        // One more slice beyond the one read in the call, so the interruption meets a load that is
        // already running over frames. The assertion below makes sure that something is left to
        // drop.
        frame();
        ASSERT_GT(manager->pendingRecords(), 0u) << row.story;
        row.interrupt();
        EXPECT_EQ(manager->pendingRecords(), 0u) << row.story;
        // Gives a leftover slice or a delayed alert the chance to appear before the list is
        // checked.
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_EQ(manager->connectionAC()->length(), row.records) << row.story << ": nothing of the long list follows";
        EXPECT_TRUE(alerts.take().empty()) << row.story << ": nor an alert for its invalid addresses";
    }
}

// A list replaced by another leaves its teardown to the frames after the one that reads the new
// list. However that is spread, the end must be what dropping the old list at once gives: the new
// list as if it had been loaded alone, nothing of the old one shown meanwhile, and nothing of it
// held once the frames have run.
TEST_F(ListFileTest, AReplacedListEndsAsTheNewListLoadedAloneWould) {
    // Three times what one call reads, so that both the reading of the new list and the teardown
    // of the old one spread over frames and overlap.
    constexpr std::size_t N = KorvelConnectionManager::RECORDS_READ_WITHIN_CALL * 3;
    // Item i is 127.0.<10 + i / 250>.<1 + i % 250>; the new list shares half its hosts with the old.
    const auto listOf = [](std::size_t from, const std::string& title) {
        std::string body;
        for (std::size_t i = from; i < from + N; ++i)
            body += "\t\t<item host=\"127.0." + std::to_string(10 + i / 250) + "." + std::to_string(1 + i % 250) +
                    "\" port=\"1\"><user>u" + std::to_string(i) + "</user></item>\r\n";
        return document(body, title);
    };
    const auto oldPath = write("old.zelq", listOf(0, "old.zelq")).string();
    // The old list holds items 0 to N - 1 and the new one starts at N / 2. For the shared hosts, a
    // late teardown of the old record could remove what is kept under the same address for the new
    // record.
    const auto newPath = write("new.zelq", listOf(N / 2, "new.zelq")).string();
    // Done means that each listed record has its socket and that neither reading nor connecting is
    // pending. The pending counts matter because a half-read list could already have all its
    // present records connected.
    const auto connected = [this] {
        for (const auto& r : manager->connectionAC()->source())
            if (!r->authClass) return false;
        return manager->pendingRecords() == 0 && manager->pendingConnects() == 0;
    };
    // The descriptors of a long list are prepared on the file worker before its records connect.
    const auto settle = [&](const std::function<void()>& eachFrame) {
        for (int i = 0; i < 2000 && !(connected() && manager->pendingRetirements() == 0); ++i) {
            platform::fs::FileWorker::instance().waitUntilIdle(5000);
            frame();
            eachFrame();
        }
    };
    struct State {
        // Per record in the list's order: address, port, user, whether it has its socket, is
        // pinged, is the one its address leads to.
        std::vector<std::string> records;
        std::vector<std::int32_t> counts;
    };
    // The pinger is the process's: targets are counted from where each story started.
    std::size_t targetsBefore = liveTargets();
    // Takes a picture of everything the two runs are compared by. It captures the starting target
    // count by reference because that number is measured again before the second run.
    const auto state = [this, &targetsBefore] {
        State out;
        for (const auto& r : manager->connectionAC()->source()) {
            out.records.push_back(r->hostIP.value_or("-") + ":" + std::to_string(r->hostPort) + ":" +
                                  r->userName.value_or("-") + (r->authClass ? " socket" : "") +
                                  (manager->isPinged(r) ? " pinged" : "") +
                                  (manager->recordForHost(*r->hostIP) == r ? " indexed" : ""));
        }
        // The sizes of the three ping sets are added up, so a host moving from one set to another
        // makes no difference, while a host left over from the old list does.
        out.counts = {manager->totalConnection(),
                      static_cast<std::int32_t>(manager->socketDict().size()),
                      static_cast<std::int32_t>(manager->pendingRetirements()),
                      static_cast<std::int32_t>(liveTargets() - targetsBefore),
                      static_cast<std::int32_t>(manager->healthyHosts().size() + manager->packetLossHosts().size() +
                                                manager->failedHosts().size()),
                      static_cast<std::int32_t>(manager->usedIPListsCollection()->length())};
        return out;
    };

    manager->loadZELQFile(oldPath);
    settle([] {});
    ASSERT_TRUE(connected());
    ASSERT_EQ(manager->connectionAC()->length(), N);
    // Weak references watch the old records and sockets without keeping them alive. As pointers to
    // void they can hold both kinds in one list.
    std::vector<std::weak_ptr<void>> old;
    std::unordered_set<const void*> oldRecords;
    for (const auto& r : manager->connectionAC()->source()) {
        old.push_back(r);
        old.push_back(r->authClass);
        oldRecords.insert(r.get());
    }

    manager->loadZELQFile(newPath);
    // Run right after the second load and again after each frame, because a mix of old and new
    // records might show only for a moment in between.
    const auto nothingOld = [&] {
        for (const auto& r : manager->connectionAC()->source()) {
            ASSERT_FALSE(oldRecords.contains(r.get())) << "a record of the old list is shown";
        }
        EXPECT_LE(manager->totalConnection(), static_cast<std::int32_t>(manager->connectionAC()->length()));
    };
    nothingOld();
    settle(nothingOld);
    ASSERT_TRUE(connected());
    const auto held = [&old] {
        return std::count_if(old.begin(), old.end(), [](const auto& w) { return !w.expired(); });
    };
    // The old objects may have other holders for some frames after the manager has finished
    // retiring them, so they get a bounded number of frames to go.
    for (int i = 0; i < 600 && held() > 0; ++i) frame();
    EXPECT_EQ(held(), 0) << "records and sockets of the old list still held";
    const State replaced = state();

    // The comparison run needs a manager that has not seen the old list. The fixture's pointer is
    // fetched again, as it would otherwise still refer to the former instance, and the ping
    // targets get a new starting point.
    KorvelConnectionManager::resetForTests();
    manager = KorvelConnectionManager::getInstance();
    targetsBefore = liveTargets();
    manager->loadZELQFile(newPath);
    settle([] {});
    const State alone = state();
    // Checked against N first, so that two equally empty or equally short lists cannot pass as a
    // match.
    ASSERT_EQ(replaced.records.size(), N);
    EXPECT_EQ(replaced.records, alone.records);
    EXPECT_EQ(replaced.counts, alone.counts) << "total, sockets, retiring, ping targets, ping sets, used addresses";
}

TEST_F(ListFileTest, AListSavedWhereTheUserChoseThatCannotBeWrittenSaysSo) {
    auto dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
    platform::fs::FileDialogService::install(dialogs);
    manager->loadZELQFile(write("a.zelq", document("\t\t<item host=\"127.0.0.7\" port=\"1\"/>\r\n")).string());
    alerts.take();
    manager->saveAuthList(false, "office");
    // Switched on only after the list is loaded and the save dialog has been asked for, so the
    // failure hits the write that follows the user's choice. It stays on until it is set back to
    // 0.
    platform::fs::AtomicFile::failWritesForTests(ENOSPC);
    dialogs->answer((storage.path() / "chosen" / "office.zelq").string());
    frame();
    // Set back before the assertions, since a failed one leaves the test early and would leave
    // writing broken for the tests after it.
    platform::fs::AtomicFile::failWritesForTests(0);
    const auto shown = alerts.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error!: " + qorxScripts::managers::ZELQUpdater::LIST_NOT_SAVED_TEXT + "\n", 0), 0u)
        << shown[0];
    EXPECT_NE(shown[0].find("No space left on device"), std::string::npos) << shown[0];
    EXPECT_FALSE(std::filesystem::exists(storage.path() / "chosen" / "office.zelq"));
    platform::fs::FileDialogService::install(nullptr);
}

}  // namespace
}  // namespace korvel::testing
