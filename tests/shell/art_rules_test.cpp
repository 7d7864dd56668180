// What every player-facing picture of the generated archive must show: part and stage pictures
// are drawings of their robot, not flat tiles, with a part's outline exactly its mask; and no
// screen's caption lies under one of the controls the screen puts over its background.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "art_canvas.h"
#include "art_catalog.h"
#include "art_pictures.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "support/test_paths.h"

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

TEST(ArtRules, NoCaptionLiesUnderAControl) {
    std::map<std::string, Rgb> themes;
    for (const ArtPaletteDesign& d : ArtPalettes())
        themes[d.name] = Rgb{d.red, d.green, d.blue};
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
        // Every title and line found a place.
        if (!b.label.empty() || !b.lines.empty()) {
            EXPECT_GT(drawn, 0u) << b.name;
        }
    }
    EXPECT_GT(screens, 40u);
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

}  // namespace
