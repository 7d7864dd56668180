/*
 * Tests the emulated system palette and how logical palettes are realised into it. The system
 * palette holds static colours at indices 0 to 9 and 246 to 255. MakeLogicalPalette checks a
 * LOGPALETTE and keeps its entries; RealizeLogicalPalette then fills systemIndex with one system
 * index per logical entry, chosen by its flags. ColourToPixel and NearestSystemIndex read the
 * result. The system palette is process-wide state, so each test resets it before and after, and
 * each realisation sees what the earlier ones in the same test left behind.
 */
#include "platform/gdi/palette.h"

#include <gtest/gtest.h>

#include "gdi_fixtures.h"

namespace {

using namespace plat;
using testing_support::GameLikeLogPalette;
using testing_support::RealiseGameLikePalette;

class PaletteTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetSystemPalette(); }
    void TearDown() override { ResetSystemPalette(); }
};

TEST_F(PaletteTest, SystemPaletteHoldsTheStaticColoursAtBothEnds) {
    PALETTEENTRY all[256];
    ASSERT_EQ(ReadSystemPaletteEntries(0, 256, all), 256u);
    EXPECT_EQ(all[0], (PALETTEENTRY{0, 0, 0, 0}));
    EXPECT_EQ(all[1], (PALETTEENTRY{128, 0, 0, 0}));
    EXPECT_EQ(all[7], (PALETTEENTRY{192, 192, 192, 0}));
    EXPECT_EQ(all[9], (PALETTEENTRY{166, 202, 240, 0}));
    EXPECT_EQ(all[246], (PALETTEENTRY{255, 251, 240, 0}));
    EXPECT_EQ(all[249], (PALETTEENTRY{255, 0, 0, 0}));
    EXPECT_EQ(all[254], (PALETTEENTRY{0, 255, 255, 0}));
    EXPECT_EQ(all[255], (PALETTEENTRY{255, 255, 255, 0}));

    // Reads past the end are cut short, and reads starting past it give nothing.
    PALETTEENTRY some[8];
    // Starting at 250 with room for 8 returns only entries 250 to 255, six in all, so the sixth is
    // entry 255.
    EXPECT_EQ(ReadSystemPaletteEntries(250, 8, some), 6u);
    EXPECT_EQ(some[5], all[255]);
    EXPECT_EQ(ReadSystemPaletteEntries(256, 1, some), 0u);
    EXPECT_EQ(ReadSystemPaletteEntries(0, 1, nullptr), 0u);
}

// Version 0x300 with 256 entries passes, while version 0x200 and counts of 0 and 257 fail.
TEST_F(PaletteTest, MakingALogicalPaletteChecksVersionAndCount) {
    LOGPALETTE lp = GameLikeLogPalette();
    LogicalPalette palette;
    EXPECT_TRUE(MakeLogicalPalette(lp, palette));
    EXPECT_EQ(palette.entries.size(), 256u);
    lp.palVersion = 0x200;
    EXPECT_FALSE(MakeLogicalPalette(lp, palette));
    lp.palVersion = 0x300;
    lp.palNumEntries = 0;
    EXPECT_FALSE(MakeLogicalPalette(lp, palette));
    lp.palNumEntries = 257;
    EXPECT_FALSE(MakeLogicalPalette(lp, palette));
}

// The game-like palette puts its unflagged static colours exactly where the system statics are,
// and its reserved colours in the 236 entries between them. Foreground realisation therefore maps
// every logical i to system i and raises the version counter.
TEST_F(PaletteTest, AGameLaidOutPaletteRealisesAsIdentity) {
    const uint32_t before = SystemPaletteVersion();
    const LogicalPalette& palette = RealiseGameLikePalette();
    ASSERT_EQ(palette.systemIndex.size(), 256u);
    for (uint32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(palette.systemIndex[i], i);
        EXPECT_EQ(
            SystemPaletteColour(static_cast<uint8_t>(i)),
            (RgbColour{palette.entries[i].peRed, palette.entries[i].peGreen, palette.entries[i].peBlue}));
    }
    EXPECT_GT(SystemPaletteVersion(), before);

    // Realising it again changes nothing.
    LogicalPalette again = palette;
    const uint32_t version = SystemPaletteVersion();
    // The return value counts the system entries written. Nothing changes here, so it is 0 and the
    // version counter stays where it was.
    EXPECT_EQ(RealizeLogicalPalette(again, false), 0u);
    EXPECT_EQ(SystemPaletteVersion(), version);
}

