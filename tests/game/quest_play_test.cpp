// The quest played as a whole program, headless under the virtual clock: the level choice,
// the start movie, the cockpit on floor 1, a walk to the next-floor mark, floor 2, and a
// battery that runs out back to the main menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "golden_image.h"
#include "platform/gdi/gdi_object.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_records.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest_program.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

struct QuestPlay : QuestProgram {
    // The program starts with its logo; the test goes straight to the level choice.
    PlatformHarness::Step OpenLevelChoice() {
        return [] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            CreateGameWnd(GetProgramInstance(), GetMainWindow());
        };
    }

    GfxVector Position() const {
        GfxVector v{};
        GfxGetCameraPosition(robotRecord.camera, &v);
        return v;
    }
    GfxVector LookAt() const {
        GfxVector v{};
        GfxGetCameraLookAt(robotRecord.camera, &v);
        return v;
    }

    // Holds a key until the condition holds (checked every millisecond of virtual time).
    std::vector<PlatformHarness::Step> HoldUntil(uint32_t vk, std::function<bool()> done, uint32_t maxMs) {
        return {[this, vk] { harness.KeyDown(vk); }, harness.Until(std::move(done), maxMs, 1),
                [this, vk] { harness.KeyUp(vk); }, harness.Wait(60)};
    }
};

testing_support::RgbImage Desktop(const PlatformHarness& h) {
    testing_support::RgbImage image{640, 480, std::vector<uint8_t>(640 * 480 * 3)};
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const COLORREF c = h.Pixel(x, y);
            uint8_t* p = &image.rgb[(y * 640 + x) * 3];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    return image;
}

// Pixels that differ by more than 24 in a channel; at most 1% of them may.
::testing::AssertionResult NearGolden(const std::string& name, const testing_support::RgbImage& image) {
    const std::string path = testing_support::SourceDir() + "/tests/game/golden/" + name + ".png";
    if (const char* update = std::getenv("VELKOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        testing_support::WritePng(path, image);
        return ::testing::AssertionSuccess();
    }
    testing_support::RgbImage golden;
    if (!testing_support::ReadPng(path, golden)) return ::testing::AssertionFailure() << "no golden " << path;
    if (golden.width != image.width || golden.height != image.height)
        return ::testing::AssertionFailure() << "size differs";
    size_t differ = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(image.rgb[i + c]) - int(golden.rgb[i + c])) > 24) {
                ++differ;
                break;
            }
    if (differ * 100 <= size_t(image.width) * image.height) return ::testing::AssertionSuccess();
    testing_support::WritePng(name + ".actual.png", image);
    return ::testing::AssertionFailure() << differ << " pixels differ from " << path;
}

