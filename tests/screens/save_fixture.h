// An installation in a fresh folder for the saved-game tests: the settings file pointing at a
// data folder with an empty SAVELOAD and the sample set's models and pictures (which a quest
// save names), the main window, and the screens' classes as plain windows, so that a load has a
// screen to replace. The sample stage data gives the quest's records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "screens/main_menu.h"
#include "screens/save_slots.h"
#include "shell/shell_state.h"
#include "support/file_bytes.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace testing_support {

class SaveFixture : public ::testing::Test {
  protected:
    PlatformHarness harness;
    TempFolder root;
    std::string previousFolder = plat::GetCurrentFolder();
    std::string saveFolder;
    plat::HWND mainWindow = nullptr;

    void SetUp() override {
        const std::string data = root / "data";
        root.Write("zandrel.ini",
                   "[Installation]\nFullInstallation=1\nCDPath=" + data + "\nHDPath=" + data + "\n");
        root.MakeFolder("data/SAVELOAD");
        saveFolder = data + "/SAVELOAD";
        for (const char* folder : {"TEXTURES", "FLOORS"})
            std::filesystem::create_directory_symlink(TestDataDir() + "/" + folder, data + "/" + folder);
        ASSERT_TRUE(plat::SetCurrentFolder(root.Path().c_str()));
        for (const char* name : {"TestMain", "MainDlg", "AssWnd", "DemoWnd"}) {
            plat::WNDCLASS wc{};
            // The menu is the real one, so that GetMainDlg knows it.
            wc.lpfnWndProc = std::string(name) == "MainDlg" ? MainDlgProc : plat::DefWindowProc;
            wc.lpszClassName = name;
            plat::RegisterClass(&wc);
        }
        mainWindow = plat::CreateWindow("TestMain", "Zandrel", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 640,
                                        480, nullptr, 0, plat::GetProgramInstance(), nullptr);
        GetShellSlots().mainWindow = mainWindow;
        GetLayoutFrame() = LayoutFrame{0, 0, 640, 480};
        workshopState = WorkshopState{};
    }

    void TearDown() override {
        plat::SetFileFaultHook({});
        plat::SetCurrentFolder(previousFolder.c_str());
        FreeFloor();
        robotRecord = RobotRecord{};
        globalTables = GlobalTables{};
        SetQuestLevel(0);
        workshopState = WorkshopState{};
        ResetShellState();
    }

    std::string SlotFile(int slot) const { return saveFolder + "/zd" + std::to_string(slot) + ".sav"; }

    // The screen a save is made on or a load replaces: an empty window of its class.
    plat::HWND OpenScreen(int16_t mode) {
        const char* names[] = {"MainDlg", "AssWnd", "DemoWnd"};
        SetScreenMode(mode);
        plat::HWND screen =
            plat::CreateWindow(names[mode], "Zandrel", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 640, 480,
                               mainWindow, 0, plat::GetProgramInstance(), nullptr);
        // The window stands in for the cockpit, which knows itself by the handle it keeps.
        if (mode == SCREEN_QUEST) cockpit.cockpitWindow = screen;
        return screen;
    }

    // The quest on floor 3 of the first stage file, robot 1 standing at the start, level 2.
    void StartQuest() {
        const std::string stage = TestDataDir() + "/RESOURCE/resource.008";
        ASSERT_EQ(ReadGlobalTables(stage.c_str()), 0);
        ASSERT_EQ(ReadRobotRecord(stage.c_str(), 1), 0);
        ASSERT_EQ(ReadFloor(stage.c_str(), 3), 0);
        PlaceRobotAtStart();
        SetQuestLevel(2);
    }

    // Saves of each kind made the way the player makes them.
    void SaveWorkshop(int16_t slot, const char* title, int16_t robot = 2) {
        SetScreenMode(SCREEN_WORKSHOP);
        SetRobotIndex(robot);
        std::string t = title;
        ASSERT_EQ(WriteSaveSlot(slot, t.data()), slot);
    }
    void SaveQuest(int16_t slot, const char* title) {
        SetScreenMode(SCREEN_QUEST);
        std::string t = title;
        ASSERT_EQ(WriteSaveSlot(slot, t.data()), slot);
    }

    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(saveFolder)) {
            if (entry.path().extension() != ".sav") found.push_back(entry.path().filename().string());
        }
        return found;
    }

    std::vector<std::string> ListTitles() const {
        std::vector<std::string> titles;
        char title[SAVE_TITLE_SIZE];
        for (int16_t slot = 0; slot < MAX_SAVE_SLOTS && ReadSaveSlotTitle(slot, title) == slot; ++slot)
            titles.emplace_back(title);
        return titles;
    }
};

}  // namespace testing_support
