// The whole program's start-up and shut-down, headless, from its entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gdi/gdi_object.h"
#include "platform/system/files.h"
#include "shell/application.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;
using testing_support::TempFolder;

namespace {

// Runs the program in folder (where it looks for its settings file).
struct Program : ::testing::Test {
    PlatformHarness harness;
    std::string savedFolder = GetCurrentFolder();

    void TearDown() override {
        SetCurrentFolder(savedFolder.c_str());
        ResetShellState();
    }

    int Run(const std::string& folder) {
        EXPECT_TRUE(SetCurrentFolder(folder.c_str()));
        return WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    }

    // An installation in data/ with the settings file in the current folder.
    void Install(const TempFolder& t) {
        const std::string data = t / "data";
        t.Write("zandrel.ini",
                "[Installation]\nFullInstallation=1\nCDPath=" + data + "\nHDPath=" + data + "\n");
        t.MakeFolder("data/RESOURCE");
    }
    void CopyArchive(const TempFolder& t, const char* name) {
        std::filesystem::copy_file(testing_support::TestDataDir() + "/RESOURCE/" + name,
                                   t / ("data/RESOURCE/" + std::string(name)));
    }
};

TEST_F(Program, WithoutSettingsEndsAtOnceWithFailureAndNoWindow) {
    TempFolder t;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(t.Path()), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zandrel.ini"), std::string::npos) << err;
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(Program, WithoutAnimationArchiveShowsItsBoxAndFails) {
    TempFolder t;
    Install(t);
    CopyArchive(t, "resource.000");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(t.Path()), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("resource.006"), std::string::npos);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, nullptr);
    EXPECT_EQ(harness.boxes[0].text, "Unable to open resouce file");
    EXPECT_EQ(harness.boxes[0].caption, "resource.006");
    EXPECT_EQ(harness.boxes[0].flags, MB_OK);
}

TEST_F(Program, WithoutBitmapArchiveShowsTheBlackWindowThenTheErrorBox) {
    TempFolder t;
    Install(t);
    CopyArchive(t, "resource.006");
    bool blackWhenBoxShown = false;
    SetMessageBoxHook([&](HWND owner, const char* text, const char* caption, uint32_t flags) {
        harness.boxes.push_back({owner, text, caption ? caption : "", flags});
        blackWhenBoxShown = IsWindowVisible(GetMainWindow()) && harness.Pixel(320, 240) == RGB(0, 0, 0) &&
                            harness.Pixel(639, 479) == RGB(0, 0, 0);
        return IDOK;
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(t.Path()), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("resource.000"), std::string::npos);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, nullptr);
    EXPECT_EQ(harness.boxes[0].text, "Can't Find  File RESOURCE.000 \n               Good-bye!");
    EXPECT_EQ(harness.boxes[0].caption, "ERROR");
    EXPECT_EQ(harness.boxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(blackWhenBoxShown);
    EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(Program, NormalRunShowsTheBlackMainWindowIgnoresCloseAndQuitsCleanly) {
    HWND main = nullptr;
    harness.Script({
        [&] {
            main = GetMainWindow();
            ASSERT_TRUE(IsWindowVisible(main));
            RECT r{};
            GetWindowRect(main, &r);
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.right, 640);
            EXPECT_EQ(r.bottom, 480);
            EXPECT_EQ(harness.Pixel(0, 0), RGB(0, 0, 0));
            EXPECT_EQ(GetScreenMode(), SCREEN_MAIN_MENU);
            EXPECT_EQ(GetRobotIndex(), 0);
            // The archive is open and its eight palettes are built.
            const ShellSlots& s = GetShellSlots();
            for (HPALETTE p : {s.mainPalette, s.macPalette, s.assPalette, s.bmvPalette, s.questPalettes[0],
                               s.questPalettes[1], s.questPalettes[2], s.gbbPalette})
                EXPECT_NE(p, nullptr);
            HBITMAP menu = LoadArchiveBitmap("mainbk");
            ASSERT_NE(menu, nullptr);
            BITMAP size{};
            GetObject(menu, sizeof size, &size);
            EXPECT_EQ(size.bmWidth, 641);
            EXPECT_EQ(size.bmHeight, 481);
            DeleteCountedObject(menu);
            SendMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            EXPECT_TRUE(IsWindow(main));
        },
        harness.Wait(100),
        [&] { QuitProgram(nullptr); },
        [&] { ADD_FAILURE() << "the program did not quit"; },
    });
    EXPECT_EQ(Run(testing_support::TestDataDir()), 0);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    int32_t beep = 1;
    SystemParametersInfo(SPI_GETBEEP, 0, &beep, 0);
    EXPECT_EQ(beep, 0);
}

}  // namespace
