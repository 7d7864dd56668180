// The sample bitmap archive as the builder writes it: every bitmap of its catalogue is in the
// generated "resource.000" at its size and in its palette, masks match their pictures exactly,
// and the output is the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "art_canvas.h"
#include "art_catalog.h"
#include "art_pictures.h"
#include "bitmap_archive.h"
#include "platform/gdi/surface.h"
#include "robots.h"
#include "shell/resource_archive.h"
#include "support/test_paths.h"
#include "texture_colours.h"

using namespace mkdata;

namespace {

// The most a channel of a floor texture's colour in the quest palettes lies from the nearest
// palette colour, on the square roots of the channels (0 to 255) where the eye tells the dark
// shades apart: for the colours that cover the rooms, and for their lines and trims. (A colour
// cube with its greys leaves gaps of up to 34.)
constexpr double MAX_SURFACE_GAP = 10, MAX_DETAIL_GAP = 18;

std::vector<uint8_t> GeneratedArchive() {
    std::ifstream in(testing_support::TestDataDir() + "/RESOURCE/resource.000", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct SampleArt : ::testing::Test {
    static std::vector<uint8_t> bytes;
    static ResourceArchive index;

    static void SetUpTestSuite() {
        bytes = GeneratedArchive();
        ASSERT_GE(bytes.size(), size_t{ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE});
        ASSERT_TRUE(ParseArchiveHeader(bytes.data(), &index.header));
        ParseArchiveIndex(bytes.data() + ARCHIVE_HEADER_SIZE, &index);
    }
    static const ArchiveBitmapRecord* Find(const std::string& name) {
        GetResourceArchive() = index;
        return FindArchiveBitmap(name.c_str());
    }
    // The stored pixels, rows top-down.
    static std::vector<uint8_t> Pixels(const ArchiveBitmapRecord& r) {
        const size_t row = (static_cast<size_t>(r.width) + 3) & ~size_t{3};
        std::vector<uint8_t> out;
        for (int32_t y = r.height - 1; y >= 0; --y) {
            const uint8_t* p = &bytes[r.offset + y * row];
            out.insert(out.end(), p, p + r.width);
        }
        return out;
    }
};
std::vector<uint8_t> SampleArt::bytes;
ResourceArchive SampleArt::index;

TEST_F(SampleArt, EveryCatalogueBitmapIsInTheArchiveAtItsSizeAndPalette) {
    const auto& catalog = ArtCatalog();
    // The fixed names, then a stage picture per stage and a picture and a mask per part type.
    size_t expected = 425;
    for (const RobotDesign& r : RobotDesigns())
        expected += r.stages.size() + 2 * r.partTypes.size();
    EXPECT_EQ(catalog.size(), expected);
    ASSERT_LE(catalog.size(), size_t{ARCHIVE_MAX_BITMAPS});
    EXPECT_EQ(index.header.bitmapCount, catalog.size());
    std::set<std::string> seen;
    for (const ArtBitmap& b : catalog) {
        EXPECT_LE(b.name.size(), 9u) << b.name;
        std::string lower;
        for (char ch : b.name)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(seen.insert(lower).second) << "twice: " << b.name;
        const ArchiveBitmapRecord* r = Find(lower);
        ASSERT_NE(r, nullptr) << b.name;
        EXPECT_EQ(std::string(r->name), b.name);
        EXPECT_EQ(r->width, b.width) << b.name;
        EXPECT_EQ(r->height, b.height) << b.name;
        ASSERT_LT(r->palette, index.header.paletteCount);
        EXPECT_EQ(std::string(index.palettes[r->palette].name), b.palette) << b.name;
        EXPECT_GE(r->size, static_cast<uint32_t>(((b.width + 3) & ~3) * b.height));
        EXPECT_LE(uint64_t{r->offset} + r->size, bytes.size());
    }
    for (const char* name :
         {"MainBk", "newgmmsk", "BkAss6", "cabin2", "qpt122", "spmsk112", "Stage101", "part100", "part100m",
          "helpc30", "asscntcr", "cscncr2", "legal", "Credits", "Tools6"})
        EXPECT_NE(Find(name), nullptr) << name;
}

TEST_F(SampleArt, PalettesKeepTheStaticColoursAndQuestPalettesDifferPerRobot) {
    const char* order[] = {"main", "mac", "ass", "bmv", "quest0", "quest1", "quest2", "gbb"};
    ASSERT_EQ(index.header.paletteCount, 8);
    const auto system = plat::StandardSystemPalette();
    std::vector<std::vector<uint8_t>> colours;
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(std::string(index.palettes[p].name), order[p]);
        const uint8_t* block = &bytes[index.palettes[p].offset];
        EXPECT_EQ(block[14], 8);  // bits per pixel
        const uint8_t* c = block + 40;
        for (int i : {0, 1, 5, 9, 246, 250, 255}) {
            EXPECT_EQ(c[i * 4 + 2], system[i].red) << order[p] << " " << i;
            EXPECT_EQ(c[i * 4 + 1], system[i].green);
            EXPECT_EQ(c[i * 4 + 0], system[i].blue);
        }
        colours.emplace_back(c + 10 * 4, c + 246 * 4);
    }
    EXPECT_NE(colours[4], colours[5]);
    EXPECT_NE(colours[5], colours[6]);
    EXPECT_NE(colours[4], colours[6]);
}

// On a 256-colour screen the quest's view goes through the quest palettes: besides what their
// bitmaps show, they hold the floor textures' colours down to the light of a dim room, so that a
// dim wall keeps its hue and its pattern rather than falling on the cube's few dark colours.
TEST_F(SampleArt, QuestPalettesHoldTheFloorTexturesInDimLightAndKeepTheirBitmapsColours) {
    const auto seen = [](int v) { return std::sqrt(v * 255.0); };
    for (size_t p = 0; p < ArtPalettes().size(); ++p) {
        const ArtPaletteDesign& design = ArtPalettes()[p];
        const uint8_t* c = &bytes[index.palettes[p].offset] + 40;
        const std::array<Rgb, 256> drawn = MakeArtPalette(Rgb{design.red, design.green, design.blue});
        for (const ArtBitmap& b : ArtCatalog()) {
            if (b.palette != design.name) continue;
            for (const uint8_t k : Pixels(*Find(b.name))) {
                ASSERT_EQ(c[k * 4 + 2], drawn[k].r) << b.name << " " << int{k};
                ASSERT_EQ(c[k * 4 + 1], drawn[k].g) << b.name << " " << int{k};
                ASSERT_EQ(c[k * 4 + 0], drawn[k].b) << b.name << " " << int{k};
            }
        }
        if (!design.questView) continue;
        std::vector<std::pair<Rgb, double>> textures;
        for (const Rgb c : FloorSurfaceColours())
            textures.emplace_back(c, MAX_SURFACE_GAP);
        for (const Rgb c : FloorDetailColours())
            textures.emplace_back(c, MAX_DETAIL_GAP);
        for (const auto& [texture, most] : textures) {
            for (const double light : {0.06, 0.1, 0.15, 0.2, 0.3, 0.45, 0.7}) {
                const Rgb want = Shade(texture, light);
                double nearest = 1e9;
                for (int i = 0; i < 256; ++i) {
                    const double dr = seen(c[i * 4 + 2]) - seen(want.r),
                                 dg = seen(c[i * 4 + 1]) - seen(want.g), db = seen(c[i * 4]) - seen(want.b);
                    nearest = std::min(nearest, std::max({std::abs(dr), std::abs(dg), std::abs(db)}));
                }
                EXPECT_LT(nearest, most)
                    << design.name << " " << int{want.r} << "," << int{want.g} << "," << int{want.b};
            }
        }
    }
}

TEST_F(SampleArt, MasksMatchTheirPicturesAndPressedPicturesDiffer) {
    const auto& catalog = ArtCatalog();
    for (size_t i = 0; i < catalog.size(); ++i) {
        const ArtBitmap& b = catalog[i];
        const ArchiveBitmapRecord* r = Find(b.name);
        ASSERT_NE(r, nullptr);
        const std::vector<uint8_t> pixels = Pixels(*r);
        const std::vector<bool> inside = ShapeCoverage(b.shape, b.width, b.height);
        size_t shown = 0;
        for (size_t k = 0; k < pixels.size(); ++k) {
            if (b.style == ArtStyle::Mask) {
                ASSERT_EQ(pixels[k], inside[k] ? 0 : 255) << b.name << " pixel " << k;
            } else if (!inside[k]) {
                ASSERT_EQ(pixels[k], 0) << b.name << " pixel " << k;
            }
            shown += inside[k];
        }
        // The battery dial's mask is the narrow band of its scale (the needle's test is its own).
        if (b.shape != ArtShape::DialScale) {
            EXPECT_GT(shown, pixels.size() / 2) << b.name;
        }
        // A button's two pictures, normal then pressed, or a choice's, chosen (lit) then not.
        const auto lit = [](const ArtBitmap& a) { return a.style == ArtStyle::Pressed; };
        const auto plain = [](const ArtBitmap& a) { return a.style == ArtStyle::Face; };
        if (i > 0 && catalog[i - 1].label == b.label &&
            ((lit(b) && plain(catalog[i - 1])) || (plain(b) && lit(catalog[i - 1])))) {
            const std::vector<uint8_t> normal = Pixels(*Find(catalog[i - 1].name));
            size_t differ = 0;
            for (size_t k = 0; k < pixels.size(); ++k)
                differ += normal[k] != pixels[k];
            EXPECT_GT(differ, pixels.size() / 3) << b.name;
        }
    }
}

TEST_F(SampleArt, TheBuilderWritesTheSameBytesEveryRun) {
    const std::vector<uint8_t> again = BuildBitmapArchive();
    uint64_t a = 1469598103934665603ull, b = a;  // FNV-1a
    for (uint8_t x : bytes)
        a = (a ^ x) * 1099511628211ull;
    for (uint8_t x : again)
        b = (b ^ x) * 1099511628211ull;
    EXPECT_EQ(a, b);
    EXPECT_EQ(bytes.size(), again.size());
}

}  // namespace
