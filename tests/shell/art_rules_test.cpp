// What every player-facing picture of the generated archive must show: part and stage pictures
// are drawings of their robot, not flat tiles, with a part's outline exactly its mask; no
// screen's caption lies under one of the controls the screen puts over its background, and
// every line of a screen is written whole; the choice screens' buttons lie where a click picks
// them; the battery needle shows at every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "art_canvas.h"
#include "art_catalog.h"
#include "art_pictures.h"
#include "platform/types.h"
#include "quest/quest_cockpit.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "support/test_paths.h"
#include "workshop/robot_choice.h"

using namespace mkdata;

namespace {

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top-down
};

// Every bitmap of the generated archive by name.
const std::map<std::string, Picture>& Archive() {
    static const std::map<std::string, Picture> all = [] {
        std::ifstream in(testing_support::TestDataDir() + "/RESOURCE/resource.000", std::ios::binary);
        const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        std::map<std::string, Picture> out;
        ResourceArchive index;
        if (bytes.size() < size_t{ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE} ||
            !ParseArchiveHeader(bytes.data(), &index.header))
            return out;
        ParseArchiveIndex(bytes.data() + ARCHIVE_HEADER_SIZE, &index);
        for (int32_t i = 0; i < index.header.bitmapCount; ++i) {
            const ArchiveBitmapRecord& r = index.bitmaps[i];
            Picture p{r.width, r.height, {}};
            const size_t row = (static_cast<size_t>(r.width) + 3) & ~size_t{3};
            for (int32_t y = r.height - 1; y >= 0; --y) {
                const uint8_t* at = &bytes[r.offset + y * row];
                p.pixels.insert(p.pixels.end(), at, at + r.width);
            }
            out[r.name] = std::move(p);
        }
        return out;
    }();
    return all;
}

size_t DistinctColours(const std::vector<uint8_t>& pixels) {
    return std::set<uint8_t>(pixels.begin(), pixels.end()).size();
}

TEST(ArtRules, EveryPartPictureIsItsLitModelWithItsMaskForOutline) {
    size_t parts = 0;
    for (const ArtBitmap& b : ArtCatalog()) {
        if (b.style != ArtStyle::Part) continue;
        ++parts;
        const Picture& picture = Archive().at(b.name);
        const Picture& mask = Archive().at(b.name + "m");
        ASSERT_EQ(picture.pixels.size(), mask.pixels.size()) << b.name;
        std::vector<uint8_t> part;
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            // The picture shows exactly where its mask lets it: its outline is the mask's.
            ASSERT_EQ(picture.pixels[i] != 0, mask.pixels[i] == 0) << b.name << " pixel " << i;
            if (mask.pixels[i] == 0) part.push_back(picture.pixels[i]);
        }
        // Three lit faces and their rim: never one flat colour and a word.
        EXPECT_GE(DistinctColours(part), 3u) << b.name;
        EXPECT_GE(part.size(), picture.pixels.size() / 10) << b.name << " fills too little of its frame";
    }
    EXPECT_EQ(parts, 24u);
}

