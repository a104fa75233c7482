/*
 * Checks the Mobile device queries, and how ObjectUtil and SharedQorxUtils read, copy and write
 * the fields of records and class instances by name. A recurring rule is that copies are shallow:
 * plain values come out equal, while a list, collection or instance held by a field is the same
 * object on both sides. host() builds the sample instance for many of these tests, and
 * heldObject() reduces a field to the address of what it holds, so that identity can be compared.
 * Passwords are expected to stay out of every copy made by name. The screen provider, the display
 * hooks and the busy overlay are static state, so tests that set them have to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sys/MainScreen.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/utils/ObjectUtil.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::Mobile;
using shared::qorxScripts::utils::ObjectUtil;

class MobileTest : public testing::Test {
protected:
    // The portrait test installs a provider that refers to one of its local variables. Removing it
    // here keeps later code from calling it after that variable is gone.
    void TearDown() override { platform::sys::MainScreen::setProvider({}); }
    shared::qorxScripts::SharedContext part;
};

TEST_F(MobileTest, DesktopIsNeitherTabletNorPhone) {
    // The order of these calls matters: asking for the phone leaves the device uncalculated, while
    // the first tablet query calculates it. The second tablet query checks that the remembered
    // answer is the same.
    EXPECT_FALSE(Mobile::isIPhone());
    EXPECT_FALSE(Mobile::isDeviceCalculated());
    EXPECT_FALSE(Mobile::isIPad());
    EXPECT_TRUE(Mobile::isDeviceCalculated());
    EXPECT_FALSE(Mobile::isIPad());
}

TEST_F(MobileTest, PortraitFollowsTheCurrentScreen) {
    // With no provider installed there is no screen size to judge, and the answer is false.
    EXPECT_FALSE(Mobile::isPortrait());
    platform::sys::ScreenSize size{1920, 1080};
    // The provider captures size by reference, so each assignment below changes what the next call
    // sees without installing it again. A cached answer would fail the 1080 by 1920 step.
    platform::sys::MainScreen::setProvider([&] { return std::optional(size); });
    EXPECT_FALSE(Mobile::isPortrait());
    size = {1080, 1920};
    EXPECT_TRUE(Mobile::isPortrait());
    // A square screen is not portrait: the height has to exceed the width, and 1000 is not more
    // than 1000.
    size = {1000, 1000};
    EXPECT_FALSE(Mobile::isPortrait());
}

TEST(ObjectUtil, CopiesAndAppliesFieldsByName) {
    // An object with no content of its own, used only to show that the copy holds the very same
    // pointer.
    auto shared = std::make_shared<platform::runtime::Object>();
    Value source = Value::map({{"a", 1}, {"b", Value::list({1, 2})}, {"o", shared}});
    Value copy = ObjectUtil::copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.get("o").asObject(), shared);
    // Copying a null value gives an empty record rather than null, so the result can be read by
    // name straight away.
    EXPECT_EQ(ObjectUtil::copy(Value()), Value::map());

    Value target = Value::map({{"b", "old"}, {"c", 3}});
    // Field by field: a is added, b is overwritten although its old value was text and the new one
    // a number, and c, which the source does not mention, stays.
    ObjectUtil::applyObject(&target, Value::map({{"a", 1}, {"b", 2}}));
    EXPECT_EQ(target, Value::map({{"a", 1}, {"b", 2}, {"c", 3}}));
    // A null source changes nothing, so the three fields remain.
    ObjectUtil::applyObject(&target, Value());
    EXPECT_EQ(target.size(), 3u);
    // A null target is tolerated; the test only needs the call to return.
    ObjectUtil::applyObject(nullptr, source);
}

}  // namespace

#include "platform/collections/ArrayCollection.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/IViewDataTarget.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "shared/qorxScripts/valueObjects/ContactEmailVO.hpp"
#include "shared/qorxScripts/valueObjects/HostVO.hpp"
#include "shared/qorxScripts/valueObjects/SharedList.hpp"

namespace {

using platform::runtime::Value;
using shared::qorxScripts::utils::ObjectUtil;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::qorxScripts::valueObjects::ActiveDirectoryUser;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::HostVO;
using Methods = platform::collections::ArrayCollection<Value>;

// Sample instance mixing text, a number, a flag, a shared collection and a secret, so one copy can
// show how each kind is treated. Each call builds a new instance with its own collection, so
// changes in one test do not reach another.
std::shared_ptr<HostVO> host() {
    auto h = std::make_shared<HostVO>();
    h->itemName = "web-1";
    h->itemSSHPort = 2222;
    h->isDefault = true;
    h->itemAdminMethodsArr = std::make_shared<Methods>(std::vector<Value>{Value("ssh")});
    h->setItemAddress("203.0.113.7");
    h->setItemPassword(platform::runtime::Secret("not for copies"));
    return h;
}

TEST(ObjectUtil, AListThatTwoRecordsHoldIsOneList) {
    auto list = std::make_shared<Methods>(std::vector<Value>{Value(1)});
    Value source = Value::map({{"a", 1}, {"b", list}});
    Value copy = ObjectUtil::copy(source);
    EXPECT_EQ(copy.get("a"), Value(1));
    // Adds through the copy only. The list began with one element, so a length of 2 seen from the
    // source proves that both records point to one collection.
    copy.get("b").asObjectOf<Methods>()->add(Value(2));
    EXPECT_EQ(source.get("b").asObjectOf<Methods>()->length(), 2u) << "a change through the copy shows in the source";
}

TEST(ObjectUtil, AClassInstanceGivesAndTakesItsOwnFieldsOnly) {
    auto h = host();
    // Copying an instance gives a plain record keyed by field name, not another instance;
    // copyClass is the call that yields an instance.
    Value fields = ObjectUtil::copy(Value(h));
    EXPECT_EQ(fields.get("itemName"), Value("web-1"));
    EXPECT_EQ(fields.get("itemSSHPort"), Value(2222));
    EXPECT_EQ(fields.get("itemAddress"), Value("203.0.113.7"));
    EXPECT_EQ(fields.get("itemAdminMethodsArr").asObject(), h->itemAdminMethodsArr) << "shared, not copied";
    EXPECT_FALSE(fields.has("itemPassword")) << "a password never travels as a field";

    // The value wraps the same pointer as h, so what applyObject writes is visible through h
    // afterwards.
    Value target(h);
    // Four entries with different fates: the name is replaced, the unknown field is dropped, the
    // text offered for a number is refused, and the last port is set. A refused entry does not
    // throw and does not spoil the others.
    ObjectUtil::applyObject(
        &target,
        Value::map(
            {{"itemName", "web-2"}, {"noSuchField", 1}, {"itemSSHPort", "not a number"}, {"itemVRDPPort", 3390}}));
    EXPECT_EQ(h->itemName, std::optional<std::string>("web-2"));
    EXPECT_EQ(h->itemVRDPPort, 3390);
    EXPECT_EQ(h->itemSSHPort, 2222) << "a value of the wrong kind leaves the field as it was";
    EXPECT_FALSE(h->fieldByName("noSuchField")) << "an instance takes no new fields";
}

// What a field holds by reference, seen from both sides of a copy: the same collection, record or
// plain list, so that a change through one side shows through the other.
const void* heldObject(const Value& field) {
    // This test has to come first. A SharedList is itself an object wrapping the real list, so
    // comparing wrapper addresses could call one list two; items() gives the list both wrappers
    // share. Fields without an object give nullptr.
    if (auto list = field.asObjectOf<shared::qorxScripts::valueObjects::SharedList>()) return list->items().get();
    return field.isObject() ? field.asObject().get() : nullptr;
}

TEST(ObjectUtil, EveryCopyByFieldSharesWhatTheFieldsHoldByReference) {
    using shared::qorxScripts::valueObjects::SharedList;
    auto h = host();
    // Unlike the methods collection, this field is a bare list of values, so it appears as a
    // SharedList when read by name.
    h->activeDirectoryDomains = std::make_shared<platform::runtime::ValueList>(platform::runtime::ValueList{"corp"});
    h->setSelectedActiveDirUser(std::make_shared<shared::qorxScripts::valueObjects::ActiveDirectoryUser>());
    auto plainList = std::make_shared<SharedList>(std::make_shared<platform::runtime::ValueList>());
    const Value record = Value::map({{"a", 1}, {"b", plainList}, {"c", h->itemAdminMethodsArr}, {"d", h}});
    const Value recordCopy = ObjectUtil::copy(record);
    const Value hostFields = ObjectUtil::copy(Value(h));
    // The third way of copying: recordCopy goes from record to record, hostFields from instance to
    // record, and this one from instance to new instance. All three are made before any change, so
    // the checks further down can look for changes showing through.
    const auto hostCopy = SharedQorxUtils::copyClass(Value(h)).asObjectOf<HostVO>();
    ASSERT_TRUE(hostCopy);
    // Covers applyObject with an instance as its source, where the earlier tests pass it a plain
    // record.
    Value applied(std::make_shared<HostVO>());
    ObjectUtil::applyObject(&applied, Value(h));
    const auto appliedHost = applied.asObjectOf<HostVO>();

    struct Case {
        const char* story;
        Value source, copy;
    };
    // Each row reads one field from the source and the matching field from one of the copies. The
    // instance rows dereference the optional from fieldByName, so the names used must be in the
    // class's field table.
    const std::vector<Case> cases = {
        {"a plain list in a plain record", record.get("b"), recordCopy.get("b")},
        {"a collection in a plain record", record.get("c"), recordCopy.get("c")},
        {"a class instance in a plain record", record.get("d"), recordCopy.get("d")},
        {"an instance's plain list, copied into a plain record", *h->fieldByName("activeDirectoryDomains"),
         hostFields.get("activeDirectoryDomains")},
        {"an instance's collection, copied into a plain record", *h->fieldByName("itemAdminMethodsArr"),
         hostFields.get("itemAdminMethodsArr")},
        {"an instance's plain list, copied into a new instance", *h->fieldByName("activeDirectoryDomains"),
         *hostCopy->fieldByName("activeDirectoryDomains")},
        {"an instance's record, copied into a new instance", *h->fieldByName("selectedActiveDirUser"),
         *hostCopy->fieldByName("selectedActiveDirUser")},
        {"an instance's plain list, applied onto another instance", *h->fieldByName("activeDirectoryDomains"),
         *appliedHost->fieldByName("activeDirectoryDomains")},
    };
    for (const auto& c : cases) {
        // Without this check, two fields that hold nothing would both give nullptr and count as
        // the same object.
        ASSERT_NE(heldObject(c.source), nullptr) << c.story;
        EXPECT_EQ(heldObject(c.copy), heldObject(c.source)) << c.story << ": one object, not a copy of it";
    }

    // A change through either side shows through the other.
    hostCopy->activeDirectoryDomains->push_back("branch");
    // "branch" was pushed through the copy alone, yet the original host's list now has both
    // entries.
    EXPECT_EQ(*h->activeDirectoryDomains, (platform::runtime::ValueList{"corp", "branch"}));
    // Reaches the list through the copy's wrapper. The original list was empty, so a size of 1 on
    // that side shows the push arrived there.
    recordCopy.get("b").asObjectOf<SharedList>()->items()->push_back(2);
    EXPECT_EQ(plainList->items()->size(), 1u);
    EXPECT_EQ(recordCopy.get("a"), Value(1));

    // Here the source is a list of plain values with no object behind it to share. The new host's
    // list is filled with the values instead, ending up with the single entry "x".
    Value fromValues(std::make_shared<HostVO>());
    ObjectUtil::applyObject(&fromValues, Value::map({{"activeDirectoryDomains", Value::list({"x"})}}));
    EXPECT_EQ(*fromValues.asObjectOf<HostVO>()->activeDirectoryDomains, platform::runtime::ValueList{"x"})
        << "a list of values still fills an instance's plain list";
}

TEST(ObjectUtil, AConnectionGivesItsStoredFieldsAndKeepsItsOwnWhenWrittenTo) {
    auto connection = std::make_shared<ConnectionVO>();
    connection->hostIP = "198.51.100.4";
    connection->hostPort = 4443;
    connection->userPass = platform::runtime::Secret("not for copies");
    // A bare object is enough for this field, since only its identity is compared later.
    connection->authClass = std::make_shared<platform::runtime::Object>();
    connection->setIsConnected(true);
    const Value fields = ObjectUtil::copy(Value(connection));
    struct Case {
        const char* name;
        bool given;
    };
    // The names marked true must appear in the copy. The other two are left out: userPass holds a
    // secret, and fullLabel is not handed over as a field either.
    const std::vector<Case> cases = {{"hostIP", true},    {"hostPort", true},  {"isConnected", true},
                                     {"pingState", true}, {"authClass", true}, {"userPass", false},
                                     {"fullLabel", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(fields.has(c.name), c.given) << c.name;
        // Values are compared only for names that were given, because dereferencing the optional
        // of a name the table does not answer would be undefined.
        if (c.given) {
            EXPECT_EQ(fields.get(c.name), *connection->fieldByName(c.name)) << c.name;
        }
    }
    EXPECT_EQ(fields.get("authClass").asObject(), connection->authClass) << "the socket is shared, not copied";

    Value target(connection);
    // Both names are ones the connection gives out when read, and both values are of a fitting
    // kind, yet neither is taken. A HostVO accepts such writes, so this is a rule of the
    // connection and not of applyObject.
    ObjectUtil::applyObject(&target, Value::map({{"hostIP", "203.0.113.9"}, {"isConnected", false}}));
    EXPECT_EQ(connection->hostIP, std::optional<std::string>("198.51.100.4")) << "a connection takes nothing by name";
    EXPECT_TRUE(connection->isConnected());
}

// Root of a small two-level chain for the field check. Fields are answered with a value by
// fieldByName, while statics and operations are only named, in memberNames, so the check has to
// consult both.
class Base : public platform::runtime::Object, public shared::qorxScripts::valueObjects::FieldLookup {
public:
    std::optional<Value> fieldByName(std::string_view name) const override {
        if (name == "inherited") return Value(1);
        // nullopt means that the class has no such field, which differs from a field that exists
        // and holds a null value.
        return std::nullopt;
    }
    std::vector<std::string_view> memberNames() const override { return {"BASE_STATIC", "baseOperation"}; }
};
class Derived : public Base {
public:
    std::optional<Value> fieldByName(std::string_view name) const override {
        if (name == "own") return Value(2);
        // A name not found here has to be passed on to the base class; otherwise "inherited" would
        // vanish for instances of Derived.
        return Base::fieldByName(name);
    }
    std::vector<std::string_view> memberNames() const override {
        // Starts from the base list and appends to it. Returning only its own names would hide
        // BASE_STATIC and baseOperation.
        auto names = Base::memberNames();
        names.push_back("ownOperation");
        return names;
    }
};
// Has no FieldLookup at all: its names come from a ViewDataTable, the other kind of table that the
// check reads.
class View : public platform::runtime::Object, public shared::qorxScripts::ui::navigator::interfaces::IViewDataTarget {
public:
    View() {
        // The setters are empty because only the listed names matter here; field and property
        // entries count alike.
        table_.field("listData", [](const Value&) {}).property("title", [](const Value&) {});
    }
    const shared::qorxScripts::ui::navigator::interfaces::ViewDataTable& viewDataTable() const override {
        return table_;
    }

private:
    shared::qorxScripts::ui::navigator::interfaces::ViewDataTable table_;
};

TEST(SharedQorxUtils, TheFieldCheckReadsTheClassesTablesAndNothingElse) {
    struct Case {
        const char* story;
        Value object;
        const char* name;
        bool has;
    };
    // The rows run from the class chain through the real value objects and the view to things
    // without a table. For those last ones the answer is false even when the key is present: the
    // anonymous record does hold "a".
    const std::vector<Case> cases = {
        {"a field of the class itself", Value(std::make_shared<Derived>()), "own", true},
        {"a field declared only in the base class", Value(std::make_shared<Derived>()), "inherited", true},
        {"a name no class of the chain has", Value(std::make_shared<Derived>()), "missing", false},
        {"a static declared only in the base class", Value(std::make_shared<Derived>()), "BASE_STATIC", true},
        {"an operation declared only in the base class", Value(std::make_shared<Derived>()), "baseOperation", true},
        {"an operation of the class itself", Value(std::make_shared<Derived>()), "ownOperation", true},
        {"a host's class-wide item kind", Value(std::make_shared<HostVO>()), "TYPE_VMS", true},
        {"a host's operation", Value(std::make_shared<HostVO>()), "clone", true},
        {"a host's field", Value(std::make_shared<HostVO>()), "activeDirectoryDomains", true},
        {"a connection's class-wide value", Value(std::make_shared<ConnectionVO>()), "currentId", true},
        {"a connection's property accessor", Value(std::make_shared<ConnectionVO>()), "set_pingState", true},
        {"a connection's operation", Value(std::make_shared<ConnectionVO>()), "firewallStatus", true},
        {"a directory user's field", Value(std::make_shared<ActiveDirectoryUser>()), "domainName", true},
        {"a directory user's password, never by name", Value(std::make_shared<ActiveDirectoryUser>()), "userPassword",
         false},
        {"a field a view's data table lists", Value(std::make_shared<View>()), "listData", true},
        {"a property a view's data table lists", Value(std::make_shared<View>()), "title", true},
        {"a view's unlisted name", Value(std::make_shared<View>()), "other", false},
        {"an anonymous structure, whatever it holds", Value::map({{"a", 1}}), "a", false},
        {"an object without a table", Value(std::make_shared<platform::runtime::Object>()), "a", false},
        {"no object at all", Value(), "a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SharedQorxUtils::hasFieldNamed(c.object, c.name), c.has) << c.story;
}

TEST(SharedQorxUtils, EveryClassWithAFieldTableIsCopiedAsANewInstanceOfItsClass) {
    auto user = std::make_shared<ActiveDirectoryUser>();
    // The three plain fields get values so that the comparison below has something to find; the
    // password is set to show that it does not come along.
    user->customerId = "C-1";
    user->domainName = "corp.example";
    user->userName = "ops";
    user->userPassword = platform::runtime::Secret("not for copies");
    auto h = host();
    h->activeDirectoryDomains = std::make_shared<platform::runtime::ValueList>(platform::runtime::ValueList{"corp"});
    // The host now holds the user as a nested record, so its copy must point to this same user
    // instead of making a second one.
    h->setSelectedActiveDirUser(user);
    struct Case {
        const char* story;
        std::shared_ptr<platform::runtime::Object> source;
    };
    auto email = std::make_shared<shared::qorxScripts::valueObjects::ContactEmailVO>();
    email->setOrderID(2);
    email->setEmail("ops@corp.example");
    email->setPrimary(true);
    // All sources are held as plain Object pointers, so the loop treats the three classes alike
    // and learns their fields from their own tables.
    const std::vector<Case> cases = {{"a host", h}, {"a directory user", user}, {"a contact's e-mail entry", email}};
    for (const auto& c : cases) {
        const Value copy = SharedQorxUtils::copyClass(Value(c.source));
        ASSERT_TRUE(copy.isObject()) << c.story;
        EXPECT_NE(copy.asObject(), c.source) << c.story << ": a new instance";
        EXPECT_EQ(copy.asObject()->className(), c.source->className()) << c.story;
        // Walking the class's own table means that a field added to it later is checked here
        // without a change to this test.
        const auto* from = dynamic_cast<const shared::qorxScripts::valueObjects::FieldLookup*>(c.source.get());
        const auto* to = dynamic_cast<const shared::qorxScripts::valueObjects::FieldLookup*>(copy.asObject().get());
        ASSERT_TRUE(from && to) << c.story;
        // With an empty table the loop below would run zero times and pass without comparing
        // anything.
        ASSERT_FALSE(from->fieldNames().empty()) << c.story;
        for (auto name : from->fieldNames()) {
            // Dereferences without a check, which relies on fieldByName answering every name that
            // fieldNames lists.
            const Value was = *from->fieldByName(name);
            const Value is = *to->fieldByName(name);
            // Fields that hold an object are compared by address, which demands sharing, and all
            // others by value. For the host, the selected user takes the first branch and the item
            // name the second.
            if (heldObject(was)) {
                EXPECT_EQ(heldObject(is), heldObject(was)) << c.story << ": " << name << " holds the same object";
            } else {
                EXPECT_EQ(is, was) << c.story << ": " << name;
            }
        }
    }
    // The loop above sees only listed names, and the password is not among them, so its absence
    // has to be checked on the typed copy.
    const auto userCopy = SharedQorxUtils::copyClass(Value(user)).asObjectOf<ActiveDirectoryUser>();
    EXPECT_EQ(userCopy->domainName, std::optional<std::string>("corp.example"));
    EXPECT_TRUE(userCopy->userPassword.empty()) << "a password is never copied by name";
}

TEST(SharedQorxUtils, TheBusyOverlayIsReadAndWrittenByName) {
    int added = 0;
    // Installs a display whose overlay hook counts its calls. The hook refers to the local
    // counter, so the display has to be replaced before this test returns, as the last line does.
    SharedQorxUtils::installDisplay({.formSizedContainer = {},
                                     .addBusyOverlay =
                                         [&added](const auto&, double, bool) {
                                             ++added;
                                             return std::make_shared<platform::runtime::Object>();
                                         },
                                     .removeBusyOverlay = {}});
    const auto container = std::make_shared<platform::runtime::Object>();
    const auto overlay = std::make_shared<platform::runtime::Object>();
    struct Case {
        const char* story;
        const char* name;
        Value value;
        bool written;
    };
    // Only the first row should write. The others fail for different reasons: wrong kind of value,
    // a name that belongs to an operation, and a name that does not exist.
    const std::vector<Case> cases = {
        {"an object", "busyComponent", Value(overlay), true},
        {"a value that is no object", "busyComponent", Value(3), false},
        {"an operation's name", "showApplicationBusy", Value(overlay), false},
        {"a name the class lacks", "busy", Value(overlay), false},
    };
    for (const auto& c : cases) {
        // busyComponent() gives access to the static slot itself. Clearing it on each round keeps
        // the overlay written by the first row from being mistaken for a write by a later one.
        SharedQorxUtils::busyComponent() = nullptr;
        EXPECT_EQ(SharedQorxUtils::setStaticByName(c.name, c.value), c.written) << c.story;
        EXPECT_EQ(SharedQorxUtils::busyComponent(), c.written ? overlay : nullptr) << c.story;
    }

    SharedQorxUtils::busyComponent() = nullptr;
    ASSERT_TRUE(SharedQorxUtils::setStaticByName("busyComponent", Value(overlay)));
    // The slot is already filled by name, so showing the busy state finds an overlay and does not
    // ask the display for another.
    SharedQorxUtils::showApplicationBusy(true, container);
    EXPECT_EQ(added, 0) << "an overlay written by name is the one that is up";
    // A null value is accepted and empties the slot, unlike the number 3 above, which is refused.
    // The next show call therefore has to create an overlay, and the count goes to 1.
    EXPECT_TRUE(SharedQorxUtils::setStaticByName("busyComponent", Value()));
    SharedQorxUtils::showApplicationBusy(true, container);
    EXPECT_EQ(added, 1);
    // The slot now holds the object returned by the hook, and reading it by name has to give that
    // same object.
    EXPECT_EQ(SharedQorxUtils::staticByName("busyComponent"), Value(SharedQorxUtils::busyComponent()))
        << "the overlay put up is read by name";
    EXPECT_FALSE(SharedQorxUtils::staticByName("isNewerVersion"));
    // The list of names covers operations too, so a name found here is not necessarily one that
    // can be written.
    const auto& names = SharedQorxUtils::staticNames();
    for (const char* operation : {"copyClass", "hasFieldNamed", "createAppDirectories"})
        EXPECT_NE(std::find(names.begin(), names.end(), operation), names.end()) << operation;
    // Both the slot and the display outlive the test, so they are emptied for whatever runs next.
    SharedQorxUtils::busyComponent() = nullptr;
    SharedQorxUtils::installDisplay({});
}

TEST(SharedQorxUtils, ACopyOfAClassIsANewInstanceSharingWhatItsFieldsHold) {
    auto h = host();
    // asObjectOf gives null unless the copy really is a HostVO, so the assertion below also guards
    // the dereferences after it.
    auto copy = SharedQorxUtils::copyClass(Value(h)).asObjectOf<HostVO>();
    ASSERT_TRUE(copy) << "an instance of the same class";
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->itemName, h->itemName);
    EXPECT_EQ(copy->itemSSHPort, 2222);
    EXPECT_TRUE(copy->isDefault) << "every listed field, as it is";
    EXPECT_EQ(copy->itemAddress(), h->itemAddress());
    EXPECT_EQ(copy->itemAdminMethodsArr, h->itemAdminMethodsArr) << "a field holding an object holds the same object";

    Value map = Value::map({{"a", 1}});
    // A plain record has no class to instantiate and comes back equal to itself.
    EXPECT_EQ(SharedQorxUtils::copyClass(map), map);
    // Derived does answer fields by name, but that alone is not enough: copying also needs a new
    // blank instance to fill, and without one the result is null.
    EXPECT_TRUE(SharedQorxUtils::copyClass(Value(std::make_shared<Derived>())).isNull())
        << "a class that makes no blank instance of itself is not copied";
    // A plain number gives null too, unlike the record above, so callers cannot rely on getting
    // their argument back.
    EXPECT_TRUE(SharedQorxUtils::copyClass(Value(3)).isNull());
}

}  // namespace
