// The search bar: its events for typing, Enter and Clear, and the chip protocol over the bus.
#include <gtest/gtest.h>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/containers/SearchBarComponentView.hpp"

namespace shared::views::containers {
namespace {

using platform::runtime::Value;
using platform::ui::ControlEvent;
using qorxScripts::events::GlobalEventDispatcher;
using qorxScripts::events::SearchInputEvent;

// Drives a search bar on the test stage and logs into `raised` both what the bar itself raises
// and, prefixed "bus:", the remove events it sends over the shared bus. With one list for both, a
// single comparison checks content and order. Chips come and go through `announce`, which
// dispatches on the bus, while typing and presses are dispatched straight to the bar's child
// controls. Tests therefore call `build` before they reach for a child, and clear `raised` just
// before the step they compare.
const std::string STATE_REMOVE = "event-connection-filtration-remove";

Value chip(const std::string& type, const std::string& value, const std::string& removeEvent = STATE_REMOVE) {
    return Value::map({{"type", Value(type)}, {"value", Value(value)}, {"removeEvent", Value(removeEvent)}});
}

class SearchBarTest : public ::korvel::testing::ViewsTest {
protected:
    // The bar is created here but not yet put on the stage, so a test can still set text or
    // options that must be in place before it is built.
    void SetUp() override {
        ViewsTest::SetUp();
        bar = std::make_shared<SearchBarComponentView>();
        for (const auto& type : {SearchInputEvent::SEARCH, SearchInputEvent::ENTER_KEY, SearchInputEvent::CLEAR})
            bar->addEventListener(type, [this](platform::runtime::Event& e) {
                // A null value is logged as "<null>" and an empty string as nothing after the "=",
                // so emptying the text and the clear event, which carries no text, stay
                // distinguishable.
                auto* s = dynamic_cast<SearchInputEvent*>(&e);
                raised.push_back(e.type() + "=" + (s ? s->value().toOptionalString().value_or("<null>") : "?"));
            });
        // Both entries must be std::string, because the loop's braced list needs a single element
        // type.
        for (const auto& type : {STATE_REMOVE, std::string("event-other-remove")})
            bus()->addEventListener(type, [this](platform::runtime::Event& e) { raised.push_back("bus:" + e.type()); });
    }
    void build() {
        bar->setWidth(500);
        app->addChild(bar);
        frame();
    }
    static std::shared_ptr<GlobalEventDispatcher> bus() { return GlobalEventDispatcher::getInstance(); }
    static void announce(const std::string& type, const Value& item) {
        bus()->dispatchEvent(std::make_shared<SearchInputEvent>(type, item));
    }
    std::shared_ptr<SearchBarComponentView> bar;
    std::vector<std::string> raised;
};

TEST_F(SearchBarTest, TextWorksBeforeTheBarIsBuiltAndTypingRaisesSearch) {
    bar->setText("fw-");
    EXPECT_EQ(bar->text(), "fw-") << "readable before it is built";
    build();
    EXPECT_EQ(bar->text(), "fw-");
    raised.clear();
    bar->txtSearch->setText("a");
    bar->txtSearch->setText("ab");
    auto key =
        std::make_shared<platform::display::KeyboardEvent>(platform::display::KeyboardEvent::KEY_DOWN, true, true);
    key->keyCode = platform::display::Keyboard::ENTER;
    bar->txtSearch->dispatchEvent(key);
    // Each change of text raises its own search with the whole text, and Enter repeats the current
    // text under its own type.
    EXPECT_EQ(raised, (std::vector<std::string>{"search-input-event-search=a", "search-input-event-search=ab",
                                                "search-input-enter-key-pressed=ab"}));
}

TEST_F(SearchBarTest, ClearRaisesItsEventAtOnceOrAfterTheChipsAreAskedToGo) {
    build();
    bar->txtSearch->setText("ab");
    raised.clear();
    bar->btnClear->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(raised,
              (std::vector<std::string>{"search-input-event-search=", "search-input-event-clear-search=<null>"}));

    announce(SearchInputEvent::ADD_ON_FILTRATION, chip("state", "Connected"));
    // A second chip with a different remove event shows in the log whether Clear got past the
    // first one.
    announce(SearchInputEvent::ADD_ON_FILTRATION, chip("site", "ams", "event-other-remove"));
    // The state owner answers its remove event by withdrawing its chip, while Clear is running.
    bus()->addEventListener(STATE_REMOVE, [](platform::runtime::Event&) {
        // Runs inside Clear's own dispatch, so the chips shrink from state, site to site alone
        // while Clear is still asking. A walk by index over the live list would then look at index
        // 1, find the end, and never ask site.
        announce(SearchInputEvent::REMOVE_ADD_ON_FILTRATION, chip("state", "All"));
    });
    raised.clear();
    bar->btnClear->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    // The clear event is not in the list yet: with chips present it is held back until the clock
    // moves on. No search appears either, as the first Clear had already emptied the text.
    EXPECT_EQ(raised, (std::vector<std::string>{"bus:" + STATE_REMOVE, "bus:event-other-remove"}))
        << "every chip is asked, also the one after a chip that went meanwhile";
    EXPECT_TRUE(bar->chips().empty()) << "no chip stays shown after Clear, answered or not";
    EXPECT_FALSE(bar->lstFiltration->visible());
    advance(100);
    frame();
    EXPECT_EQ(raised.back(), "search-input-event-clear-search=<null>");
}

TEST_F(SearchBarTest, OneChipPerTypeAndTheRowMakesRoomForThem) {
    build();
    announce(SearchInputEvent::ADD_ON_FILTRATION, chip("state", "Connected"));
    announce(SearchInputEvent::ADD_ON_FILTRATION, chip("state", "Disconnected"));
    ASSERT_EQ(bar->chips().size(), 1u);
    EXPECT_EQ(bar->chips()[0].get("value"), Value("Disconnected")) << "the newer value replaces the chip";
    // The input's left padding is taken from the laid-out width of the chip row, so layout and the
    // clock have to run before the two are compared.
    frame();
    advance(100);
    frame();
    EXPECT_TRUE(bar->lstFiltration->visible());
    EXPECT_DOUBLE_EQ(bar->txtSearch->paddingLeft(), bar->lstFiltration->width() + 2);
    announce(SearchInputEvent::REMOVE_ADD_ON_FILTRATION, chip("site", "x"));
    EXPECT_EQ(bar->chips().size(), 1u) << "withdrawing a type without a chip changes nothing";
    // The value differs from the chip's "Disconnected" and the chip still goes: withdrawal matches
    // on type alone.
    announce(SearchInputEvent::REMOVE_ADD_ON_FILTRATION, chip("state", "All"));
    EXPECT_TRUE(bar->chips().empty());
    EXPECT_FALSE(bar->lstFiltration->visible());
    EXPECT_DOUBLE_EQ(bar->txtSearch->paddingLeft(), 6);
}

TEST_F(SearchBarTest, ClosingAChipRaisesItsRemoveEventOnceAndDropsItAtOnce) {
    build();
    announce(SearchInputEvent::ADD_ON_FILTRATION, chip("state", "Connected"));
    frame();
    auto renderer = std::dynamic_pointer_cast<renderers::SearchAddOnFilterRenderer>(bar->lstFiltration->items().at(0));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->lblType->text(), "state:");
    EXPECT_EQ(renderer->lblValue->text(), "Connected");
    raised.clear();
    renderer->dispatchEvent(
        std::make_shared<platform::runtime::Event>(renderers::SearchAddOnFilterRenderer::EVENT_REMOVE));
    // The local pointer keeps the renderer alive after its chip has left the row, so a late second
    // close can be tried.
    renderer->dispatchEvent(
        std::make_shared<platform::runtime::Event>(renderers::SearchAddOnFilterRenderer::EVENT_REMOVE));
    EXPECT_EQ(raised, std::vector<std::string>{"bus:" + STATE_REMOVE}) << "a chip already gone raises nothing";
    // Nobody on the bus answers with a withdrawal here, so the bar must have dropped the chip by
    // itself.
    EXPECT_TRUE(bar->chips().empty());
}

TEST_F(SearchBarTest, WithoutCaptionOrClearButton) {
    // Both options are set before `build`, which then creates no caption and no button at all
    // instead of hiding them.
    bar->setLabelSearch(std::nullopt);
    bar->showClear = false;
    build();
    EXPECT_EQ(bar->btnClear, nullptr);
    EXPECT_EQ(bar->items().size(), 1u) << "only the input's group";
}

}  // namespace
}  // namespace shared::views::containers
