// The part tray as a list: appends that scroll to the end, removals that keep four entries in
// view, the scroll ends, the thumb's rest place and the drag's mapping, and a full tray.
#include <gtest/gtest.h>

#include "workshop/part_tray.h"

namespace {

struct Tray : ::testing::Test {
    void SetUp() override { ClearPartTray(); }
    void Fill(int16_t n) {
        for (int16_t i = 1; i <= n; ++i)
            ASSERT_EQ(AppendTrayPart(i), 1);
    }
};

TEST_F(Tray, TheTrackIsTheDesignUnitsOfA640By480Screen) {
    EXPECT_EQ(partTray.trackRect.left, 430);
    EXPECT_EQ(partTray.trackRect.top, 188);
    EXPECT_EQ(partTray.trackRect.right, 453);
    EXPECT_EQ(partTray.trackRect.bottom, 440);
    EXPECT_EQ(TrayTrackHeight(), 252);
}

TEST_F(Tray, AFifthPartScrollsToTheEndWithTheThumbAtTheBottom) {
    Fill(4);
    EXPECT_EQ(partTray.firstVisible, 0);
    EXPECT_EQ(TrayRestOffset(), 0);
    AppendTrayPart(5);
    EXPECT_EQ(partTray.count, 5);
    EXPECT_EQ(partTray.firstVisible, 1);
    EXPECT_EQ(partTray.thumbOffset, TrayTrackHeight());
    EXPECT_EQ(TrayRestOffset(), TrayTrackHeight());
    for (int16_t k = 0; k < 4; ++k)
        EXPECT_EQ(TraySlotType(k), k + 2);
}

TEST_F(Tray, RemovingWhileScrolledKeepsFourShown) {
    Fill(6);  // entries 1..6, showing 3..6
    ASSERT_EQ(partTray.firstVisible, 2);
    EXPECT_EQ(RemoveTrayPart(4), 1);
    EXPECT_EQ(partTray.count, 5);
    EXPECT_EQ(partTray.firstVisible, 1);
    const int16_t shown[4] = {2, 3, 5, 6};
    for (int16_t k = 0; k < 4; ++k)
        EXPECT_EQ(TraySlotType(k), shown[k]);
    // The first entry of a type goes; a type the tray does not hold changes nothing.
    AppendTrayPart(2);
    EXPECT_EQ(RemoveTrayPart(2), 1);
    EXPECT_EQ(partTray.entries[0], 1);
    EXPECT_EQ(partTray.entries[1], 3);
    EXPECT_EQ(RemoveTrayPart(9), 0);
    EXPECT_EQ(partTray.count, 5);
    RemoveTrayEntry(0);
    RemoveTrayEntry(0);
    EXPECT_EQ(partTray.firstVisible, 0);
    EXPECT_EQ(TraySlotType(3), 0);
}

TEST_F(Tray, ThumbRestsInProportionAndTheDragPicksTheNearestEntry) {
    Fill(8);  // four hidden: 0..4 first entries
    const int32_t top = partTray.trackRect.top;
    for (int16_t first = 0; first <= 4; ++first) {
        partTray.firstVisible = first;
        EXPECT_EQ(TrayRestOffset(), 252 * first / 4);
    }
    struct Case {
        int32_t y;
        int16_t first;
    };
    // step = 63: the pointer half a step short of an entry's place already picks it.
    const Case cases[] = {{top - 30, 0},  {top, 0},       {top + 31, 0},  {top + 32, 1}, {top + 126, 2},
                          {top + 220, 3}, {top + 221, 4}, {top + 252, 4}, {top + 400, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(TrayFirstForPointer(c.y), c.first) << c.y;
}

TEST_F(Tray, TheDragKeepsGoingTwentyPixelsAboveAndBelowTheTrack) {
    const auto& t = partTray.trackRect;
    EXPECT_TRUE(IsInTrayTrack(t.left, t.top - 20));
    EXPECT_FALSE(IsInTrayTrack(t.left, t.top - 21));
    EXPECT_TRUE(IsInTrayTrack(t.right - 1, t.bottom + 19));
    EXPECT_FALSE(IsInTrayTrack(t.right - 1, t.bottom + 20));
    EXPECT_FALSE(IsInTrayTrack(t.left - 1, t.top + 50));
    EXPECT_FALSE(IsInTrayTrack(t.right, t.top + 50));
}

TEST_F(Tray, AFullTrayTakesNoMore) {
    Fill(PART_TRAY_CAPACITY);
    EXPECT_TRUE(IsPartTrayFull());
    EXPECT_EQ(AppendTrayPart(1), 0);
    EXPECT_EQ(partTray.count, PART_TRAY_CAPACITY);
    EXPECT_EQ(partTray.entries[PART_TRAY_CAPACITY - 1], PART_TRAY_CAPACITY);
}

}  // namespace