TEST(ArtRules, EveryStagePictureShowsTheRobotFillingItsFrame) {
    size_t stages = 0;
    for (const ArtBitmap& b : ArtCatalog()) {
        if (b.style != ArtStyle::Stage) continue;
        ++stages;
        const Picture& p = Archive().at(b.name);
        EXPECT_GE(DistinctColours(p.pixels), 8u) << b.name;
        // The robot: rows below the caption that differ from the panel's ground at their ends.
        int32_t top = p.height, bottom = -1;
        size_t robot = 0;
        for (int32_t y = 24; y < p.height - 4; ++y) {
            const uint8_t ground = p.pixels[static_cast<size_t>(y) * p.width + 5];
            for (int32_t x = 5; x < p.width - 5; ++x)
                if (p.pixels[static_cast<size_t>(y) * p.width + x] != ground) {
                    ++robot;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        EXPECT_GE(bottom - top, p.height / 2) << b.name << ": the robot is too small for its frame";
        EXPECT_GE(robot, static_cast<size_t>(p.width * p.height) / 12) << b.name << ": a stick figure";
    }
    EXPECT_EQ(stages, 12u);
}

// The share of the pixels that `inside` lets through, with their four neighbours, whose colour
// differs from all four: the lone pixels of a dither between palette colours, which a face
// that lacks its own shade shows all over. A face's edge line is no lone pixel.
double SpeckleShare(const Picture& p, const std::vector<bool>& inside) {
    size_t counted = 0, speckled = 0;
    const size_t w = static_cast<size_t>(p.width);
    for (int32_t y = 1; y + 1 < p.height; ++y)
        for (int32_t x = 1; x + 1 < p.width; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            const size_t around[] = {at - 1, at + 1, at - w, at + w};
            if (!inside[at] ||
                !std::all_of(std::begin(around), std::end(around), [&](size_t i) { return inside[i]; }))
                continue;
            ++counted;
            speckled += std::none_of(std::begin(around), std::end(around),
                                     [&](size_t i) { return p.pixels[i] == p.pixels[at]; });
        }
    return counted ? static_cast<double>(speckled) / counted : 0.0;
}

// A rendered robot or part shows its faces each in one clean colour, as 8-bit art must; a
// dither into a palette without the faces' shades speckles most of their pixels.
TEST(ArtRules, RenderedPartsAndRobotsShowCleanFaces) {
    constexpr double MOST_SPECKLE = 0.1;
    size_t pictures = 0;
    for (const ArtBitmap& b : ArtCatalog()) {
        if (b.style != ArtStyle::Part && b.style != ArtStyle::Stage) continue;
        ++pictures;
        const Picture& p = Archive().at(b.name);
        std::vector<bool> inside(p.pixels.size(), true);
        if (b.style == ArtStyle::Part) {
            const Picture& mask = Archive().at(b.name + "m");
            for (size_t i = 0; i < inside.size(); ++i)
                inside[i] = mask.pixels[i] == 0;
        }
        EXPECT_LT(SpeckleShare(p, inside), MOST_SPECKLE) << b.name;
    }
    EXPECT_EQ(pictures, 36u);
}

// The main menu, the introduction's frame and the cockpits carry the detail of their place, and
// their shaded grounds are dithered: no band of rows in one colour, as a plain ramp would give.
TEST(ArtRules, TheBackdropsAreDetailedAndUnbanded) {
    for (const char* name : {"MainBk", "IntroWnd", "cabin0", "cabin1", "cabin2"}) {
        const Picture& p = Archive().at(name);
        EXPECT_GE(DistinctColours(p.pixels), 16u) << name;
        int32_t run = 0, longest = 0;  // rows of one colour in a row: the edges' lines are 3 high
        for (int32_t y = 0; y < p.height; ++y) {
            const auto row = p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width;
            run = std::all_of(row, row + p.width, [&](uint8_t v) { return v == row[0]; }) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, 3) << name;
    }
}

// Each palette's theme colour by the palette's name.
std::map<std::string, Rgb> PaletteThemes() {
    std::map<std::string, Rgb> themes;
    for (const ArtPaletteDesign& d : ArtPalettes())
        themes[d.name] = Rgb{d.red, d.green, d.blue};
    return themes;
}

TEST(ArtRules, NoCaptionLiesUnderAControl) {
    const std::map<std::string, Rgb> themes = PaletteThemes();
    size_t screens = 0;
    for (const ArtBitmap& b : ArtCatalog()) {
        if (b.style != ArtStyle::Screen) continue;
        ++screens;
        const Rgb theme = themes.at(b.palette);
        const std::vector<bool> caption = ScreenCaptionPixels(b, MakeArtPalette(theme), theme);
        size_t drawn = 0;
        for (int32_t y = 0; y < b.height; ++y)
            for (int32_t x = 0; x < b.width; ++x) {
                if (!caption[static_cast<size_t>(y) * b.width + x]) continue;
                ++drawn;
                for (const ArtPanel& p : b.panels) {
                    if (!p.label.empty()) continue;  // a caption's own plate
                    ASSERT_FALSE(x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height)
                        << b.name << ": caption pixel " << x << "," << y << " under the control at " << p.x
                        << "," << p.y;
                }
            }
        if (!b.label.empty() || !b.lines.empty()) {
            EXPECT_GT(drawn, 0u) << b.name;
        }
    }
    EXPECT_GT(screens, 40u);
    ReleaseArtFonts();
}

// A screen's title and every one of its lines find a place, one below the other: none is dropped
// for want of room. The lines of a full-screen page (the help, the credits, the legal page) are
// all written at the page's text size, none shrunk to fit beside a button, so that each stays
// legible on a 640x480 screen.
TEST(ArtRules, EveryLineOfAScreenIsWrittenWholeAndInOrder) {
    const std::map<std::string, Rgb> themes = PaletteThemes();
    size_t pages = 0;
    for (const ArtBitmap& b : ArtCatalog()) {
        if (b.style != ArtStyle::Screen) continue;
        const std::vector<CaptionPlace> places = ScreenCaptionPlaces(b, themes.at(b.palette));
        const size_t first = b.label.empty() ? 0 : 1;
        ASSERT_EQ(places.size(), first + b.lines.size()) << b.name;
        const bool page = b.width >= 600 && !b.lines.empty();
        pages += page;
        int32_t below = 0;
        for (size_t i = 0; i < places.size(); ++i) {
            const std::string& text = i < first ? b.label : b.lines[i - first];
            SCOPED_TRACE(b.name + ": \"" + text + "\"");
            EXPECT_GE(places[i].top, below) << "no place, or over the line above";
            below = std::max(below, places[i].bottom);
            if (page && i >= first) {
                EXPECT_EQ(places[i].size, LARGE_LINE_SIZE) << "written smaller than the page's text";
            }
        }
    }
    EXPECT_EQ(pages, 2u + 3u * 3u + 2u);  // workshop help, quest help of each robot, credits, legal
    ReleaseArtFonts();
}

TEST(ArtRules, TheConfirmationsTitleBoxLiesInsideTheWindowAroundTheTitlesPlace) {
    using namespace confirm_places;
    for (const ScreenPlace& box : {OVERWRITE_TITLE, DELETE_TITLE}) {
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.right() + 2, 191);  // the sunken edge included, in the narrower window
        EXPECT_EQ(box.x + box.width / 2, TITLE_CENTRE_X);
    }
    EXPECT_LE(OVERWRITE_TITLE.y, OVERWRITE_TITLE_TOP);
    EXPECT_LE(OVERWRITE_TITLE.bottom(), OVERWRITE_YES.y);
    EXPECT_LE(DELETE_TITLE.y, DELETE_TITLE_TOP);
    EXPECT_LE(DELETE_TITLE.bottom(), DELETE_YES.y);
}

// The level and robot choices: each picture draws one button per zone, all of one size and
// apart, and a click anywhere on a button picks its choice whatever was chosen before (the
// zones overlap, and a click goes to the first zone holding it that is not the current choice).
// The pictures of a family differ only on the buttons whose lighting changes.
TEST(ArtRules, EveryChoiceButtonLiesWhereAClickPicksIt) {
    struct Family {
        const char* names[3];
        const ScreenPlace* zones;
        int16_t pictureX, pictureY;
    };
    const Family families[] = {
        {{"bad", "mean", "vic"},
         level_choice_places::ZONES,
         level_choice_places::PICTURE.x,
         level_choice_places::PICTURE.y},
        {{"good", "better", "best"}, robot_choice_places::ZONES, 0, 0},
    };
    std::map<std::string, const ArtBitmap*> rows;
    for (const ArtBitmap& b : ArtCatalog())
        rows[b.name] = &b;
    for (const Family& f : families) {
        plat::RECT zones[3];
        for (int k = 0; k < 3; ++k) {
            const ScreenPlace& z = f.zones[k];
            zones[k] = plat::RECT{z.x - f.pictureX, z.y - f.pictureY, z.right() - f.pictureX,
                                  z.bottom() - f.pictureY};
        }
        std::vector<std::vector<ArtPanel>> buttons;
        for (const char* name : f.names)
            buttons.push_back(ChoiceButtons(*rows.at(name)));
        for (int picture = 0; picture < 3; ++picture) {
            const std::vector<ArtPanel>& drawn = buttons[picture];
            ASSERT_EQ(drawn.size(), 3u) << f.names[picture];
            for (int k = 0; k < 3; ++k) {
                const ArtPanel& box = drawn[k];
                EXPECT_EQ(box.width, drawn[0].width) << f.names[picture];
                EXPECT_EQ(box.height, drawn[0].height) << f.names[picture];
                if (k > 0) {
                    EXPECT_GT(box.y, drawn[k - 1].y + drawn[k - 1].height) << f.names[picture];
                }
                for (int16_t current = 0; current < 3; ++current)
                    for (int32_t y = box.y; y < box.y + box.height; ++y)
                        for (int32_t x = box.x; x < box.x + box.width; ++x)
                            ASSERT_EQ(ChooseRobotAt(zones, x, y, current), k)
                                << f.names[picture] << " button " << k << " at " << x << "," << y;
            }
        }
        // Inside the zones, picture a and picture b differ only on the buttons of choices a and b.
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                const Picture& pa = Archive().at(f.names[a]);
                const Picture& pb = Archive().at(f.names[b]);
                for (int32_t y = 0; y < pa.height; ++y)
                    for (int32_t x = 0; x < pa.width; ++x) {
                        const size_t at = static_cast<size_t>(y) * pa.width + x;
                        const bool inZone = std::any_of(zones, zones + 3, [&](const plat::RECT& z) {
                            return x >= z.left && x < z.right && y >= z.top && y < z.bottom;
                        });
                        if (!inZone || pa.pixels[at] == pb.pixels[at]) continue;
                        const int lit[2] = {a, b};
                        const bool onLitButton = std::any_of(std::begin(lit), std::end(lit), [&](int k) {
                            const ArtPanel& box = buttons[a][k];
                            return x >= box.x && x < box.x + box.width && y >= box.y &&
                                   y < box.y + box.height;
                        });
                        ASSERT_TRUE(onLitButton)
                            << f.names[a] << "/" << f.names[b] << " differ at " << x << "," << y;
                    }
            }
    }
}

