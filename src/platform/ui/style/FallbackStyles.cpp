/*
 * Gives the controls of the fallback theme their default look. registerAll() runs one function per
 * group of controls, and these hand the theme's style provider a function per control class, or
 * per class and variant name, that sets skins, text formats, paddings or layouts on one control.
 * The functions keep a bare pointer to the theme and ask it for colours and sizes when they run,
 * not when they are registered. Skins are built inside them and not shared, because a skin follows
 * the state of one control. Small helpers build the faces, arrows and marks that several controls
 * have in common.
 */
#include "platform/ui/style/FallbackStyles.hpp"

#include <limits>

#include "platform/display/Shape.hpp"
#include "platform/ui/controls/ButtonBar.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/DatePicker.hpp"
#include "platform/ui/controls/Form.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/GroupListView.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/Panel.hpp"
#include "platform/ui/controls/PopUpDatePicker.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/controls/Radio.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/controls/TreeView.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/layout/VerticalListLayout.hpp"
#include "platform/ui/navigators/StackNavigator.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "platform/ui/popups/ToolTipManager.hpp"
#include "platform/ui/renderers/HierarchicalItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

namespace platform::ui::fallback_styles {

namespace {

// The style functions live in the theme's own provider, so they may hold the theme itself
// without keeping it alive.
using Theme = const FallbackTheme*;

std::shared_ptr<RectangleSkin> rect(std::optional<FillStyle> fill, std::optional<LineStyle> border = std::nullopt,
                                    double radius = 0) {
    auto s = std::make_shared<RectangleSkin>(std::move(fill), std::move(border));
    s->setCornerRadius(radius);
    return s;
}

FillStyle solid(std::uint32_t c, double a = 1) { return FillStyle::solidColor(c, a); }
// The arguments are in the opposite order to LineStyle::solidColor(): colour first, so that the
// thickness can default to 1.
LineStyle line(std::uint32_t c, double t = 1) { return LineStyle::solidColor(t, c); }

// Hands back the object it was given, so that a skin can be sized inside a setter's argument. The
// size replaces one set before, as with the arrows, which arrow() makes 14 by 8 or 8 by 14.
std::shared_ptr<UIControl> sized(std::shared_ptr<UIControl> c, double w, double h) {
    c->setSize(w, h);
    return c;
}

// Callers pass a radius that suits the shape inside the ring: 4 for buttons, 11 for the switch, 0
// for the square lists.
display::DisplayObjectPtr focusRing(Theme t, double radius) { return t->focusRing(radius); }

std::shared_ptr<TriangleSkin> arrow(FillStyle fill, RelativePosition point,
                                    std::optional<LineStyle> border = std::nullopt) {
    auto a = std::make_shared<TriangleSkin>(fill, border);
    a->setPointPosition(point);
    // The long side of 14 is the triangle's base and the short side of 8 its depth, so a point to
    // the left or right swaps width and height.
    const bool upright = point == RelativePosition::Top || point == RelativePosition::Bottom;
    a->setSize(upright ? 14 : 8, upright ? 8 : 14);
    return a;
}

// The arrow of every control that opens a list or a calendar.
std::shared_ptr<UIControl> dropDownArrow(Theme t) {
    return sized(arrow(solid(t->secondaryTextColor()), RelativePosition::Bottom), 10, 6);
}

// The button face shared by buttons and toggles: one skin whose fill and border follow the state.
std::shared_ptr<RectangleSkin> buttonFace(Theme t) {
    auto s = rect(solid(t->controlFillColor()), line(t->borderColor()), 4);
    // Hover and Down get only a fill: with no border entry for these states they keep the default
    // border, or the selected one where a caller sets it.
    s->setFillForState(ControlState::Hover, solid(t->controlHoverFillColor()));
    s->setFillForState(ControlState::Down, solid(t->controlDownFillColor()));
    s->setDisabledFill(solid(t->controlDisabledFillColor()));
    s->setDisabledBorder(line(t->disabledBorderColor()));
    return s;
}

// Sets what the buttons share apart from the skin. A caller that needs another gap or padding sets
// it after this call, which would otherwise overwrite it.
void buttonText(Theme t, Button& b) {
    b.setTextFormat(t->textFormat());
    b.setDisabledTextFormat(t->disabledTextFormat());
    b.setPaddingTop(t->mediumPadding());
    b.setPaddingBottom(t->mediumPadding());
    b.setPaddingLeft(t->xlargePadding());
    b.setPaddingRight(t->xlargePadding());
    b.setGap(t->mediumPadding());
    b.setFocusRectSkin(focusRing(t, 4));
}

void buttons(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<Button>(std::nullopt, [t](Button& b) {
        b.setBackgroundSkin(buttonFace(t));
        buttonText(t, b);
    });
    // A tab: rounded at the top, filled in the selected colour while selected.
    p.setStyleFunction<ToggleButton>(FallbackTheme::TAB_BAR_TAB_VARIANT, [t](ToggleButton& b) {
        auto face = std::make_shared<TabSkin>(solid(t->controlFillColor()), line(t->borderColor()));
        face->setCornerRadius(4);
        // Keyed to the unselected state: a selected tab finds no entry under the pointer and keeps
        // its selected fill.
        face->setFillForState(ToggleButtonState::hover(false), solid(t->controlHoverFillColor()));
        face->setSelectedFill(solid(t->containerFillColor()));
        face->setDisabledFill(solid(t->controlDisabledFillColor()));
        b.setBackgroundSkin(face);
        buttonText(t, b);
    });
    // The face of a pop-up list's button: its text starts at the left and an arrow pointing down
    // stands at its right edge, so that it reads as a list to open, not as a field.
    p.setStyleFunction<Button>(FallbackTheme::POP_UP_LIST_BUTTON_VARIANT, [t](Button& b) {
        b.setBackgroundSkin(buttonFace(t));
        buttonText(t, b);
        b.setHorizontalAlign(HorizontalAlign::Left);
        b.setIcon(dropDownArrow(t));
        b.setIconPosition(RelativePosition::Right);
        // An infinite gap takes up the free width, which pushes text and arrow to opposite edges;
        // the minimum gap below keeps them apart when no width is left.
        b.setGap(std::numeric_limits<double>::infinity());
        b.setMinGap(t->largePadding());
        // Replaces the right padding from buttonText(), so it must come after that call.
        b.setPaddingRight(t->mediumPadding() + 2);
    });
    p.setStyleFunction<ToggleButton>(std::nullopt, [t](ToggleButton& b) {
        auto face = buttonFace(t);
        // The path skins ask for selected before disabled, so a toggle that is both keeps this
        // fill and the border below in place of the disabled ones from buttonFace().
        face->setSelectedFill(solid(t->darkMode() ? 0x24466E : 0xD5E5F8));
        face->setSelectedBorder(line(t->themeColor()));
        b.setBackgroundSkin(face);
        buttonText(t, b);
    });
}

// A tick in a white stroke for an 18 x 18 box.
display::DisplayObjectPtr checkMark(std::uint32_t color) {
    auto s = std::make_shared<display::Shape>();
    auto& g = s->graphics();
    // The points run from 4.5 to 13.5 across and from 5.5 to 12.5 down, which centres the tick on
    // 9, 9. The round caps carry the 2.5 wide stroke 1.25 past its ends.
    g.lineStyle(2.5, color, 1, false, display::LineScaleMode::NORMAL, display::CapsStyle::ROUND,
                display::JointStyle::ROUND);
    g.moveTo(4.5, 9.5);
    g.lineTo(7.5, 12.5);
    g.lineTo(13.5, 5.5);
    return s;
}

display::DisplayObjectPtr dot(std::uint32_t color) {
    auto s = std::make_shared<display::Shape>();
    s->graphics().beginFill(color);
    // The middle of an 18 by 18 icon: the dot covers 5 to 13 both ways.
    s->graphics().drawCircle(9, 9, 4);
    s->graphics().endFill();
    return s;
}

// The box of a check or the circle of a radio: an empty view, a filled one with a mark, and a
// grey one while disabled, 18 pixels square.
template <class SkinT>
std::shared_ptr<MultiSkin> toggleIcon(Theme t, double radius, display::DisplayObjectPtr mark) {
    auto make = [&](FillStyle fill, LineStyle border) {
        auto s = std::make_shared<SkinT>(fill, border);
        // CircleSkin has no corner radius; the compile-time test drops this call for it, which
        // would not compile otherwise.
        if constexpr (std::is_same_v<SkinT, RectangleSkin>) s->setCornerRadius(radius);
        s->setSize(18, 18);
        return s;
    };
    auto icon = std::make_shared<MultiSkin>();
    icon->setDefaultView(make(solid(t->insetFillColor()), line(t->borderColor())));
    auto selected = make(solid(t->themeColor()), line(t->themeColor()));
    // The mark is a child of the selected view, so it appears and goes with it. A display object
    // has one parent, so the callers draw a new mark for each icon.
    selected->addChild(mark);
    icon->setSelectedView(selected);
    // Seen only while disabled and not selected: MultiSkin asks for the selected view first, so a
    // checked box keeps its mark when disabled.
    icon->setDisabledView(make(solid(t->controlDisabledFillColor()), line(t->disabledBorderColor())));
    icon->setMinWidth(18);
    icon->setMinHeight(18);
    return icon;
}

void toggles(Theme t, ClassVariantStyleProvider& p) {
    // Shared by Check and Radio, which differ here only in the icon. The functions below copy it,
    // because this local ends with toggles() while they run later.
    auto labelled = [t](ToggleButton& b) {
        // Transparent, so that the whole row (box, gap and text) takes the pointer.
        b.setBackgroundSkin(rect(solid(0xFFFFFF, 0)));
        b.setTextFormat(t->textFormat());
        b.setDisabledTextFormat(t->disabledTextFormat());
        b.setHorizontalAlign(HorizontalAlign::Left);
        b.setGap(t->mediumPadding());
        b.setFocusRectSkin(focusRing(t, 3));
    };
    p.setStyleFunction<Check>(std::nullopt, [t, labelled](Check& c) {
        labelled(c);
        c.setIcon(toggleIcon<RectangleSkin>(t, 3, checkMark(0xFFFFFF)));
    });
    p.setStyleFunction<Radio>(std::nullopt, [t, labelled](Radio& r) {
        labelled(r);
        r.setIcon(toggleIcon<CircleSkin>(t, 0, dot(0xFFFFFF)));
    });
    p.setStyleFunction<ToggleSwitch>(std::nullopt, [t](ToggleSwitch& s) {
        // A radius of 11 is half the height of 22, which makes the ends full half circles. The
        // round thumb below is 22 across, so it fills the height and leaves 44 - 22 = 22 of the
        // width beside it.
        auto track = rect(solid(t->dividerColor()), std::nullopt, 11);
        track->setSelectedFill(solid(t->themeColor()));
        track->setDisabledFill(solid(t->controlDisabledFillColor()));
        s.setTrackSkin(sized(track, 44, 22));
        auto thumb = std::make_shared<CircleSkin>(solid(0xFFFFFF), line(t->borderColor()));
        s.setThumbSkin(sized(thumb, 22, 22));
        s.setFocusRectSkin(focusRing(t, 11));
    });
}

std::shared_ptr<RectangleSkin> inputFace(Theme t) {
    auto s = rect(solid(t->insetFillColor()), line(t->borderColor()), 3);
    // The focus and error borders are 2 thick instead of 1 and grow inwards: the path skin moves
    // its path in by half the thickness, from 0.5 to 1, so the box keeps its size.
    s->setBorderForState(ControlState::Focused, line(t->themeColor(), 2));
    s->setBorderForState(ControlState::Error, line(t->dangerTextColor(), 2));
    s->setDisabledFill(solid(t->controlDisabledFillColor()));
    s->setDisabledBorder(line(t->disabledBorderColor()));
    return s;
}

void inputs(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<TextInput>(std::nullopt, [t](TextInput& i) {
        auto face = inputFace(t);
        // The size is set on the face and not on the input, so a size that the application gives
        // the input is left alone. The text area below gets no such size.
        face->setWidth(160);
        face->setHeight(30);
        i.setBackgroundSkin(face);
        i.setTextFormat(t->textFormat());
        i.setPromptTextFormat(t->textFormat(t->fontSize(), t->secondaryTextColor()));
        i.setDisabledTextFormat(t->disabledTextFormat());
        i.setPaddingTop(t->mediumPadding() - 2);
        i.setPaddingBottom(t->mediumPadding() - 2);
        i.setPaddingLeft(t->mediumPadding() + 2);
        i.setPaddingRight(t->mediumPadding() + 2);
    });
    p.setStyleFunction<TextArea>(std::nullopt, [t](TextArea& a) {
        a.setBackgroundSkin(inputFace(t));
        a.setTextFormat(t->textFormat());
        a.setDisabledTextFormat(t->disabledTextFormat());
        a.setPadding(t->mediumPadding());
    });
}

void texts(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<Label>(std::nullopt, [t](Label& l) {
        l.setTextFormat(t->textFormat());
        l.setDisabledTextFormat(t->disabledTextFormat());
    });
    p.setStyleFunction<Header>(std::nullopt, [t](Header& h) {
        h.setBackgroundSkin(std::make_shared<UnderlineSkin>(solid(t->controlFillColor()), line(t->dividerColor())));
        h.setTextFormat(t->textFormat(t->headerFontSize(), t->textColor(), true));
        // Same size and weight as the enabled format, so that the title changes its colour but not
        // its width when disabled.
        h.setDisabledTextFormat(t->textFormat(t->headerFontSize(), t->disabledTextColor(), true));
        h.setPadding(t->largePadding());
        h.setGap(t->mediumPadding());
        h.setMinHeight(44);
    });
}

// A small six-armed asterisk.
display::DisplayObjectPtr requiredMark(std::uint32_t color) {
    auto s = std::make_shared<display::Shape>();
    auto& g = s->graphics();
    g.lineStyle(1.5, color);
    // The three strokes cross at 4, 4, which is the middle of each: 1, 2 to 7, 6, for example.
    // With the 1.5 wide line the mark takes about 8 by 8.
    g.moveTo(4, 0.5), g.lineTo(4, 7.5);
    g.moveTo(1, 2), g.lineTo(7, 6);
    g.moveTo(1, 6), g.lineTo(7, 2);
    return s;
}

void containers(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<ScrollContainer>(
        std::nullopt, [t](ScrollContainer& c) { c.setBackgroundSkin(rect(solid(t->containerFillColor()))); });
    p.setStyleFunction<Panel>(std::nullopt, [t](Panel& c) {
        c.setBackgroundSkin(rect(solid(t->containerFillColor()), line(t->borderColor()), 4));
        c.setPadding(t->largePadding());
    });
    p.setStyleFunction<Form>(std::nullopt, [t](Form& f) {
        auto l = std::make_shared<VerticalLayout>();
        l->setGap(t->largePadding());
        f.setLayout(l);
    });
    p.setStyleFunction<FormItem>(std::nullopt, [t](FormItem& i) {
        i.setTextFormat(t->textFormat(t->fontSize(), t->textColor(), true));
        i.setDisabledTextFormat(t->textFormat(t->fontSize(), t->disabledTextColor(), true));
        i.setGap(t->mediumPadding() + 2);
        // A mark that was set before is kept, so the theme supplies one only where there is none.
        if (!i.requiredSkin()) i.setRequiredSkin(requiredMark(t->dangerTextColor()));
    });
    p.setStyleFunction<HProgressBar>(std::nullopt, [t](HProgressBar& b) {
        auto track = rect(solid(t->dividerColor()), std::nullopt, 3);
        b.setBackgroundSkin(sized(track, 160, 8));
        // The fill starts 8 wide, enough for its two rounded ends of 3 each; at a width below 6
        // the skin would reduce the radius.
        b.setFillSkin(sized(rect(solid(t->themeColor()), std::nullopt, 3), 8, 8));
        b.setDisabledFillSkin(sized(rect(solid(t->disabledBorderColor()), std::nullopt, 3), 8, 8));
    });
}

void scrolling(Theme t, ClassVariantStyleProvider& p) {
    // Takes the common base class, so that one function styles both the horizontal and the
    // vertical bar.
    auto bar = [t](ScrollBar& b) {
        const bool v = b.vertical();
        auto track = rect(solid(t->dividerColor(), 0.35), std::nullopt, 4);
        auto thumb = rect(solid(t->borderColor(), 0.85), std::nullopt, 4);
        // Only the thickness across the bar is set. At 8 it is twice the radius of 4, which gives
        // round ends; the length is left open.
        v ? track->setWidth(8) : track->setHeight(8);
        v ? thumb->setWidth(8) : thumb->setHeight(8);
        b.setTrackSkin(track);
        b.setThumbSkin(thumb);
    };
    p.setStyleFunction<HScrollBar>(std::nullopt, bar);
    p.setStyleFunction<VScrollBar>(std::nullopt, bar);
}

void calloutLook(Callout& c, FillStyle fill, std::optional<LineStyle> border, double padding) {
    c.setBackgroundSkin(rect(fill, border, 5));
    // One arrow for each side, pointing outwards: 14 by 8 at the top and bottom, 8 by 14 at the
    // left and right. It has the fill of the box, so the two look like one shape, and no border.
    for (auto side : {RelativePosition::Top, RelativePosition::Right, RelativePosition::Bottom, RelativePosition::Left})
        c.setArrowSkin(side, arrow(fill, side));
    c.setPadding(padding);
    c.setOriginGap(2);
}

void popUps(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<Callout>(std::nullopt, [t](Callout& c) {
        calloutLook(c, solid(t->containerFillColor()), line(t->borderColor()), t->largePadding());
    });
    p.setStyleFunction<TextCallout>(std::nullopt, [t](TextCallout& c) {
        calloutLook(c, solid(t->containerFillColor()), line(t->borderColor()), t->mediumPadding() + 2);
    });
    p.setStyleFunction<TextCallout>(TextInput::ERROR_CALLOUT_VARIANT, [t](TextCallout& c) {
        // The danger text colour serves as the background here, so the label's text is set to
        // white to be read on it.
        calloutLook(c, solid(t->dangerTextColor()), std::nullopt, t->mediumPadding());
        c.label()->setTextFormat(t->textFormat(t->fontSize() - 1, 0xFFFFFF));
    });
    p.setStyleFunction<Label>("textCallout_label", [t](Label& l) { l.setTextFormat(t->textFormat()); });
    p.setStyleFunction<ToolTip>(std::nullopt, [t](ToolTip& tip) {
        // The tooltip reverses the theme, light on a dark one and dark on a light one, to stand
        // out from it. Box and text test darkMode() separately and have to change together.
        tip.setBackgroundSkin(rect(solid(t->darkMode() ? 0xE8E8E8 : 0x333333, 0.95), std::nullopt, 3));
        tip.setTextFormat(t->textFormat(t->fontSize() - 2, t->darkMode() ? 0x1F1F1F : 0xFFFFFF));
        tip.setPaddingTop(3), tip.setPaddingBottom(3), tip.setPaddingLeft(6), tip.setPaddingRight(6);
    });
    p.setStyleFunction<Alert>(std::nullopt, [t](Alert& a) {
        a.setBackgroundSkin(rect(solid(t->containerFillColor()), line(t->borderColor()), 6));
        a.setPaddingTop(t->largePadding() + 4);
        a.setPaddingBottom(t->mediumPadding());
        a.setPaddingLeft(t->largePadding() + 6);
        a.setPaddingRight(t->largePadding() + 6);
    });
    p.setStyleFunction<Header>(Alert::CHILD_VARIANT_HEADER, [t](Header& h) {
        // Rounded like the alert's top corners, with the alert's border, so that it joins it.
        auto bar = std::make_shared<TabSkin>(solid(t->controlFillColor()), line(t->borderColor()));
        // The radius of 6 is that of the alert's box above. A TabSkin rounds the top side unless
        // told otherwise, so the lower edge stays straight.
        bar->setCornerRadius(6);
        h.setBackgroundSkin(bar);
        h.setTextFormat(t->textFormat(t->headerFontSize(), t->textColor(), true));
        h.setPadding(t->largePadding());
        h.setMinHeight(40);
    });
    p.setStyleFunction<Label>(Alert::CHILD_VARIANT_MESSAGE_LABEL, [t](Label& l) {
        l.setTextFormat(t->textFormat());
        // Wrapping needs a width to wrap at; the layout data below lets the label take it from its
        // row.
        l.setWordWrap(true);
        l.setLayoutData(HorizontalLayoutData::fillHorizontal());
    });
    p.setStyleFunction<LayoutGroup>(Alert::CHILD_VARIANT_BUTTON_BAR, [t](LayoutGroup& g) {
        auto bar = std::make_shared<HorizontalLayout>();
        bar->setHorizontalAlign(HorizontalAlign::Right);
        bar->setGap(t->mediumPadding() + 2);
        bar->setPaddingTop(t->mediumPadding());
        bar->setPaddingBottom(t->largePadding() + 2);
        // The same side padding as the alert's own, so that buttons and message keep the same
        // distance from the edge.
        bar->setPaddingLeft(t->largePadding() + 6);
        bar->setPaddingRight(t->largePadding() + 6);
        g.setLayout(bar);
    });
}

// --- lists, grids, trees ---------------------------------------------------------------------------

// A row: plain, lighter under the pointer, in the selection colour while selected, with a hairline
// at the bottom.
std::shared_ptr<UnderlineSkin> rowFace(Theme t) {
    auto s = std::make_shared<UnderlineSkin>(solid(t->containerFillColor()), line(t->dividerColor()));
    // Hover and Down are set for unselected rows only, so a selected row keeps the selection
    // colour under the pointer and while pressed.
    s->setFillForState(ToggleButtonState::hover(false), solid(t->controlHoverFillColor()));
    s->setFillForState(ToggleButtonState::down(false), solid(t->controlDownFillColor()));
    // The same two colours as for a selected toggle button; a change of the selection colour has
    // to be made in both places.
    s->setSelectedFill(solid(t->darkMode() ? 0x24466E : 0xD5E5F8));
    s->setDisabledFill(solid(t->controlDisabledFillColor()));
    return s;
}

void rowText(Theme t, ItemRenderer& r) {
    r.setBackgroundSkin(rowFace(t));
    r.setTextFormat(t->textFormat());
    r.setDisabledTextFormat(t->disabledTextFormat());
    r.setHorizontalAlign(HorizontalAlign::Left);
    r.setPaddingTop(t->mediumPadding());
    r.setPaddingBottom(t->mediumPadding());
    r.setPaddingLeft(t->largePadding());
    r.setPaddingRight(t->largePadding());
    r.setGap(t->mediumPadding());
}

// The frame of a scrolling list: a border, or none for the borderless variant.
template <class View>
void listFrame(Theme t, ClassVariantStyleProvider& p) {
    // View can be a list class that has a VARIANT_BORDERLESS name. The two looks differ only in
    // the border and in the padding that makes room for it.
    p.setStyleFunction<View>(std::nullopt, [t](View& v) {
        v.setBackgroundSkin(rect(solid(t->containerFillColor()), line(t->borderColor())));
        // The border is 1 thick and covers 0 to 1 along the edge, so a padding of 1 keeps the rows
        // from being drawn over it.
        v.setPadding(1);
        v.setLayout(std::make_shared<VerticalListLayout>());
        v.setFocusRectSkin(focusRing(t, 0));
    });
    // Without a border it still shows that it has the keyboard.
    p.setStyleFunction<View>(View::VARIANT_BORDERLESS, [t](View& v) {
        v.setBackgroundSkin(rect(solid(t->containerFillColor())));
        v.setLayout(std::make_shared<VerticalListLayout>());
        v.setFocusRectSkin(focusRing(t, 0));
    });
}

void lists(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<ItemRenderer>(std::nullopt, [t](ItemRenderer& r) { rowText(t, r); });
    p.setStyleFunction<HierarchicalItemRenderer>(std::nullopt, [t](HierarchicalItemRenderer& r) {
        rowText(t, r);
        r.setPaddingLeft(t->mediumPadding());
        r.setDisclosureColor(t->secondaryTextColor());
    });
    p.setStyleFunction<LayoutGroupItemRenderer>(std::nullopt,
                                                [t](LayoutGroupItemRenderer& r) { r.setBackgroundSkin(rowFace(t)); });
    p.setStyleFunction<ItemRenderer>(GroupListView::CHILD_VARIANT_HEADER_RENDERER, [t](ItemRenderer& r) {
        // A flat fill with no line and no state fills, and bold text in the secondary colour, tell
        // a group header from the rows, which use the same renderer class.
        r.setBackgroundSkin(rect(solid(t->controlFillColor())));
        r.setTextFormat(t->textFormat(t->fontSize(), t->secondaryTextColor(), true));
        r.setHorizontalAlign(HorizontalAlign::Left);
        r.setPaddingTop(t->smallPadding() + 2);
        r.setPaddingBottom(t->smallPadding() + 2);
        r.setPaddingLeft(t->largePadding());
        r.setPaddingRight(t->largePadding());
    });
    p.setStyleFunction<SortOrderHeaderRenderer>(
        GridView::CHILD_VARIANT_HEADER_RENDERER, [t](SortOrderHeaderRenderer& h) {
            auto face = std::make_shared<UnderlineSkin>(solid(t->controlFillColor()), line(t->borderColor()));
            face->setFillForState(ControlState::Hover, solid(t->controlHoverFillColor()));
            face->setFillForState(ControlState::Down, solid(t->controlDownFillColor()));
            h.setBackgroundSkin(face);
            h.setTextFormat(t->textFormat(t->fontSize(), t->textColor(), true));
            h.setDisabledTextFormat(t->textFormat(t->fontSize(), t->disabledTextColor(), true));
            h.setHorizontalAlign(HorizontalAlign::Left);
            h.setPaddingTop(t->mediumPadding());
            h.setPaddingBottom(t->mediumPadding());
            h.setPaddingLeft(t->largePadding());
            h.setPaddingRight(t->largePadding());
            h.setGap(t->mediumPadding());
            // Arrows are supplied only where none is set: up for ascending, down for descending.
            // sized() shrinks them from 14 by 8 to 8 by 6.
            if (!h.sortAscendingIcon())
                h.setSortAscendingIcon(sized(arrow(solid(t->secondaryTextColor()), RelativePosition::Top), 8, 6));
            if (!h.sortDescendingIcon())
                h.setSortDescendingIcon(sized(arrow(solid(t->secondaryTextColor()), RelativePosition::Bottom), 8, 6));
        });
    listFrame<ListView>(t, p);
    listFrame<GridView>(t, p);
    listFrame<TreeView>(t, p);
    listFrame<GroupListView>(t, p);
    // The lists that drop down from another control: like the framed list, but with round corners
    // of 3 and without a focus ring.
    for (const auto& variant : {PopUpListView::CHILD_VARIANT_LIST_VIEW, ComboBox::CHILD_VARIANT_LIST_VIEW}) {
        p.setStyleFunction<ListView>(variant, [t](ListView& v) {
            v.setBackgroundSkin(rect(solid(t->containerFillColor()), line(t->borderColor()), 3));
            v.setPadding(1);
            v.setLayout(std::make_shared<VerticalListLayout>());
        });
    }
    // Repeats the frame from listFrame() and adds a column resize skin 2 wide, so a change of the
    // list frame has to be made here as well. The borderless grid gets no resize skin here.
    p.setStyleFunction<GridView>(std::nullopt, [t](GridView& g) {
        g.setBackgroundSkin(rect(solid(t->containerFillColor()), line(t->borderColor())));
        g.setPadding(1);
        g.setLayout(std::make_shared<VerticalListLayout>());
        g.setFocusRectSkin(focusRing(t, 0));
        g.setColumnResizeSkin(sized(rect(solid(t->themeColor())), 2, 1));
    });
}

// --- drop-downs, steppers, dates -----------------------------------------------------------------

void pickers(Theme t, ClassVariantStyleProvider& p) {
    // The button beside a combo box's or a date picker's input: an arrow pointing down.
    auto opener = [t](Button& b) {
        // Takes the button face without buttonText(), as there is only an arrow to show; the
        // padding is the same on the four sides.
        b.setBackgroundSkin(buttonFace(t));
        b.setIcon(dropDownArrow(t));
        b.setPadding(t->mediumPadding());
    };
    p.setStyleFunction<Button>(ComboBox::CHILD_VARIANT_BUTTON, opener);
    p.setStyleFunction<Button>(PopUpDatePicker::CHILD_VARIANT_BUTTON, opener);
    // The calendar is a pop-up over other controls: an opaque box of its own.
    p.setStyleFunction<DatePicker>(std::nullopt, [t](DatePicker& d) {
        d.setBackgroundSkin(rect(solid(t->containerFillColor()), line(t->borderColor()), 4));
        d.setPadding(t->mediumPadding());
        d.setGap(t->mediumPadding());
    });
    p.setStyleFunction<ToggleButton>(DatePicker::CHILD_VARIANT_DAY_BUTTON, [t](ToggleButton& b) {
        auto face = rect(solid(t->containerFillColor()), std::nullopt, 3);
        face->setFillForState(ToggleButtonState::hover(false), solid(t->controlHoverFillColor()));
        // The theme colour behind a selected day goes with the white bold text below; change them
        // together, or the number may become hard to read.
        face->setSelectedFill(solid(t->themeColor()));
        b.setBackgroundSkin(face);
        b.setTextFormat(t->textFormat());
        b.setSelectedTextFormat(t->textFormat(t->fontSize(), 0xFFFFFF, true));
        b.setPaddingTop(t->smallPadding() + 2);
        b.setPaddingBottom(t->smallPadding() + 2);
        b.setPaddingLeft(t->smallPadding());
        b.setPaddingRight(t->smallPadding());
    });
    p.setStyleFunction<Label>(DatePicker::CHILD_VARIANT_MONTH_TITLE,
                              [t](Label& l) { l.setTextFormat(t->textFormat(t->fontSize(), t->textColor(), true)); });
    p.setStyleFunction<Label>(DatePicker::CHILD_VARIANT_WEEKDAY_LABEL, [t](Label& l) {
        l.setTextFormat(t->textFormat(t->fontSize() - 2, t->secondaryTextColor()));
    });
}

// --- bars and navigators ---------------------------------------------------------------------------

void navigators(Theme t, ClassVariantStyleProvider& p) {
    p.setStyleFunction<TabBar>(std::nullopt, [](TabBar& b) { b.setLayout(std::make_shared<HorizontalLayout>()); });
    p.setStyleFunction<ButtonBar>(std::nullopt, [t](ButtonBar& b) {
        auto row = std::make_shared<HorizontalLayout>();
        row->setGap(t->mediumPadding());
        b.setLayout(row);
    });
    p.setStyleFunction<StackNavigator>(std::nullopt, [](StackNavigator& n) {
        // Pushing slides left and popping slides right, so that going back looks like the way
        // there reversed. The tab navigator pairs next and previous in the same way.
        n.setPushTransition(SlideTransitionBuilder().setLeft().build());
        n.setPopTransition(SlideTransitionBuilder().setRight().build());
    });
    p.setStyleFunction<TabNavigator>(std::nullopt, [](TabNavigator& n) {
        n.setNextTransition(SlideTransitionBuilder().setLeft().build());
        n.setPreviousTransition(SlideTransitionBuilder().setRight().build());
    });
}

}  // namespace

// The theme must already have its style provider, which is dereferenced at once. The functions
// registered here keep the theme's address, so the theme has to stay where it is for as long as
// they can be called.
void registerAll(FallbackTheme& theme) {
    auto& p = *theme.styleProvider();
    const FallbackTheme* t = &theme;
    buttons(t, p);
    toggles(t, p);
    inputs(t, p);
    texts(t, p);
    containers(t, p);
    scrolling(t, p);
    popUps(t, p);
    lists(t, p);
    pickers(t, p);
    navigators(t, p);
}

}  // namespace platform::ui::fallback_styles
