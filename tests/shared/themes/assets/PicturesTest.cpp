/*
 * Checks the pictures compiled into the program at two levels: classes that decode a named
 * resource when constructed, and theme/images paths that the asset library loads. A single table
 * of cases holds class, resource name, expected size and sample pixels; the decoding test checks
 * it in full, and the sheet test takes its names and makers to draw every picture and compare the
 * result pixel by pixel. There is no fixture, so each test that depends on process-wide state
 * (logger, asset library, image cache, a class's resource name) resets or restores that state
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/logging/Logger.hpp"
#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/ImageCache.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/runtime/Resources.hpp"
#include "platform/ui/controls/AssetLibrary.hpp"
#include "shared/themes/assets/SharedThemeIcons.hpp"
#include "shared/themes/assets/images/CrossBlueIcon.hpp"
#include "shared/themes/korvel/assets/KorvelThemeIcons.hpp"

using namespace shared::themes::assets;
using platform::display::BitmapData;
using platform::display::BitmapDataPtr;
using shared::themes::assets::images::CrossBlueIcon;
using shared::themes::korvel::assets::KorvelLogo;
using shared::themes::korvel::assets::SettingsButtonIcon;

namespace {

// A width and a height as the style functions pass them; the picture ignores both.
template <class Picture>
std::function<BitmapDataPtr(int, int)> maker() {
    // The lambda returns a shared_ptr<Picture> that std::function converts to BitmapDataPtr, so
    // Picture has to derive from BitmapData and take two ints.
    return [](int w, int h) { return std::make_shared<Picture>(w, h); };
}

// The colour is 0xAARRGGBB and is compared exactly: 0x99FFFFFF is white at alpha 153, and 0
// demands a fully transparent pixel whose colour bits are zero too.
struct Spot {
    int x, y;
    std::uint32_t argb;
};

// The table fills this struct by position, so a new or moved field means editing every row. The
// two pairs of ints are easy to swap without a compile error.
struct PictureCase {
    const char* story;
    // Serves both as the key looked up in the resources and as the label of the picture in the
    // sheet test's failures.
    std::string resourceName;
    std::function<BitmapDataPtr(int, int)> make;
    // Only passed to make; the result is checked against width and height below. The red padlock
    // is asked for 300 x 60 and must still come out 14 x 17.
    int givenWidth, givenHeight;
    int width, height;
    // True has every pixel's alpha checked; false merely skips that scan and claims nothing about
    // the picture.
    bool opaque;
    std::vector<Spot> spots;  // pixels whose colour the picture's description fixes
};

// Each call builds the table anew, and nothing is decoded until a row's make is called.
std::vector<PictureCase> pictureCases() {
    // A resource name is one of these prefixes plus the class name. CrossBlueIcon sits one package
    // deeper, which adds "images_" before its name.
    const std::string shared = "__ASSET__:bitmap_net_halvoric_shared_themes_assets_";
    const std::string product = "__ASSET__:bitmap_net_halvoric_korvel_themes_assets_";
    return {
        {"red padlock, asked for 300 x 60, keeps its own size",
         shared + "RedLockIcon",
         maker<RedLockIcon>(),
         300,
         60,
         14,
         17,
         false,
         {{3, 14, 0xFFFF9999}, {0, 0, 0}}},
        {"green padlock",
         shared + "GreenLockIcon",
         maker<GreenLockIcon>(),
         14,
         17,
         14,
         17,
         false,
         {{3, 14, 0xFF99FF99}}},
        {"grey padlock", shared + "GreyLockIcon", maker<GreyLockIcon>(), 0, 0, 14, 17, false, {{3, 14, 0xFFCCCCCC}}},
        {"refresh disc with transparent corners",
         shared + "RefreshIcon",
         maker<RefreshIcon>(),
         16,
         16,
         16,
         16,
         false,
         {{0, 0, 0}, {15, 15, 0}}},
        {"crimson tab cross",
         shared + "TabCloseIcon",
         maker<TabCloseIcon>(),
         10,
         10,
         10,
         10,
         false,
         {{4, 4, 0xFF9E2B45}, {0, 9, 0}}},
        {"dark tab cross",
         shared + "TabCloseIconNonSelect",
         maker<TabCloseIconNonSelect>(),
         10,
         10,
         10,
         10,
         false,
         {{4, 4, 0xFF252525}}},
        {"grey star, built at its own size",
         shared + "BookmarkToggleNormal",
         maker<BookmarkToggleNormal>(),
         29,
         30,
         29,
         30,
         false,
         {{14, 16, 0xFFE7E7E7}, {0, 0, 0}}},
        {"selected star",
         shared + "BookmarkToggleSelected",
         maker<BookmarkToggleSelected>(),
         29,
         30,
         29,
         30,
         false,
         {{0, 0, 0}}},
        {"list divider keeps alpha 153 in its second row",
         shared + "BGListDivider",
         maker<BGListDivider>(),
         19,
         2,
         19,
         2,
         false,
         {{0, 0, 0xFFCFCFCF}, {18, 0, 0xFFCFCFCF}, {0, 1, 0x99FFFFFF}, {18, 1, 0x99FFFFFF}}},
        {"section shadow, one grey per row",
         shared + "BGSectionButtonBottom",
         maker<BGSectionButtonBottom>(),
         14,
         9,
         14,
         9,
         true,
         {{0, 0, 0xFF9D9D9D},
          {13, 1, 0xFFAAAAAA},
          {5, 2, 0xFFB7B7B7},
          {5, 3, 0xFFC2C2C2},
          {5, 4, 0xFFCBCBCB},
          {5, 5, 0xFFD2D2D2},
          {5, 8, 0xFFD2D2D2}}},
        {"blue cross, built with 0 x 0, lives in the images package",
         shared + "images_CrossBlueIcon",
         maker<CrossBlueIcon>(),
         0,
         0,
         43,
         41,
         false,
         {{21, 5, 0xFF00AAE1}, {0, 0, 0}}},
        {"big close disc",
         shared + "BigCloseIcon",
         maker<BigCloseIcon>(),
         28,
         28,
         28,
         28,
         false,
         {{14, 4, 0xFF000000}, {0, 0, 0}}},
        {"browse face: second and third columns clear, rule in the sixth",
         shared + "BrowseButtonIcon",
         maker<BrowseButtonIcon>(),
         48,
         28,
         48,
         28,
         false,
         {{0, 3, 0xFFFFFFFF}, {1, 3, 0}, {2, 3, 0}, {3, 3, 0xFFFFFFFF}, {5, 3, 0xFFD9D9D9}, {5, 25, 0xFFD9D9D9}}},
        {"install-software box",
         shared + "InstallSoftwareIcon",
         maker<InstallSoftwareIcon>(),
         135,
         151,
         135,
         151,
         false,
         {{0, 150, 0}}},
        {"image placeholder",
         shared + "ImagePlaceholderIcon",
         maker<ImagePlaceholderIcon>(),
         106,
         83,
         106,
         83,
         false,
         {{50, 40, 0}}},
        {"word mark in two tones",
         product + "KorvelLogo",
         maker<KorvelLogo>(),
         300,
         40,
         104,
         28,
         false,
         {{4, 14, 0xFFFBFDFA}, {93, 14, 0xFF575757}, {103, 0, 0}}},
        {"settings button face, opaque",
         product + "SettingsButtonIcon",
         maker<SettingsButtonIcon>(),
         38,
         28,
         38,
         28,
         true,
         {{1, 1, 0xFFFFFFFF}, {5, 14, 0xFFD9D9D9}}},
        {"logout, opaque",
         shared + "LogoutIcon",
         maker<LogoutIcon>(),
         22,
         17,
         22,
         17,
         true,
         {{1, 1, 0xFF999999}, {9, 3, 0xFF252525}}},
        {"logout when hovered, opaque",
         shared + "LogoutIconHover",
         maker<LogoutIconHover>(),
         22,
         17,
         22,
         17,
         true,
         {{1, 1, 0xFFFFFFFF}, {9, 3, 0xFF252525}}},
        {"header gear, opaque, with its hole",
         shared + "HeaderSettingsIcon",
         maker<HeaderSettingsIcon>(),
         25,
         25,
         25,
         25,
         true,
         {{0, 0, 0xFF252525}, {12, 12, 0xFF252525}, {12, 7, 0xFF939393}}},
        {"header gear when hovered",
         shared + "HeaderSettingsIconHover",
         maker<HeaderSettingsIconHover>(),
         25,
         25,
         25,
         25,
         true,
         {{0, 0, 0xFF252525}, {12, 7, 0xFFFFFFFF}}},
        {"verified tick", shared + "BtnVerifiedIcon", maker<BtnVerifiedIcon>(), 24, 18, 24, 18, false, {{0, 0, 0}}},
    };
}

// A bitmap without pixels passes as well, so the caller's size checks are what rule out an empty
// picture.
bool everyPixelOpaque(const BitmapData& b) {
    // Shifting right by 24 leaves just the alpha byte for the comparison.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.getPixel32(x, y) >> 24) != 0xFF) return false;
    return true;
}

// A pixel laid over an opaque ground, as the display list blends it.
std::uint32_t over(std::uint32_t argb, std::uint32_t ground) {
    // Worked example: 0x99FFFFFF over 0x303030 has a = 153 / 255 = 0.6, so each channel is 255 *
    // 0.6 + 48 * 0.4 + 0.5 = 172.7, cut to 172, and the result is 0xFFACACAC.
    const double a = (argb >> 24) / 255.0;
    // Takes the channel out of both colours, blends it and moves it back into place. The added 0.5
    // makes the truncating cast round to the nearest value.
    auto channel = [&](int shift) {
        return std::uint32_t(((argb >> shift) & 0xFF) * a + ((ground >> shift) & 0xFF) * (1 - a) + 0.5) << shift;
    };
    // The result is always opaque and the ground's own alpha byte is not read, so grounds may be
    // given as plain 0xRRGGBB.
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Equal but for the rounding of premultiplied alpha.
bool closeTo(std::uint32_t a, std::uint32_t b) {
    // A channel may be off by 2 but not by 3. Alpha is left out of the comparison, which suits the
    // opaque sheet this is used on. The casts to int keep the subtraction signed.
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

// Collects log lines in memory so that a test can count and search them; the test clears the list
// between its cases.
class RecordingTarget : public core::logging::targets::AbstractLoggerTarget {
public:
    using AbstractLoggerTarget::AbstractLoggerTarget;
    // Stores the finished text, so level, resource name and message can all be searched for in one
    // string.
    void loggerFunction(core::logging::LogEntry& entry) override { lines.push_back(textLine(entry)); }
    std::vector<std::string> lines;
};

}  // namespace

// Runs every row of the table through its class. The trace names the row, so a failure tells which
// picture it belongs to.
TEST(Pictures, EachClassDecodesItsOwnPictureAtItsOwnSize) {
    std::set<std::string> names;
    for (const auto& c : pictureCases()) {
        SCOPED_TRACE(c.story);
        auto picture = c.make(c.givenWidth, c.givenHeight);
        EXPECT_EQ(picture->width(), c.width) << "the size is the picture's, whatever was passed";
        EXPECT_EQ(picture->height(), c.height);
        EXPECT_TRUE(platform::runtime::Resources::has(c.resourceName)) << "embedded under the class's dotted name";
        // Expected of the opaque pictures too: the flag belongs to the bitmap and says nothing
        // about the alpha values stored in it.
        EXPECT_TRUE(picture->transparent()) << "the flag of the constructor's default stays on the bitmap";
        if (c.opaque) {
            EXPECT_TRUE(everyPixelOpaque(*picture)) << "a picture without alpha has alpha 255 everywhere";
        }
        // Pixels are read at the picture's own coordinates, so every spot has to lie inside the
        // expected width and height.
        for (const auto& s : c.spots)
            EXPECT_EQ(picture->getPixel32(s.x, s.y), s.argb) << "pixel (" << s.x << ", " << s.y << ")";
        names.insert(c.resourceName);
    }
    // The set drops duplicates, so it is smaller than the table as soon as two rows name the same
    // resource.
    EXPECT_EQ(names.size(), pictureCases().size()) << "no two classes share a resource";
}

// Guards against a decoded bitmap being handed out to several instances, where drawing into one
// would change all of them.
TEST(Pictures, TwoConstructionsShareNoPixels) {
    RedLockIcon first(14, 17), second(14, 17);
    // The written blue is opaque, so it reads back exactly, and it differs from the 0xFFFF9999
    // that the table fixes for this pixel.
    first.setPixel32(3, 14, 0xFF0000FF);
    EXPECT_EQ(first.getPixel32(3, 14), 0xFF0000FFu);
    EXPECT_EQ(second.getPixel32(3, 14), 0xFFFF9999u) << "drawing into one picture leaves the other as it was";
}

TEST(Pictures, AMissingOrBrokenResourceGivesAnEmptyPictureAndOneWarningPerName) {
    core::logging::Logger::resetForTests();
    core::logging::Logger::init(5);
    auto target = std::make_shared<RecordingTarget>(5);
    core::logging::Logger::addTarget(target);
    // Warnings are given once per name for the whole process, so the record of names already
    // reported has to be emptied before counting.
    EmbeddedPictureBase::resetWarningsForTests();
    // A copy, because resourceName() gives access to the stored string itself and the loop below
    // overwrites it.
    const std::string kept = GreyLockIcon::resourceName();
    struct Case {
        const char* story;
        std::string resourceName;
        const char* says;
    };
    // One case fails at the lookup and the other at the decoding: manifest/default.json does exist
    // as a resource but holds JSON, as the manifest test shows.
    const std::vector<Case> cases{
        {"a name the program does not hold", "__ASSET__:bitmap_no_such_picture", "is not in the program"},
        {"a resource that is no PNG", "manifest/default.json", "cannot be decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // Without this the second case would also count the first one's warning.
        target->lines.clear();
        GreyLockIcon::resourceName() = c.resourceName;
        // Each of the three constructions must give an empty picture, while only the first may
        // log.
        for (int i = 0; i < 3; ++i) {
            GreyLockIcon picture(14, 17);
            EXPECT_EQ(picture.width(), 0);
            EXPECT_EQ(picture.height(), 0);
            EXPECT_TRUE(picture.isEmpty()) << "holds no pixels and draws nothing";
        }
        // An ASSERT, because the checks below read lines[0], which must not happen on an empty
        // list.
        ASSERT_EQ(target->lines.size(), 1u) << "three constructions, one warning for the name";
        EXPECT_NE(target->lines[0].find("WARN"), std::string::npos) << target->lines[0];
        EXPECT_NE(target->lines[0].find(c.resourceName), std::string::npos) << target->lines[0];
        EXPECT_NE(target->lines[0].find(c.says), std::string::npos) << target->lines[0];
    }
    // The name is shared by all instances of the class, so later tests that build a GreyLockIcon
    // depend on its being put back.
    GreyLockIcon::resourceName() = kept;
    EXPECT_EQ(GreyLockIcon(0, 0).width(), 14) << "the real name works again";
    core::logging::Logger::resetForTests();
}

// The screens' pictures are compiled in under their paths and listed in the embedded manifest;
// the asset library finds each of them there.
TEST(Pictures, EveryPictureTheManifestListsIsEmbeddedAndEveryEmbeddedOneIsListed) {
    // Library and image cache are both emptied, so bitmaps loaded by an earlier test cannot stand
    // in for ones that no longer load.
    platform::ui::AssetLibrary::resetForTests();
    platform::display::ImageCache::resetForTests();
    auto library = platform::ui::AssetLibrary::getInstance();
    ASSERT_TRUE(library->usesEmbeddedResources()) << "the start state reads the program's own resources";
    ASSERT_TRUE(library->loadManifest());
    const auto manifest = nlohmann::json::parse(*platform::runtime::Resources::get("manifest/default.json"));
    std::set<std::string> listed;
    for (const auto& entry : manifest.at("assets")) {
        const auto path = entry.at("path").get<std::string>();
        // Entered before the load is tried, so the set holds the manifest's paths whatever the
        // loading gives.
        listed.insert(path);
        auto bitmap = library->getBitmapData(path);
        ASSERT_TRUE(bitmap) << path << " is listed but does not load";
        EXPECT_GT(bitmap->width(), 0) << path;
    }
    std::set<std::string> embedded;
    // The prefix keeps out the manifest itself and the class pictures, whose names start with
    // "__ASSET__:".
    for (auto name : platform::runtime::Resources::names())
        if (name.starts_with("theme/images/")) embedded.emplace(name);
    // Equality checks both directions: a listed path without a resource fails, and so does a
    // compiled-in picture that nobody listed.
    EXPECT_EQ(listed, embedded) << "the manifest and the compiled-in pictures agree";
    struct Sized {
        const char* path;
        int width, height;
    };
    // The sizes the screens lay these pictures out at.
    for (const auto& s : std::vector<Sized>{{"theme/images/designerShadowHeader.png", 279, 9},
                                            {"theme/images/tabArrowLeft.png", 22, 18},
                                            {"theme/images/tabArrowDown.png", 23, 18},
                                            {"theme/images/icoGlobe.png", 23, 23},
                                            {"theme/images/icoLogout_normal.png", 22, 17},
                                            {"theme/images/icoSettings_over.png", 25, 25},
                                            {"theme/images/icoActive.png", 11, 10},
                                            {"theme/images/textKorvel.png", 104, 28},
                                            {"theme/images/warning.png", 62, 55}}) {
        auto bitmap = library->getBitmapData(s.path);
        ASSERT_TRUE(bitmap) << s.path;
        EXPECT_EQ(bitmap->width(), s.width) << s.path;
        EXPECT_EQ(bitmap->height(), s.height) << s.path;
    }
    // Leaves no loaded manifest behind for the tests that follow.
    platform::ui::AssetLibrary::resetForTests();
}

// Every picture drawn onto a sheet, each once on a light and once on a dark ground, as the
// display list draws them: one to one at their own size. The sheet is kept for a person to look
// at (build/theme-gallery/pictures.png).
TEST(Pictures, EveryPictureRendersOneToOneAtItsOwnSize) {
    platform::ui::AssetLibrary::resetForTests();
    platform::display::ImageCache::resetForTests();
    struct Entry {
        std::string name;
        BitmapDataPtr bitmap;
    };
    std::vector<Entry> entries;
    // The 0 x 0 is ignored by the picture classes, so each bitmap still has its real size.
    for (const auto& c : pictureCases()) entries.push_back({c.resourceName, c.make(0, 0)});
    for (auto name : platform::runtime::Resources::names())
        if (name.starts_with("theme/images/"))
            entries.push_back(
                {std::string(name), platform::ui::AssetLibrary::getInstance()->getBitmapData(std::string(name))});

    // Each picture in a tile of its own: on a light and on a dark ground at its size, and
    // enlarged (pixels kept square) on the light one, so that small ones can be judged. Tiles
    // flow in rows.
    auto sheet = std::make_shared<platform::display::Sprite>();
    struct Placed {
        // Points into entries, which therefore must not grow or be reordered once placing has
        // begun.
        const Entry* entry;
        int x, y;
        std::uint32_t ground;
    };
    std::vector<Placed> placed;
    const int sheetWidth = 1200, gap = 8;
    int x = 0, y = 0, rowHeight = 0;
    // Adds a filled rectangle to the sheet. Later children are drawn over earlier ones, so a
    // tile's boxes must be added before its pictures.
    auto box = [&](int bx, int by, int bw, int bh, std::uint32_t colour) {
        auto back = std::make_shared<platform::display::Shape>();
        back->graphics().beginFill(colour);
        back->graphics().drawRect(bx, by, bw, bh);
        back->graphics().endFill();
        sheet->addChild(back);
    };
    for (const auto& e : entries) {
        const int w = e.bitmap->width(), h = e.bitmap->height();
        // Whole-number zoom, so enlarged pixels stay square. A 14 x 17 padlock gets 96 / 17 = 5,
        // an 11 x 10 picture would get 8 and is held to 6, and 135 x 151 gives 0 and is raised to
        // 1. The division needs a picture that is not empty.
        const int zoom = std::clamp(96 / std::max(w, h), 1, 6);
        // Wide enough for two copies side by side or for the enlarged one, whichever needs more.
        // For the 14 x 17 padlock at zoom 5: max(28 + 24, 70 + 16) = 86 wide and 17 + 85 + 24 =
        // 126 high.
        const int tileWidth = std::max(2 * w + 3 * gap, w * zoom + 2 * gap), tileHeight = h + h * zoom + 3 * gap;
        // A tile that would pass the right edge starts a new row, 2 pixels below the tallest tile
        // of the row just finished.
        if (x + tileWidth > sheetWidth) x = 0, y += rowHeight + 2, rowHeight = 0;
        box(x, y, tileWidth / 2, h + 2 * gap, 0xF0F0F0);
        // The dark half takes the remainder of the division, so an odd tile width leaves no
        // uncovered column.
        box(x + tileWidth / 2, y, tileWidth - tileWidth / 2, h + 2 * gap, 0x303030);
        box(x, y + h + 2 * gap, tileWidth, tileHeight - h - 2 * gap, 0xF0F0F0);
        for (int ground = 0; ground < 2; ++ground) {
            auto picture = std::make_shared<platform::display::Bitmap>(e.bitmap);
            const int px = x + ground * (tileWidth / 2) + gap, py = y + gap;
            picture->setX(px);
            picture->setY(py);
            sheet->addChild(picture);
            // Remembers where the copy went and on which ground. The enlarged picture is not
            // recorded, so only the one-to-one copies are compared.
            placed.push_back({&e, px, py, ground == 0 ? 0xF0F0F0u : 0x303030u});
        }
        auto enlarged = std::make_shared<platform::display::Bitmap>(e.bitmap);
        enlarged->setX(x + gap);
        enlarged->setY(y + h + 2 * gap);
        enlarged->setScaleX(zoom);
        enlarged->setScaleY(zoom);
        sheet->addChild(enlarged);
        x += tileWidth + 2;
        rowHeight = std::max(rowHeight, tileHeight);
    }
    // The height is known only after the last tile is placed: the top of the last row plus its
    // tallest tile.
    BitmapData out(sheetWidth, y + rowHeight, false, 0xFFFFFFFF);
    out.draw(*sheet);
    // Rebuilds each expected pixel from the source bitmap and its ground, independently of the
    // drawing code. Here x and y are pixels within the picture and hide the layout position of the
    // same names.
    for (const auto& p : placed) {
        const auto& b = *p.entry->bitmap;
        // Counting gives one failure per picture with the number of wrong pixels, where a check
        // per pixel would give thousands of messages.
        int differing = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (!closeTo(out.getPixel32(p.x + x, p.y + y), over(b.getPixel32(x, y), p.ground))) ++differing;
        EXPECT_EQ(differing, 0) << p.entry->name << " is drawn at its own size without scaling or shifting";
    }
    // KORVEL_BINARY_DIR has to be defined by the build. The sheet is written even when pixels
    // differ, because the checks above do not stop the test.
    const auto folder = std::filesystem::path(KORVEL_BINARY_DIR) / "theme-gallery";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(out.savePng((folder / "pictures.png").string()));
}