TEST_F(PaletteTest, FlagsDecideSharingFreeEntriesAndExplicitIndices) {
    LOGPALETTE lp;
    lp.palNumEntries = 5;
    lp.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};              // equals static red: shared
    lp.palPalEntry[1] = PALETTEENTRY{255, 0, 0, PC_NOCOLLAPSE};  // same colour, own entry
    lp.palPalEntry[2] = PALETTEENTRY{1, 2, 3, 0};                // new colour: first free entry
    lp.palPalEntry[3] = PALETTEENTRY{1, 2, 3, 0};                // now shared with entry 2
    lp.palPalEntry[4] = PALETTEENTRY{7, 0, 0, PC_EXPLICIT};      // system entry 7
    LogicalPalette palette;
    ASSERT_TRUE(MakeLogicalPalette(lp, palette));
    // Only entries 10 and 11 are written, hence 2. The other entries reuse static red 249, entry
    // 11 or system entry 7.
    EXPECT_EQ(RealizeLogicalPalette(palette, false), 2u);
    EXPECT_EQ(palette.systemIndex, (std::vector<uint8_t>{249, 10, 11, 11, 7}));
    EXPECT_EQ(SystemPaletteColour(10), (RgbColour{255, 0, 0}));
    EXPECT_EQ(SystemPaletteColour(11), (RgbColour{1, 2, 3}));

    // In the background a second palette only gets what is still free.
    LOGPALETTE other;
    other.palNumEntries = 1;
    other.palPalEntry[0] = PALETTEENTRY{9, 9, 9, PC_RESERVED};
    LogicalPalette second;
    ASSERT_TRUE(MakeLogicalPalette(other, second));
    // Background realisation of a reserved colour takes free entry 12 and leaves entry 11 as the
    // first palette set it.
    RealizeLogicalPalette(second, true);
    EXPECT_EQ(second.systemIndex[0], 12);
    EXPECT_EQ(SystemPaletteColour(11), (RgbColour{1, 2, 3}));
}

// Once the game-like palette has filled every non-static entry, nothing is free. A background
// palette's (250, 5, 5) therefore goes to an existing red: static 249, or any other entry holding
// (255, 0, 0).
TEST_F(PaletteTest, AFullSystemPaletteMapsToTheNearestColour) {
    RealiseGameLikePalette();
    LOGPALETTE lp;
    lp.palNumEntries = 1;
    lp.palPalEntry[0] = PALETTEENTRY{250, 5, 5, PC_RESERVED};
    LogicalPalette late;
    ASSERT_TRUE(MakeLogicalPalette(lp, late));
    RealizeLogicalPalette(late, true);
    const uint8_t index = late.systemIndex[0];
    EXPECT_TRUE(index == 249 || SystemPaletteColour(index) == (RgbColour{255, 0, 0})) << int{index};
}

