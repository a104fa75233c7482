/*
 * Lays out the basic controls and checks the sizes, positions, values and events that result.
 * Controls tested on their own are laid out by validateNow(), while those that need a stage are
 * added to the fixture's stage and settled with frame(). The picture test also works on state
 * outside its own body, the AssetLibrary instance and the diagnostic handler, so the root folder
 * and manifest must be set before the first loader runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/AssetLibrary.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Panel.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "support/TempDir.hpp"

using namespace platform::ui;
namespace display = platform::display;
using platform::runtime::Event;

class ControlsTest : public korvel::testing::UiTest {};

TEST_F(ControlsTest, AssetLoaderLoadsListedPicturesOnly) {
    korvel::testing::TempDir dir;
    const auto root = dir.path();
    std::filesystem::create_directories(root / "theme/images");
    std::filesystem::create_directories(root / "manifest");
    // The two sides differ, so swapped dimensions would show, and 11 by 10 doubles evenly for the
    // proportion check at the end.
    display::BitmapData(11, 10, false, 0xFF336699).savePng((root / "theme/images/icoActive.png").string());
    // This file does exist under the root, so only its absence from the manifest can make it fail.
    display::BitmapData(4, 4, false, 0xFF000000).savePng((root / "theme/images/unlisted.png").string());
    {
        // The inner scope closes the stream, which puts the manifest on disk before loadManifest()
        // reads it.
        std::ofstream m(root / "manifest/default.json");
        m << R"({"name": "default", "assets": [{"path": "theme/images/icoActive.png", "type": "IMAGE"},
                {"path": "../outside.png"}, "theme/images/missing.png"]})";
    }
    auto library = AssetLibrary::getInstance();
    library->setRootPath(root.string());
    std::vector<std::string> reports;
    // The handler is given a view, so the text is copied into a string. It holds a reference to a
    // local vector and has to be removed before the test ends.
    platform::runtime::setDiagnosticHandler([&](auto, std::string_view t) { reports.emplace_back(t); });
    ASSERT_TRUE(library->loadManifest());
    EXPECT_FALSE(library->usesEmbeddedResources()) << "a root folder means files beside the program";
    struct Case {
        const char* story;
        std::string source;
        bool loads;
        double width, height;
    };
    const std::vector<Case> cases{
        {"a listed picture shows at its size", "theme/images/icoActive.png", true, 11, 10},
        {"a picture the manifest does not list is refused", "theme/images/unlisted.png", false, 0, 0},
        {"a listed picture that is missing fails", "theme/images/missing.png", false, 0, 0},
        {"a path out of the asset folder is refused", "../outside.png", false, 0, 0},
    };
    for (const auto& c : cases) {
        reports.clear();
        auto loader = std::make_shared<AssetLoader>(c.source);
        int complete = 0, failed = 0;
        // Both listeners go on before validateNow(), because the counts are read as soon as that
        // call returns.
        loader->addEventListener(Event::COMPLETE, [&](Event&) { ++complete; });
        loader->addEventListener(AssetLoader::IO_ERROR, [&](Event&) { ++failed; });
        loader->validateNow();
        EXPECT_EQ(complete, c.loads ? 1 : 0) << c.story;
        EXPECT_EQ(failed, c.loads ? 0 : 1) << c.story;
        EXPECT_EQ(loader->width(), c.width) << c.story;
        EXPECT_EQ(loader->height(), c.height) << c.story;
        EXPECT_EQ(reports.size(), c.loads ? 0u : 1u) << c.story << ": one report per picture that fails";
    }
    reports.clear();
    // These loaders are new, so the memory of what was already reported must lie outside the
    // loader itself.
    for (const auto& c : cases) std::make_shared<AssetLoader>(c.source)->validateNow();
    EXPECT_TRUE(reports.empty()) << "each refusal was reported the first time only";
    platform::runtime::setDiagnosticHandler(nullptr);

    auto sized = std::make_shared<AssetLoader>("theme/images/icoActive.png");
    // The picture is 11 by 10, so a width of 22 scales it by 2 and gives a height of 10 * 2 = 20.
    sized->setWidth(22);
    sized->validateNow();
    EXPECT_EQ(sized->height(), 20) << "one dimension given: the other keeps the proportions";
}

TEST_F(ControlsTest, ProgressBarFillFollowsTheValue) {
    auto bar = std::make_shared<HProgressBar>(0, 0, 200);
    bar->setWidth(100);
    bar->validateNow();
    EXPECT_EQ(bar->fillWidth(), 0);
    // The range is 0 to 200 and the bar is 100 wide, so 50 fills 50 / 200 * 100 = 25.
    bar->setValue(50);
    bar->validateNow();
    EXPECT_EQ(bar->fillWidth(), 25);
    // No layout pass follows, so the limit has to be applied by the setter.
    bar->setValue(500);
    EXPECT_EQ(bar->value(), 200) << "clamped to the maximum";
}

TEST_F(ControlsTest, PanelPlacesHeaderContentAndFooter) {
    auto panel = std::make_shared<Panel>();
    // Without padding the header can span the full 300 and start at 0, which keeps the sums below
    // exact.
    panel->setPadding(0);
    auto header = std::make_shared<Header>("Title");
    auto footer = std::make_shared<Header>("Footer");
    panel->setHeader(header);
    panel->setFooter(footer);
    panel->setLayout(std::make_shared<VerticalLayout>());
    auto input = std::make_shared<TextInput>();
    panel->addChild(input);
    panel->setSize(300, 200);
    stage->addChild(panel);
    frame();
    EXPECT_EQ(panel->numChildren(), 1) << "the content's child list holds the content only";
    EXPECT_EQ(header->width(), 300) << "the header is as wide as the panel";
    EXPECT_EQ(header->y(), 0);
    EXPECT_EQ(footer->y(), 200 - footer->height()) << "the footer sits at the bottom";
    EXPECT_EQ(panel->getViewPortVisibleBounds().y, header->height()) << "the content starts below the header";
    EXPECT_EQ(panel->getViewPortVisibleBounds().height, 200 - header->height() - footer->height());
}

TEST_F(ControlsTest, FormItemPlacesItsTextBesideOrAboveTheField) {
    auto field = std::make_shared<TextInput>();
    auto item = std::make_shared<FormItem>("Name", field, true);
    item->setTextPosition(RelativePosition::Left);
    item->setHorizontalAlign(HorizontalAlign::Justify);
    item->setGap(8);
    item->setWidth(400);
    item->validateNow();
    ASSERT_TRUE(item->requiredSkin()) << "the default style draws a marker for required fields";
    // A lower bound is enough here, since the marker and the gap of 8 add to the text's width.
    EXPECT_GT(field->x(), item->textField()->width()) << "the field starts right of the text and its marker";
    EXPECT_EQ(field->x() + field->width(), 400) << "justified, the field takes the rest of the width";
    // The same item is laid out a second time, so nothing from the side-by-side placement may
    // remain: the field returns to x 0 and takes all 400.
    item->setTextPosition(RelativePosition::Top);
    item->validateNow();
    EXPECT_EQ(field->x(), 0);
    EXPECT_GE(field->y(), item->textField()->height()) << "above: the field is below the text";
    EXPECT_EQ(field->width(), 400);
}

TEST_F(ControlsTest, ApplicationIsTheTopLevelRootAndFollowsTheWindow) {
    EXPECT_EQ(Application::topLevelApplication(), nullptr);
    auto app = std::make_shared<Application>();
    stage->addChild(app);
    frame();
    EXPECT_EQ(Application::topLevelApplication(), app);
    // The test gives the application no size, so the 800 comes from the stage.
    EXPECT_EQ(app->width(), 800);
    stage->setSize(1024, 700);
    frame();
    EXPECT_EQ(app->width(), 1024) << "a window resize lays the root out again";
    EXPECT_EQ(app->height(), 700);
    stage->removeChild(app);
    // There is no frame() in between: leaving the stage must clear the top level at once.
    EXPECT_EQ(Application::topLevelApplication(), nullptr) << "off the stage it is no longer the top level";
}