// The needle turns about a point below the dial and shows, dark red, only where the dial's mask
// lets it: at every battery level a good length of it must cross the mask, over a light face.
TEST(ArtRules, TheBatteryNeedleShowsAtEveryLevelOnALightFace) {
    using namespace cockpit_places;
    const std::map<std::string, Rgb> themes = PaletteThemes();
    for (int robot = 0; robot < 3; ++robot) {
        const std::string digit = std::to_string(robot);
        const Picture& mask = Archive().at("fuelmsk" + digit);
        const Picture& cabin = Archive().at("cabin" + digit);
        const std::array<Rgb, 256> palette = MakeArtPalette(themes.at("quest" + digit));
        const std::string name = "fuelmsk" + digit;
        int32_t under = 0, light = 0;
        for (int32_t y = 0; y < mask.height; ++y)
            for (int32_t x = 0; x < mask.width; ++x) {
                if (mask.pixels[static_cast<size_t>(y) * mask.width + x] != 0) continue;
                ++under;
                const Rgb face = palette[cabin.pixels[static_cast<size_t>(BATTERY_DIAL.y + y) * cabin.width +
                                                      BATTERY_DIAL.x + x]];
                if (face.r + face.g + face.b >= 3 * 160) ++light;
            }
        EXPECT_GE(light, under * 3 / 4) << "cabin" << digit << ": the needle's scale is too dark";
        ASSERT_EQ(mask.width, BATTERY_DIAL.width) << name;
        ASSERT_EQ(mask.height, BATTERY_DIAL.height) << name;
        for (int32_t percent = 0; percent <= 100; ++percent) {
            const plat::POINT end = NeedleEndPoint(percent);
            std::set<std::pair<int32_t, int32_t>> shown;
            for (int32_t step = 0; step <= 4 * NEEDLE_LENGTH; ++step) {
                const int32_t x = NEEDLE_PIVOT_X + (end.x - NEEDLE_PIVOT_X) * step / (4 * NEEDLE_LENGTH);
                const int32_t y = NEEDLE_PIVOT_Y + (end.y - NEEDLE_PIVOT_Y) * step / (4 * NEEDLE_LENGTH);
                if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
                if (mask.pixels[static_cast<size_t>(y) * mask.width + x] == 0) shown.insert({x, y});
            }
            EXPECT_GE(shown.size(), 16u) << name << " at battery " << percent;
        }
    }
}

