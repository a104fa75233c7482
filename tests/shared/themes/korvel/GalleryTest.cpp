// A gallery of every control the product theme styles, in each of its states, drawn headless
// with the real text engine and kept under build/theme-gallery/ for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/GroupListView.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/window/HeadlessWindow.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::ui;
using shared::themes::SharedTheme;
using shared::themes::korvel::KorvelTheme;

namespace {

// A control held in one state, whatever the pointer does: how the gallery shows hover and press.
template <class Base>
class Posed : public Base {
public:
    using Base::Base;
    // When empty, the control reports its own state.
    std::optional<ControlState> pose;
    // A pose overrides the control's real state, including a disabled one, which is why posed()
    // sets either the pose or the enabled flag but not both.
    ControlState currentState() const override { return pose ? *pose : Base::currentState(); }
};

// Holds the control by shared pointer, so the test can still check its size after it has been
// placed on the stage.
struct Cell {
    std::string caption;
    std::shared_ptr<UIControl> control;
};

// Drawn as one horizontal strip: the title on top, the cells below it from left to right in the
// order they were added.
struct Row {
    std::string title;
    std::vector<Cell> cells;
};

// Makes a control with its variant and state but does not validate it; that is left to the drawing
// test, once the control is on the stage. Control must be constructible from an optional text.
template <class Control>
std::shared_ptr<Posed<Control>> posed(std::optional<std::string> variant, std::optional<ControlState> state,
                                      std::optional<std::string> text = std::nullopt) {
    auto c = std::make_shared<Posed<Control>>(std::move(text));
    c->setVariant(std::move(variant));
    // Disabled goes through the control's own switch, so the control really is disabled and does
    // not merely report it. An empty state compares unequal to Disabled and ends up as an empty
    // pose, which leaves the control to its own state.
    if (state == ControlState::Disabled) c->setEnabled(false);
    else c->pose = state;
    return c;
}

// The four states of a push button.
Row buttonStates(const std::string& title, std::optional<std::string> variant, std::optional<std::string> text,
                 double width = 0, double height = 0) {
    // Width decides whether a size is set at all: with the default 0 the button keeps the size it
    // measures, and a height given alone has no effect.
    Row row{title, {}};
    for (auto [name, state] : std::vector<std::pair<std::string, ControlState>>{{"up", ControlState::Up},
                                                                                {"hover", ControlState::Hover},
                                                                                {"down", ControlState::Down},
                                                                                {"disabled", ControlState::Disabled}}) {
        // Variant and text are copied on each pass, because posed() moves from its own parameters
        // and all four buttons need them.
        auto b = posed<Button>(variant, state, text);
        if (width > 0) b->setSize(width, height);
        row.cells.push_back({name, b});
    }
    return row;
}

// A toggle's states, unselected and selected.
Row toggleStates(const std::string& title, std::optional<std::string> variant, std::optional<std::string> text) {
    // Gives six cells, the three states first unselected and then selected, with captions such as
    // "hover" and "selected hover".
    Row row{title, {}};
    for (bool selected : {false, true})
        for (auto [name, state] : std::vector<std::pair<std::string, ControlState>>{
                 {"up", ControlState::Up}, {"hover", ControlState::Hover}, {"disabled", ControlState::Disabled}}) {
            auto t = posed<ToggleButton>(variant, state, text);
            // Selection is separate from the pose, so a selected toggle can be shown in any of the
            // three states.
            t->setSelected(selected);
            row.cells.push_back({(selected ? "selected " : "") + name, t});
        }
    return row;
}

// The variant may be empty, which shows what the theme gives a label that asks for nothing
// special.
std::shared_ptr<Label> label(std::optional<std::string> variant, const std::string& text) {
    auto l = std::make_shared<Label>(text);
    l->setVariant(std::move(variant));
    return l;
}

// A width or height of 0 means "not set" and leaves that side to the group's own measuring.
// Without children and with both sizes given, the group simply offers an area for a variant's
// picture, as in the row of picture groups.
std::shared_ptr<LayoutGroup> group(std::optional<std::string> variant, double width, double height,
                                   std::vector<platform::display::DisplayObjectPtr> children = {}) {
    auto g = std::make_shared<LayoutGroup>();
    if (width > 0) g->setWidth(width);
    if (height > 0) g->setHeight(height);
    // A display object has one parent at a time, so the caller must pass children that are not in
    // use elsewhere.
    for (auto& c : children) g->addChild(c);
    g->setVariant(std::move(variant));
    return g;
}

// The word mark is drawn for the dark header bar: shown on a ground of that colour.
std::shared_ptr<LayoutGroup> onHeaderBar(const std::shared_ptr<LayoutGroup>& logo) {
    // The bar gets no size of its own; the padding of 6 on the layout is what leaves some of the
    // dark ground visible around the logo.
    auto bar = std::make_shared<LayoutGroup>();
    bar->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0x252525)));
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setPadding(6);
    bar->setLayout(layout);
    bar->addChild(logo);
    return bar;
}