TEST_F(QuestPlay, FromTheLevelChoiceThroughFloorOneToFloorTwo) {
    HWND firstCockpit = nullptr;
    int16_t batteryBeforeChange = 0;
    std::vector<PlatformHarness::Step> script = {
        OpenLevelChoice(),
        harness.Wait(100),
        [&] {
            HWND choice = FindWindow("GameWnd", nullptr);
            ASSERT_TRUE(IsWindowVisible(choice));
            EXPECT_EQ(GetQuestLevel(), 0);
            // Start: the button at design (96, 316) of the window at design (155, 43).
            harness.Click(155 + 96 + 70, 43 + 316 + 15);
        },
        harness.Until([] { return FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
        [&] {
            firstCockpit = GetQuestFrame();
            EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
            EXPECT_EQ(floorHeader.floorNumber, 1);
            EXPECT_EQ(robotRecord.robotType, 0);
            // The start movie plays in the view's place while the view waits hidden.
            EXPECT_NE(cockpit.movieDevice, 0u);
            EXPECT_FALSE(IsWindowVisible(GetQuestView()));
            harness.Key(VK_ESCAPE);
        },
        harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000),
        harness.Wait(500),
        [&] {
            EXPECT_EQ(cockpit.movieDevice, 0u);
            EXPECT_TRUE(NearGolden("cockpit_floor1", Desktop(harness)));
            EXPECT_EQ(robotRecord.cellX, floorHeader.startCellX);
            EXPECT_EQ(robotRecord.cellZ, floorHeader.startCellZ);
        },
    };
    auto add = [&](std::vector<PlatformHarness::Step> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
    };
    // The robot starts in room a, west of a plain door (door 0) that leads east into room b,
    // where the test marks the cell two beyond the door as the next-floor mark (the floor's own
    // mark lies behind the card and elevator doors, whose items need the pick-ups). Walk to the
    // middle of the door's row (north or south), face east, open the door and walk through it
    // onto the mark.
    int16_t doorRow = 0;
    script.push_back([&] {
        const DoorRecord& door = floorHeader.doors[0];
        EXPECT_GT(door.cellX, robotRecord.cellX);
        doorRow = door.cellZ;
        GetMapCell(floorHeader, door.cellX + 2, door.cellZ)->trigger = TRIGGER_NEXT_FLOOR;
    });
    // North is +z, the rows counting down the map; a row's middle lies at z = -(row + 0.5).
    auto rowMiddle = [&] { return -(doorRow * 65536 + 32768); };
    auto inRowMiddle = [&] { return std::abs(Position().z - rowMiddle()) < 9830; };  // 0.15
    auto facingRow = [&] {
        const GfxFixed toward = Position().z < rowMiddle() ? 1 : -1;
        return LookAt().z * toward > 65000;
    };
    add(HoldUntil(
        VK_LEFT, [&] { return inRowMiddle() || facingRow(); }, 2000));
    add(HoldUntil(VK_UP, inRowMiddle, 2000));
    add(HoldUntil(
        VK_RIGHT, [&] { return LookAt().x > 65000; }, 2000));
    script.push_back([&] { EXPECT_EQ(robotRecord.cellZ, doorRow); });
    script.push_back([&] {
        // The pick under the sight comes with the weapons; until then the test aims at the door.
        robotRecord.pickKind = PICK_DOOR;
        robotRecord.pickIndex = 0;
        harness.Key(VK_SPACE);
    });
    script.push_back(harness.Wait(100));
    script.push_back([&] { EXPECT_NE(floorHeader.doors[0].state, DOOR_CLOSED); });
    script.push_back([&] {
        batteryBeforeChange = robotRecord.battery;
        robotRecord.itemCount = 0;
        PostMessage(GetQuestFrame(), MSG_ADD_ITEM, 5, 0);
        harness.KeyDown(VK_UP);
    });
    script.push_back(harness.Until(
        [&] { return GetQuestFrame() != firstCockpit && IsWindowVisible(GetQuestView()); }, 3000, 1));
    script.push_back([&] {
        harness.KeyUp(VK_UP);
        EXPECT_FALSE(IsWindow(firstCockpit));
        EXPECT_EQ(floorHeader.floorNumber, 2);
        EXPECT_EQ(robotRecord.cellX, floorHeader.startCellX);
        EXPECT_EQ(robotRecord.cellZ, floorHeader.startCellZ);
        // The robot record stays across the change: the inventory and the battery (a last step
        // may have drained one more unit).
        // (Items lying on the way to the mark are taken as well.)
        EXPECT_GE(robotRecord.itemCount, 1);
        EXPECT_EQ(robotRecord.items[0], 5);
        EXPECT_LE(robotRecord.battery, batteryBeforeChange);
        EXPECT_GE(robotRecord.battery, batteryBeforeChange - 1);
        EXPECT_EQ(cockpit.movieDevice, 0u);  // no start movie on floor 2
        finished = true;
        QuitProgram(GetQuestFrame());
    });
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

TEST_F(QuestPlay, AnEmptyBatteryEndsTheGameAndOkLeadsToTheMainMenu) {
    std::vector<PlatformHarness::Step> script = {
        OpenLevelChoice(),
        harness.Wait(100),
        [&] { harness.Click(155 + 96 + 70, 43 + 316 + 15); },
        harness.Until([] { return FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000),
        [&] {
            // Two units left: turning on the spot drains the battery without moving.
            robotRecord.battery = 2;
            harness.KeyDown(VK_LEFT);
        },
        harness.Until([] { return cockpit.gameOver == 1; }, 20000, 5),
        [&] {
            harness.KeyUp(VK_LEFT);
            EXPECT_FALSE(IsWindow(GetQuestView()));
            EXPECT_EQ(cockpit.batteryPercent, 0);
            EXPECT_NE(GetDlgItem(GetQuestFrame(), ID_GAME_OVER_OK), nullptr);
        },
        harness.Wait(200),
        [&] {
            // The menu strip no longer comes down.
            harness.MouseMove(300, 5);
        },
        harness.Wait(50),
        [&] {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetQuestFrame(), ID_MENU_SAVE)));
            harness.Click(290 + 37, 260 + 16);
        },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 2000),
        [&] {
            EXPECT_FALSE(IsWindow(GetQuestFrame()));
            finished = true;
            QuitProgram(FindWindow("MainDlg", nullptr));
        },
    };
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

}  // namespace