TEST_F(PaletteTest, NoStaticUseFreesAllButBlackAndWhiteAndStaticPutsThemBack) {
    // The call returns the previous use. Without statics only black at 0 and white at 255 stay
    // fixed, so logical black shares entry 0 and the reserved colour takes entry 1, which normally
    // holds static (128, 0, 0).
    EXPECT_EQ(ChangeSystemPaletteUse(SYSPAL_NOSTATIC), SYSPAL_STATIC);
    EXPECT_EQ(SystemPaletteUse(), SYSPAL_NOSTATIC);
    LOGPALETTE lp;
    lp.palNumEntries = 2;
    lp.palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
    lp.palPalEntry[1] = PALETTEENTRY{10, 20, 30, PC_RESERVED};
    LogicalPalette palette;
    ASSERT_TRUE(MakeLogicalPalette(lp, palette));
    RealizeLogicalPalette(palette, false);
    EXPECT_EQ(palette.systemIndex, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(SystemPaletteColour(1), (RgbColour{10, 20, 30}));

    // Going back to static use rewrites entry 1 with its static colour. The unknown value 77
    // returns SYSPAL_ERROR and leaves the use unchanged.
    EXPECT_EQ(ChangeSystemPaletteUse(SYSPAL_STATIC), SYSPAL_NOSTATIC);
    EXPECT_EQ(SystemPaletteColour(1), (RgbColour{128, 0, 0}));
    EXPECT_EQ(ChangeSystemPaletteUse(77), SYSPAL_ERROR);
    EXPECT_EQ(SystemPaletteUse(), SYSPAL_STATIC);
}

TEST_F(PaletteTest, ColoursBecomePixelsByDepthAndKind) {
    const LogicalPalette& palette = RealiseGameLikePalette();
    struct Case {
        COLORREF colour;
        int32_t bits;
        uint32_t pixel;
    };
    // At 16 bits the resolved colour is packed as RGB 565; at 8 bits the result is a system index.
    // Cube entries sit at 10 + 36r + 6g + b for steps 0 to 5. So PALETTEINDEX(15) is cube (0, 0,
    // 5), pure blue, and grey 100 lands on step 2, which is 102.
    const Case cases[] = {
        {RGB(255, 0, 0), 16, 0xF800},
        {PALETTERGB(0, 255, 255), 16, 0x07FF},
        {PALETTEINDEX(254), 16, 0x07FF},
        {PALETTEINDEX(10 + 5), 16, PackRgb565(RgbColour{0, 0, 255})},  // cube (0, 0, 5)
        {RGB(255, 255, 255), 8, 255},
        {PALETTERGB(0, 255, 255), 8, 10 + 5 * 6 + 5},  // the cube's cyan comes before the static one
        {PALETTERGB(0, 0, 250), 8, 15},  // the cube's blue ties with the static one and comes first
        {PALETTERGB(100, 100, 100), 8, 10 + 2 * 36 + 2 * 6 + 2},  // cube (102, 102, 102)
        {RGB(100, 100, 100), 8, 248},  // plain colours match the statics only: grey 128
        {PALETTEINDEX(12), 8, 12},
        {PALETTEINDEX(999), 8, 0},  // out of range: the first entry
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourToPixel(c.colour, palette, c.bits), c.pixel)
            << std::hex << c.colour << " at " << c.bits;
    }
    // With no palette selected palette-relative colours take the statics.
    EXPECT_EQ(ColourToPixel(PALETTERGB(250, 0, 0), LogicalPalette{}, 8), 249u);
}

TEST_F(PaletteTest, NearestSystemEntriesFollowThePalette) {
    // With only the statics present, near-white goes to 255 and (0, 0, 130) goes to entry 4.
    EXPECT_EQ(NearestSystemIndex(RgbColour{250, 250, 250}), 255);
    EXPECT_EQ(NearestSystemIndex(RgbColour{0, 0, 130}), 4);
    RealiseGameLikePalette();
    EXPECT_EQ(NearestSystemIndex(RgbColour{100, 100, 100}), 10 + 2 * 36 + 2 * 6 + 2);
    // Every system colour must find an entry of the same colour, though not always the same index,
    // because cyan is in both the cube and the statics.
    for (uint32_t i = 0; i < 256; ++i) {
        const RgbColour c = SystemPaletteColour(static_cast<uint8_t>(i));
        EXPECT_EQ(SystemPaletteColour(NearestSystemIndex(c)), c) << i;
    }
    // A change of the palette is seen at once.
    EXPECT_EQ(NearestSystemIndex(RgbColour{1, 2, 3}), 0);
    LOGPALETTE lp;
    lp.palNumEntries = 1;
    lp.palPalEntry[0] = PALETTEENTRY{1, 2, 3, PC_RESERVED};
    LogicalPalette one;
    ASSERT_TRUE(MakeLogicalPalette(lp, one));
    RealizeLogicalPalette(one, false);
    // Foreground realisation writes (1, 2, 3) into entry 10 over the cube's first colour. The very
    // next search finds it with no other call in between.
    EXPECT_EQ(NearestSystemIndex(RgbColour{1, 2, 3}), 10);
}

}  // namespace