// A row renderer of the variant holding one label, in each state a row shows.
Row rowStates(const std::string& title, const std::string& variant) {
    // Built here without posed(), since these renderers take no text and need a layout, a child
    // and a selection instead.
    Row row{title, {}};
    // Selected is not a pose of its own: that cell is in the Up state with the selected flag set,
    // while the other three are unselected.
    for (auto [name, state, selected] :
         std::vector<std::tuple<std::string, ControlState, bool>>{{"up", ControlState::Up, false},
                                                                  {"hover", ControlState::Hover, false},
                                                                  {"pressed", ControlState::Down, false},
                                                                  {"selected", ControlState::Up, true}}) {
        auto r = std::make_shared<Posed<LayoutGroupItemRenderer>>();
        r->pose = state;
        r->setSelected(selected);
        // One width for all four cells, so that they differ by state and not by measured size.
        r->setWidth(180);
        r->setLayout(std::make_shared<HorizontalLayout>());
        r->addChild(std::make_shared<Label>("fw-berlin-01"));
        r->setVariant(variant);
        row.cells.push_back({name, r});
    }
    return row;
}

// Builds all rows in the order they are drawn. Every call makes new controls, which lets the test
// fill one window per scale without moving controls from one stage to another. The theme must be
// initialised first, because several rows call KorvelTheme::instance() directly.
std::vector<Row> gallery() {
    std::vector<Row> rows;
    rows.push_back(buttonStates("Button (no variant)", std::nullopt, "Cancel"));
    rows.push_back(buttonStates("Section button", SharedTheme::THEME_VARIANT_SECTION_BUTTON, "Back"));
    rows.push_back(buttonStates("Large button", SharedTheme::THEME_VARIANT_LARGE_BUTTON, "Sign In"));
    rows.push_back(buttonStates("Large green button", SharedTheme::THEME_VARIANT_LARGE_BUTTON_GREEN, "Connect"));
    rows.push_back(buttonStates("Button-bar large button", SharedTheme::THEME_VARIANT_BUTTONBAR_LARGE_BUTTON, "Lists"));
    rows.push_back(buttonStates("Pop-up list button", std::string("popUpListView_button"), "All states"));
    rows.push_back(buttonStates("Pop-up list in a column header",
                                SharedTheme::THEME_POPUPLIST_GRIDVIEWCOLUMN_HEADER_RENDERER, "State"));
    rows.push_back(buttonStates("Boxed header button", SharedTheme::THEME_VARIANT_HEADER_BOXED_BUTTON, "HELP"));
    rows.push_back(
        buttonStates("Update available", SharedTheme::THEME_VARIANT_UPDATE_AVAILABLE_BUTTON, "Update Available"));
    // Buttons without a text are given a size. The two header buttons are 40 high, taller than
    // their pictures of 22 x 17 and 25 x 25, so these cells also show where the picture sits in
    // the spare height.
    rows.push_back(buttonStates("Logout (header)", SharedTheme::THEME_VARIANT_LOGOUT_BUTTON, std::nullopt, 22, 40));
    rows.push_back(
        buttonStates("Settings (header)", SharedTheme::THEME_VARIANT_HEADER_SETTINGS_BUTTON, std::nullopt, 25, 40));
    // Given exactly the size of its picture, like the big close, browse, tab close and settings
    // button rows further down.
    rows.push_back(buttonStates("Refresh picture", SharedTheme::IMAGE_VARIANT_REFRESH_ICON, std::nullopt, 16, 16));
    // The picture itself is 43 x 41, so at 22 x 21 this button is about half that size, unlike its
    // neighbours, which match their pictures.
    rows.push_back(
        buttonStates("Clear (blue cross)", SharedTheme::IMAGE_VARIANT_CROSS_BLUE_ICON, std::nullopt, 22, 21));
    rows.push_back(buttonStates("Big close", SharedTheme::IMAGE_VARIANT_BIG_CLOSE_ICON, std::nullopt, 28, 28));
    rows.push_back(
        buttonStates("Browse list files", SharedTheme::IMAGE_VARIANT_BROWSE_BUTTON_ZELQ_LIST, std::nullopt, 48, 28));
    rows.push_back(
        buttonStates("Tab close, selected tab", SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON, std::nullopt, 10, 10));
    rows.push_back(buttonStates("Tab close, other tabs", SharedTheme::IMAGE_VARIANT_TAB_CLOSE_BUTTON_NON_SELECTED,
                                std::nullopt, 10, 10));
    rows.push_back(
        buttonStates("Settings button picture", KorvelTheme::IMAGE_VARIANT_SETTINGS_BUTTON, std::nullopt, 38, 28));
    {
        // The close button is styled by calling the theme's method on it and not through a
        // variant. It has three states here; disabled is not shown.
        Row close{"Title window close button", {}};
        for (auto [name, state] : std::vector<std::pair<std::string, ControlState>>{
                 {"up", ControlState::Up}, {"hover", ControlState::Hover}, {"down", ControlState::Down}}) {
            auto b = posed<Button>(std::nullopt, state);
            KorvelTheme::instance()->setTitleWindowCloseButtonStyles(*b);
            // Each button gets its own 60 x 26 bar with the title window's header styles, so it is
            // seen on the ground it has in a real window.
            auto bar = group(std::nullopt, 60, 26, {b});
            KorvelTheme::instance()->setTitleWindowHeaderStyles(*bar);
            close.cells.push_back({name, bar});
        }
        rows.push_back(close);
    }
    // The variant is given as a plain string, as are the pop-up list button's and the alert
    // parts', so renaming it elsewhere will not show up as a compile error here.
    rows.push_back(toggleStates("Tab (kit tab bar)", std::string("tabBar_tab"), "Firewalls"));
    rows.push_back(
        toggleStates("Tab (logged-in navigator)", SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE, "Firewalls"));
    rows.push_back(toggleStates("Favourite toggle", SharedTheme::THEME_VARIANT_TOGGLE_BOOKMARK_BUTTON, std::nullopt));
    {
        // The "up" cells pass no state, so the check box reports its own, selected or not. Only
        // the disabled cells are forced, and that through the enabled flag.
        Row checks{"Check box", {}};
        for (bool selected : {false, true})
            for (auto [name, state] : std::vector<std::pair<std::string, std::optional<ControlState>>>{
                     {"up", std::nullopt}, {"disabled", ControlState::Disabled}}) {
                auto c = posed<Check>(std::nullopt, state, std::string("Remember me"));
                c->setSelected(selected);
                checks.cells.push_back({(selected ? "selected " : "") + name, c});
            }
        rows.push_back(checks);
    }
    // The fixed-width sample mixes narrow and wide letters, "iiii" and "WWWW", because equal
    // advances show best where the glyphs differ most.
    rows.push_back({"Labels",
                    {{"no variant", label(std::nullopt, "Plain label")},
                     {"bold", label(SharedTheme::THEME_VARIANT_TEXT_BOLD, "Bold label")},
                     {"italic", label(SharedTheme::THEME_VARIANT_TEXT_ITALIC, "Italic label")},
                     {"link", label(SharedTheme::THEME_VARIANT_TEXT_LINK, "A link")},
                     {"paragraph", label(SharedTheme::THEME_VARIANT_TEXT_PARAGRAPH, "Paragraph text")},
                     {"fixed width", label(SharedTheme::THEME_VARIANT_TEXT_FIXED_WIDTH, "10.0.0.1 iiii WWWW")}}});
    {
        auto centred = label(SharedTheme::THEME_VARIANT_TEXT_CENTER_ALIGNED, "Centred in 200");
        // Made wider than its text, since centring cannot be seen in a label that is only as wide
        // as its words.
        centred->setWidth(200);
        auto message = label(std::string("alert_messageLabel"), "An alert's message wraps across the alert's width.");
        // The box limits the width to 220 and leaves the height open, so the long message has to
        // wrap and the box can grow with its lines.
        auto messageBox = group(std::nullopt, 220, 0, {message});
        messageBox->setLayout(std::make_shared<HorizontalLayout>());
        auto header = std::make_shared<Header>("Warning!");
        header->setVariant(std::string("alert_header"));
        header->setWidth(220);
        rows.push_back({"Labels and alert parts",
                        {{"centre aligned", centred}, {"alert message", messageBox}, {"alert header", header}}});
    }
    {
        // Follows the same rule as posed(), disabled by the flag and other states by pose, but
        // builds the field itself because text, prompt and width are set one by one.
        auto input = [](std::optional<ControlState> state, std::string text, bool error = false) {
            auto i = std::make_shared<Posed<TextInput>>();
            i->setText(text);
            i->setPrompt(std::string("e-mail address"));
            i->setWidth(180);
            if (state == ControlState::Disabled) i->setEnabled(false);
            else i->pose = state;
            // The error cell gets both the Error pose and a message, so the look of the state and
            // whatever the field does with an error string are shown together.
            if (error) i->setErrorString(std::string("Required"));
            return i;
        };
        rows.push_back({"Text input",
                        {{"prompt", input(std::nullopt, "")},
                         {"text", input(std::nullopt, "jane@example.org")},
                         {"focused", input(ControlState::Focused, "jane@")},
                         {"error", input(ControlState::Error, "", true)},
                         {"disabled", input(ControlState::Disabled, "jane@example.org")}}});
    }
    {
        // A required item around a real text field, so the label, the mark for required and the
        // content are seen laid out together.
        auto item = std::make_shared<FormItem>("E-mail");
        item->setRequired(true);
        auto field = std::make_shared<TextInput>();
        field->setWidth(160);
        item->setContent(field);
        // The two switches are not posed: they differ only in being selected.
        auto off = std::make_shared<ToggleSwitch>();
        auto on = std::make_shared<ToggleSwitch>();
        on->setSelected(true);
        auto container = std::make_shared<ScrollContainer>();
        // The fixed 80 x 40 keeps the container's size independent of the label inside it.
        container->setSize(80, 40);
        container->addChild(label(std::nullopt, "Scrolled"));
        auto bar = std::make_shared<HProgressBar>(40, 0, 100);
        bar->setWidth(160);
        // Applied by hand, as the caption says: the bar carries no variant, and the fill comes
        // from this direct call to the theme.
        KorvelTheme::instance()->setHProgressBarFillStyles(*bar);
        rows.push_back({"Forms",
                        {{"form item, required", item},
                         {"toggle switch off", off},
                         {"toggle switch on", on},
                         {"scroll container", container},
                         {"progress fill (by hand)", bar}}});
    }
    {
        // Makes two new labels for each box, because one label could not be a child of four boxes.
        // The dark grey box leaves its height open and the rounded ones are fixed at 130.
        auto box = [](const std::string& variant, double w, double h) {
            return group(variant, w, h,
                         {label(std::nullopt, "First line"), label(SharedTheme::THEME_VARIANT_TEXT_BOLD, "Second")});
        };
        rows.push_back(
            {"Boxed containers",
             {{"dark grey box", box(SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX, 220, 0)},
              {"rounded container", box(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER, 200, 130)},
              {"rounded, for forms", box(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_FORM_STYLE, 200, 130)},
              {"rounded, off-white", box(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_OFF_WHITE, 200, 130)}}});
        // Shown twice: here alone at a width of 300, and below as the footer of a window, where no
        // size is set on it and the window is the one to place it.
        auto footer = group(SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER, 300, 0, {});
        auto ok = std::make_shared<Button>("OK");
        ok->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
        footer->addChild(ok);
        auto window = std::make_shared<shared::feathers::controls::TitleWindow>();
        window->setTitle("Firewall Settings");
        window->setCloseEnabled(true);
        window->setSize(300, 150);
        // The content goes in as a child, but the footer is handed over through setFooter, so the
        // window can keep it apart from the content.
        window->addChild(label(std::nullopt, "The dialog's content."));
        auto windowFooter = group(SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER, 0, 0, {});
        auto save = std::make_shared<Button>("Save");
        save->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
        windowFooter->addChild(save);
        window->setFooter(windowFooter);
        rows.push_back({"Title window", {{"footer alone", footer}, {"window with title, close and footer", window}}});
    }
    // The three renderer variants share one helper, so their rows hold the same text at the same
    // width and can be compared directly.
    rows.push_back(rowStates("Grid row", SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW));
    rows.push_back(rowStates("List row", SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW));
    rows.push_back(rowStates("Firewall state cell", SharedTheme::THEME_VARIANT_KORVEL_FIREWALL_ICON_COL));
    {
        // One header per sort order, all with the same text and width, so only the sort mark
        // should tell the three cells apart.
        auto sorted = [](SortOrder order) {
            auto h = std::make_shared<SortOrderHeaderRenderer>();
            h->setText(std::string("Firewall"));
            h->setSortOrder(order);
            h->setWidth(140);
            h->setVariant(GridView::CHILD_VARIANT_HEADER_RENDERER);
            return h;
        };
        auto custom = std::make_shared<LayoutGroupItemRenderer>();
        // This renderer has no children to measure, so it needs an explicit size to be visible and
        // to pass the size check of the test.
        custom->setSize(140, 30);
        custom->setVariant(SharedTheme::THEME_GRIDVIEWCOLUMN_HEADER_RENDERER);
        // The local name hides the group() helper until the end of this block, so the helper
        // cannot be called after this line.
        auto group = std::make_shared<ItemRenderer>();
        group->setText(std::string("Favourites"));
        group->setWidth(180);
        group->setVariant(GroupListView::CHILD_VARIANT_HEADER_RENDERER);
        rows.push_back({"Headers",
                        {{"grid column, unsorted", sorted(SortOrder::None)},
                         {"sorted ascending", sorted(SortOrder::Ascending)},
                         {"sorted descending", sorted(SortOrder::Descending)},
                         {"column's own header", custom},
                         {"grouped list header", group}}});
    }
    {
        using platform::collections::ArrayCollection;
        // Each bar gets its own collection of the same three tabs, so selecting or changing one
        // bar's data cannot affect the other.
        auto tabs = [](const std::string& variant) {
            auto bar = std::make_shared<TabBar>(
                std::make_shared<ArrayCollection<platform::runtime::Value>>(std::vector<platform::runtime::Value>{
                    std::string("Firewalls"), std::string("Lists"), std::string("Settings")}));
            // Both bars have the same fixed width, which shows how each variant spreads three tabs
            // over more room than they may need.
            bar->setWidth(420);
            bar->setVariant(variant);
            return bar;
        };
        // A crumb is made of two labels, a link and a bold ">" as separator, so the variant has to
        // lay out children and not just a text.
        auto crumb = std::make_shared<LayoutGroupItemRenderer>();
        crumb->addChild(label(SharedTheme::THEME_VARIANT_TEXT_LINK, "Firewalls"));
        crumb->addChild(label(SharedTheme::THEME_VARIANT_TEXT_BOLD, ">"));
        crumb->setVariant(SharedTheme::THEME_VARIANT_BREADCRUMB_ITEMRENDERER);
        rows.push_back({"Tab bars and breadcrumb",
                        {{"start screen's tab bar", tabs(SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_BAR)},
                         {"logged-in window's tab bar", tabs(SharedTheme::THEME_VARIANT_NATIVE_TABBAR)},
                         {"breadcrumb item", crumb}}});
    }
    {
        using platform::collections::ArrayCollection;
        // Shown closed, with two entries in its collection; nothing here opens the list.
        auto combo = std::make_shared<ComboBox>(std::make_shared<ArrayCollection<platform::runtime::Value>>(
            std::vector<platform::runtime::Value>{std::string("Europe"), std::string("America")}));
        combo->setWidth(180);
        auto stepper = std::make_shared<NumericStepper>();
        stepper->setWidth(120);
        rows.push_back({"Combo box and numeric stepper", {{"combo box", combo}, {"numeric stepper", stepper}}});
    }
    // Each group is empty and gets its picture from the variant alone, at the picture's own size.
    // The exception is the section shadow: its picture is 14 x 9 and it is stretched over a group
    // 200 wide.
    rows.push_back(
        {"Picture groups",
         {{"red padlock", group(SharedTheme::IMAGE_VARIANT_RED_LOCK_ICON, 14, 17)},
          {"green padlock", group(SharedTheme::IMAGE_VARIANT_GREEN_LOCK_ICON, 14, 17)},
          {"grey padlock", group(SharedTheme::IMAGE_VARIANT_GREY_LOCK_ICON, 14, 17)},
          {"install software", group(SharedTheme::IMAGE_VARIANT_INSTALL_SOFTWARE_ICON, 135, 151)},
          {"placeholder", group(SharedTheme::IMAGE_VARIANT_IMAGE_PLACEHOLDER, 106, 83)},
          {"section shadow, 200 wide", group(SharedTheme::IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW, 200, 9)},
          {"word mark on the header bar", onHeaderBar(group(KorvelTheme::IMAGE_VARIANT_KORVEL_LOGO, 104, 28))}}});
    return rows;
}

}  // namespace