// The load window writes the chosen save's title on its own ground above the list: no box of
// its picture may lie there. Nor may two of a screen's places overlap, but for a single column
// (the workshop's tool box is placed one column into the Quit and Next buttons).
TEST(ArtRules, NoBoxLiesWhereTheLoadWindowWritesAndNoTwoControlsOverlap) {
    const ScreenPlace& title = slot_places::CHOSEN_TITLE;
    const auto overlap = [](const ArtPanel& p, int32_t x, int32_t y, int32_t w, int32_t h) {
        return p.x < x + w && x < p.x + p.width && p.y < y + h && y < p.y + p.height;
    };
    for (const char* name : {"loadbk", "assldwnd", "csldwnd0", "csldwnd1", "csldwnd2"}) {
        const ArtBitmap* load = nullptr;
        for (const ArtBitmap& b : ArtCatalog())
            if (b.name == name) load = &b;
        ASSERT_NE(load, nullptr) << name;
        for (const ArtPanel& p : load->panels)
            EXPECT_FALSE(overlap(p, title.x - 2, title.y - 2, title.width + 4, title.height))
                << name << ": a box at " << p.x << "," << p.y << " under the chosen title";
    }
    for (const ArtBitmap& b : ArtCatalog()) {
        if (b.style != ArtStyle::Screen) continue;
        for (size_t i = 0; i < b.panels.size(); ++i)
            for (size_t j = i + 1; j < b.panels.size(); ++j) {
                const ArtPanel &p = b.panels[i], &q = b.panels[j];
                const int32_t across = std::min(p.x + p.width, q.x + q.width) - std::max(p.x, q.x);
                const int32_t down = std::min(p.y + p.height, q.y + q.height) - std::max(p.y, q.y);
                EXPECT_FALSE(across > 1 && down > 0)
                    << b.name << ": places " << i << " and " << j << " overlap";
            }
    }
}

}  // namespace