// Installs the product theme for each test and removes it afterwards. Themes and the text layout
// engine are process-wide, so anything left over would change the sizes other tests measure.
class GalleryTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // The order matters: the old theme and the test text engine go first, and only then is the
        // product theme created, so that nothing it sets up is measured or styled with leftovers.
        Theme::resetForTests();
        // Null drops the engine set for tests, so captions and controls are measured and drawn
        // with real glyphs.
        setTextLayoutEngineForTests(nullptr);
        KorvelTheme::resetForTests();
        KorvelTheme::initializeTheme();
    }
    // Undoes the set-up from the most specific theme to the most general one. The base class comes
    // last, as it was set up first.
    void TearDown() override {
        KorvelTheme::resetForTests();
        SharedTheme::resetForTests();
        Theme::resetForTests();
        VirtualTimeTest::TearDown();
    }
};

TEST_F(GalleryTest, EveryStyledControlInItsStatesIsDrawnForAPersonToLookAt) {
    // Everything inside is made anew for each scale: window, stage and controls. No size cached at
    // 1x can therefore reach the 2x picture.
    for (double scale : {1.0, 2.0}) {
        platform::window::WindowOptions options;
        options.width = 1180;
        options.height = 3700;
        options.stopLoopOnClose = false;
        auto window = platform::window::HeadlessWindow::create(options);
        auto stage = window->stage();
        // Set before any control is built or validated. The positions below are the same at both
        // scales; only the pixel density of the picture changes.
        stage->setContentsScaleFactor(scale);
        const auto rows = gallery();
        // Captions in the kit's own look, so that they read apart from what they caption.
        auto caption = [](const std::string& text, double size, bool bold) {
            auto l = std::make_shared<Label>(text);
            l->setTextFormat(platform::text::TextFormat("_sans", size, 0x555555, bold));
            return l;
        };
        // y is the top of the current row. The first title stands at 10, its captions at 32 and
        // its controls at 48; if the tallest control is 28 high, rowHeight is 44 and the next row
        // starts at 32 + 44 + 18 = 94.
        double y = 10;
        for (const auto& row : rows) {
            auto title = caption(row.title, 13, true);
            title->setX(10);
            title->setY(y);
            stage->addChild(title);
            double x = 10, rowHeight = 0;
            const double top = y + 22;
            for (const auto& cell : row.cells) {
                auto note = caption(cell.caption, 10, false);
                note->setX(x);
                note->setY(top);
                stage->addChild(note);
                cell.control->setX(x);
                cell.control->setY(top + 16);
                // The control joins the stage before it is validated, and is validated before its
                // size is read: the width and height used below are the outcome of that
                // validation.
                stage->addChild(cell.control);
                cell.control->validateNow();
                note->validateNow();
                // Takes the wider of control and caption. A tab close button is 10 wide and its
                // caption is wider, so without this the captions would run into each other.
                const double w = std::max(cell.control->width(), note->width());
                x += w + 24;
                // The 16 is the distance from the captions down to the controls, so rowHeight
                // covers both.
                rowHeight = std::max(rowHeight, cell.control->height() + 16);
            }
            y = top + rowHeight + 18;
        }
        // Lets the window process one frame before sizes are checked and the picture is written,
        // so any updates still waiting after the validation above are included.
        window->frame();
        // Checked after the frame, on the same controls that are drawn. A control without width or
        // height would leave an empty place in the picture that is easy to overlook.
        for (const auto& row : rows)
            for (const auto& cell : row.cells) {
                EXPECT_GT(cell.control->width(), 0) << row.title << " / " << cell.caption << " shows something";
                EXPECT_GT(cell.control->height(), 0) << row.title << " / " << cell.caption;
            }
        // y already includes the 18 of space after the last row. When rows are added and this
        // fails, raise options.height, or the lower rows will be missing from the picture.
        EXPECT_LT(y, options.height) << "the gallery fits its window";
        const auto folder = std::filesystem::path(KORVEL_BINARY_DIR) / "theme-gallery";
        std::filesystem::create_directories(folder);
        // A file name for each scale, so the second pass does not overwrite the first one's
        // picture.
        const auto path = folder / (scale == 1 ? "controls@1x.png" : "controls@2x.png");
        ASSERT_TRUE(window->renderToPng(path.string()));
        std::cout << "theme gallery: " << path.string() << "\n";
    }
}
