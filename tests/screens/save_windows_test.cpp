// The save and load windows over a screen, driven as the player drives them: typed titles,
// clicks on their rows and buttons, the confirmations answered by clicks, keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../game/screen_golden.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "sample_archive.h"
#include "save_fixture.h"
#include "screens/load_window.h"
#include "screens/save_slots.h"
#include "screens/save_window.h"
#include "screens/slot_window.h"
#include "shell/dialog_templates.h"
#include "shell/our_button.h"
#include "shell/shell_state.h"

using namespace plat;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

RECT PlaceInParent(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT origin{0, 0};
    ClientToScreen(GetParent(child), &origin);
    return RECT{r.left - origin.x, r.top - origin.y, r.right - r.left,
                r.bottom - r.top};  // x, y, width, height
}

struct SaveWindows : testing_support::SaveFixture {
    testing_support::SampleArchive archive;
    HWND screen = nullptr;

    void SetUp() override {
        SaveFixture::SetUp();
        HINSTANCE instance = GetProgramInstance();
        struct Row {
            const char* name;
            WNDPROC proc;
        };
        for (const Row& row : {Row{"SaveWnd", SaveWndProc}, Row{"LoadWnd", LoadWndProc}}) {
            WNDCLASS wc{};
            wc.style = CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = row.proc;
            wc.hInstance = instance;
            wc.lpszClassName = row.name;
            RegisterClass(&wc);
        }
        WNDCLASS button{};
        GetClassInfo(nullptr, "button", &button);
        GetShellSlots().buttonProc = button.lpfnWndProc;
        button.style |= CS_DBLCLKS;
        button.lpfnWndProc = OurButtonProc;
        button.hInstance = instance;
        button.lpszClassName = "OurButton";
        RegisterClass(&button);
        DeclareDialogTemplates(instance);
        SetHandCursor(LoadCursor(instance, "CrsHand"));
        GetLayoutFrame() = LayoutFrame{0, 0, 640, 480};
    }
    void TearDown() override {
        SetIdleHook({});
        DestroyCursor(GetHandCursor());
        SaveFixture::TearDown();
    }

    // The workshop (robot 1's look) beneath the window.
    HWND OverWorkshop() {
        screen = OpenScreen(SCREEN_WORKSHOP);
        SetCurrentPalette(GetShellSlots().assPalette);
        SetRobotIndex(1);
        return screen;
    }
    HWND OpenSave() {
        CreateSaveWnd(GetProgramInstance(), screen);
        harness.RunUntilIdle();
        return FindWindow("SaveWnd", nullptr);
    }
    HWND Field(HWND w) const { return GetDlgItem(w, ID_SAVE_TITLE); }
    HWND List(HWND w) const { return GetDlgItem(w, ID_SLOT_LIST); }
    std::string FieldText(HWND w) const {
        char text[64] = {};
        GetWindowText(Field(w), text, sizeof text);
        return text;
    }
    void Type(HWND w, const std::string& title) { SetWindowText(Field(w), title.c_str()); }
    void Press(HWND w, int32_t id) {
        const POINT p = CentreOf(GetDlgItem(w, id));
        harness.Click(p.x, p.y);
        harness.RunUntilIdle();
    }
    // Answers the confirmation that the next action opens, with a click on its button id, and
    // notes what it showed.
    std::string shownText;
    RECT shownPlace{};
    void AnswerNextDialog(int32_t id) {
        harness.Script({[this, id] {
            HWND dialog = FindWindow(DIALOG_CLASS, nullptr);
            ASSERT_NE(dialog, nullptr);
            GetWindowRect(dialog, &shownPlace);
            const POINT p = CentreOf(GetDlgItem(dialog, id));
            harness.Click(p.x, p.y);
        }});
    }
    void MakeSaves(int count) {
        for (int i = 0; i < count; ++i)
            SaveWorkshop(static_cast<int16_t>(i), ("S" + std::to_string(i)).c_str(), 1);
        SetRobotIndex(1);
    }
};

TEST_F(SaveWindows, TheSaveWindowOpensCentredInTheDesignFrameWithItsListAndDisablesTheScreen) {
    OverWorkshop();
    HWND w = OpenSave();
    ASSERT_NE(w, nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, (640 - 377) / 2);
    EXPECT_EQ(r.top, (480 - 392) / 2);
    EXPECT_EQ(r.right - r.left, 377);
    EXPECT_EQ(GetLayoutFrame().right, 639);
    EXPECT_FALSE(IsWindowEnabled(screen));
    EXPECT_EQ(FieldText(w), "Zandrel");  // no save yet
    DestroyWindow(w);
    EXPECT_EQ(GetLayoutFrame().right, 640);
    EXPECT_TRUE(IsWindowEnabled(screen));

    MakeSaves(2);
    w = OpenSave();
    EXPECT_EQ(FieldText(w), "");  // every row added cleared it
    const RECT list = PlaceInParent(List(w));
    EXPECT_EQ(list.left, 25);
    EXPECT_EQ(list.top, 118);
    EXPECT_EQ(list.right, 325);
    EXPECT_EQ(list.bottom, 56);
    EXPECT_EQ(SendMessage(List(w), LB_GETCOUNT, 0, 0), 2);
    DestroyWindow(w);
}

TEST_F(SaveWindows, OKSavesANewTitleInTheNextSlotAndAnEmptyTitleDoesNothing) {
    OverWorkshop();
    MakeSaves(2);
    HWND w = OpenSave();
    Type(w, "");
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));
    Type(w, "THIRD");
    Press(w, ID_SLOT_OK);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S1", "THIRD"}));
    EXPECT_TRUE(IsWindowEnabled(screen));
}

TEST_F(SaveWindows, ATitleOf31CharactersCanBeTypedWhole) {
    OverWorkshop();
    HWND w = OpenSave();
    SetFocus(Field(w));
    SetWindowText(Field(w), "");
    const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ";  // 36 keys
    for (char c : typed)
        harness.Key(static_cast<uint32_t>(c));
    harness.RunUntilIdle();
    EXPECT_EQ(FieldText(w), typed.substr(0, 31));
    Press(w, ID_SLOT_OK);
    EXPECT_EQ(ListTitles(), std::vector<std::string>{typed.substr(0, 31)});
}

TEST_F(SaveWindows, AMatchingTitleInAnyCaseAsksFirstAndNoWritesNothing) {
    OverWorkshop();
    MakeSaves(2);
    SaveWorkshop(2, "S1", 1);  // two saves of one title: the first is the one overwritten
    SetRobotIndex(1);
    const std::vector<uint8_t> before = ReadBytes(SlotFile(1));
    HWND w = OpenSave();
    Type(w, "s1");
    AnswerNextDialog(IDC_CONFIRM_NO);
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(ReadBytes(SlotFile(1)), before);
    EXPECT_EQ(shownPlace.right - shownPlace.left, 192);
    EXPECT_EQ(shownPlace.bottom - shownPlace.top, 166);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(shownPlace.left, (r.left + r.right - 192) / 2);

    AnswerNextDialog(IDC_CONFIRM_YES);
    Press(w, ID_SLOT_OK);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "s1", "S1"}));
}

TEST_F(SaveWindows, NineSavesAndANewTitleShowTheSlotsFullMessageAndTheWindowStays) {
    OverWorkshop();
    MakeSaves(MAX_SAVE_SLOTS);
    HWND w = OpenSave();
    Type(w, "TENTH");
    AnswerNextDialog(IDOK);
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(shownPlace.right - shownPlace.left, 218);
    EXPECT_EQ(ListTitles().size(), size_t{MAX_SAVE_SLOTS});
    EXPECT_FALSE(FileExists(SlotFile(MAX_SAVE_SLOTS).c_str()));
}

TEST_F(SaveWindows, DeleteAsksThenRemovesTheFileAndTheRowTogether) {
    OverWorkshop();
    MakeSaves(3);
    HWND w = OpenSave();
    HWND list = List(w);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    AnswerNextDialog(IDC_CONFIRM_NO);
    SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ListTitles().size(), 3u);

    Type(w, "LEFT OVER");
    AnswerNextDialog(IDC_CONFIRM_YES);
    SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(shownPlace.right - shownPlace.left, 191);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S2"}));
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    char row[64];
    SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(row));
    EXPECT_STREQ(row, "S2");
    EXPECT_EQ(FieldText(w), "");
    const RECT place = PlaceInParent(list);
    EXPECT_EQ(place.left, 23);
    EXPECT_EQ(place.top, 116);
    EXPECT_EQ(place.right, 331);
    EXPECT_EQ(place.bottom, 56);

    // A deletion the files cannot follow: the list is read again and stays in step with them.
    SetFileFaultHook([](FileStep step, const std::string&) { return step == FileStep::Rename; });
    SendMessage(list, LB_SETCURSEL, 0, 0);
    AnswerNextDialog(IDC_CONFIRM_YES);
    SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
    SetFileFaultHook({});
    std::vector<std::string> rows;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        rows.emplace_back(row);
    }
    EXPECT_EQ(rows, ListTitles());

    // The only row deleted: an empty list that paints nothing.
    DestroyWindow(w);
    std::filesystem::remove_all(saveFolder);
    std::filesystem::create_directories(saveFolder);
    MakeSaves(1);
    w = OpenSave();
    list = List(w);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    AnswerNextDialog(IDC_CONFIRM_YES);
    SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(ListTitles().empty());
    DestroyWindow(w);
}

TEST_F(SaveWindows, ChoosingARowPutsItsTitleInTheField) {
    OverWorkshop();
    MakeSaves(3);
    HWND w = OpenSave();
    RECT list{};
    GetWindowRect(List(w), &list);
    harness.Click(list.left + 50, list.top + 28 + 10);  // the second row
    harness.RunUntilIdle();
    EXPECT_EQ(FieldText(w), "S1");
}

TEST_F(SaveWindows, AFailedWriteKeepsTheWindowOpenAndSaysSo) {
    OverWorkshop();
    HWND w = OpenSave();
    Type(w, "NEVER");
    SetFileFaultHook([](FileStep step, const std::string&) { return step == FileStep::Write; });
    Press(w, ID_SLOT_OK);
    SetFileFaultHook({});
    EXPECT_TRUE(IsWindow(w));
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, w);
    // The message names the folder that could not take the save.
    EXPECT_EQ(harness.boxes[0].text, "The game could not be saved.\nCannot write in " + saveFolder);
    EXPECT_TRUE(ListTitles().empty());
    EXPECT_TRUE(TemporaryFiles().empty());
}

// A new title whose free slot another game takes while this one writes its save (the other
// game's file comes in between the list and the rename): the save goes into the next free slot,
// and with none left the slots-full message shows; the other game's save stays.
TEST_F(SaveWindows, ANewTitleWhoseSlotIsTakenMeanwhileGoesToTheNextFreeSlotOrFindsThemFull) {
    const struct {
        int listed;  // saves in the list when the window opens
        std::vector<std::string> titles;
        bool full;
    } cases[] = {
        {2, {"S0", "S1", "OTHER", "NEW"}, false},
        {MAX_SAVE_SLOTS - 1, {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "OTHER"}, true},
    };
    OverWorkshop();
    SaveWorkshop(0, "OTHER");
    const std::vector<uint8_t> other = ReadBytes(SlotFile(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        std::filesystem::remove_all(saveFolder);
        std::filesystem::create_directory(saveFolder);
        MakeSaves(c.listed);
        HWND w = OpenSave();
        Type(w, "NEW");
        bool taken = false;
        SetFileFaultHook([&](FileStep step, const std::string&) {
            if (step == FileStep::Write && !taken) {
                taken = true;
                WriteBytes(SlotFile(c.listed), other);
            }
            return false;
        });
        shownPlace = RECT{};
        if (c.full) AnswerNextDialog(IDOK);
        Press(w, ID_SLOT_OK);
        SetFileFaultHook({});
        EXPECT_TRUE(taken);
        EXPECT_TRUE(harness.boxes.empty()) << harness.boxes[0].text;
        EXPECT_EQ(IsWindow(w), c.full);
        EXPECT_EQ(shownPlace.right - shownPlace.left, c.full ? 218 : 0);  // the slots-full message
        EXPECT_EQ(ListTitles(), c.titles);
        EXPECT_EQ(ReadBytes(SlotFile(c.listed)), other);
        EXPECT_TRUE(TemporaryFiles().empty());
        if (IsWindow(w)) DestroyWindow(w);
    }
}

// The settings file gone while the game runs: the save window says why its list is empty, and a
// save says why it cannot be made; the load window says why a chosen save cannot be loaded, and
// stays over the screen it came from. Each box names the file and the reason.
TEST_F(SaveWindows, WithTheSettingsFileGoneEachWindowSaysWhy) {
    OverWorkshop();
    MakeSaves(1);
    const std::string file = root / "zandrel.ini";
    const std::string reason = "Cannot read the settings file " + file + ": No such file or directory";
    std::filesystem::rename(file, root / "zandrel.kept");
    HWND w = OpenSave();
    EXPECT_EQ(SendMessage(List(w), LB_GETCOUNT, 0, 0), 0);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, w);
    EXPECT_EQ(harness.boxes[0].text, "The saved games cannot be listed.\n" + reason);
    Type(w, "NEVER");
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));
    ASSERT_EQ(harness.boxes.size(), 2u);
    EXPECT_EQ(harness.boxes[1].owner, w);
    EXPECT_EQ(harness.boxes[1].text, "The game could not be saved.\n" + reason);
    EXPECT_EQ(harness.boxes[1].caption, "ERROR");
    DestroyWindow(w);

    // Gone after the save window listed the saves: a deletion cannot find the slot, and the list
    // read again says why it is empty.
    std::filesystem::rename(root / "zandrel.kept", file);
    harness.boxes.clear();
    w = OpenSave();
    ASSERT_EQ(SendMessage(List(w), LB_GETCOUNT, 0, 0), 1);
    SendMessage(List(w), LB_SETCURSEL, 0, 0);
    std::filesystem::rename(file, root / "zandrel.kept");
    AnswerNextDialog(IDC_CONFIRM_YES);
    SendMessage(List(w), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(SendMessage(List(w), LB_GETCOUNT, 0, 0), 0);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, w);
    EXPECT_EQ(harness.boxes[0].text, "The saved games cannot be listed.\n" + reason);
    EXPECT_TRUE(std::filesystem::exists(SlotFile(0)));
    DestroyWindow(w);

    // Gone after the load window listed the saves.
    std::filesystem::rename(root / "zandrel.kept", file);
    harness.boxes.clear();
    CreateLoadWnd(GetProgramInstance(), screen);
    w = FindWindow("LoadWnd", nullptr);
    ASSERT_NE(w, nullptr);
    harness.RunUntilIdle();
    SendMessage(List(w), LB_SETCURSEL, 0, 0);
    std::filesystem::remove(file);
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(IsWindow(screen));
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].owner, w);
    EXPECT_EQ(harness.boxes[0].text, "The saved game cannot be loaded.\n" + reason);
    DestroyWindow(w);
}

// A removed save folder is made again by the save; a file in its place is refused with the
// message that names the folder, and stays as it was.
TEST_F(SaveWindows, ASaveIntoARemovedFolderMakesItAndAFileInItsPlaceIsRefused) {
    OverWorkshop();
    std::filesystem::remove_all(saveFolder);
    HWND w = OpenSave();
    Type(w, "MADE AGAIN");
    Press(w, ID_SLOT_OK);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"MADE AGAIN"});

    std::filesystem::remove_all(saveFolder);
    WriteBytes(saveFolder, {'n', 'o', 't', 'e'});
    w = OpenSave();
    Type(w, "REFUSED");
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text, "The game could not be saved.\nCannot write in " + saveFolder);
    EXPECT_EQ(ReadBytes(saveFolder), (std::vector<uint8_t>{'n', 'o', 't', 'e'}));
    DestroyWindow(w);
}

TEST_F(SaveWindows, EscapeAndCtrlBreakCloseReturnSavesWhileTheWindowHasTheFocus) {
    OverWorkshop();
    for (uint32_t key : {VK_ESCAPE, VK_CANCEL}) {
        HWND w = OpenSave();
        SetFocus(w);
        harness.Key(key);
        harness.RunUntilIdle();
        EXPECT_FALSE(IsWindow(w)) << key;
    }
    HWND w = OpenSave();
    Type(w, "BY RETURN");
    SetFocus(w);
    harness.Key(VK_RETURN);
    harness.RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"BY RETURN"});
    // The close command does not close it.
    w = OpenSave();
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(w));
    DestroyWindow(w);
}

// ---- The load window -----------------------------------------------------------------------

TEST_F(SaveWindows, LoadWithoutAChoiceDoesNothingAndWithOneReplacesTheScreen) {
    StartQuest();
    MakeSaves(1);
    SaveQuest(1, "QUEST");
    HWND menu = OpenScreen(SCREEN_MAIN_MENU);
    SetCurrentPalette(GetShellSlots().mainPalette);
    CreateLoadWnd(GetProgramInstance(), menu);
    HWND w = FindWindow("LoadWnd", nullptr);
    ASSERT_NE(w, nullptr);
    harness.RunUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(menu));
    EXPECT_EQ(GetLayoutFrame().right, 639);
    EXPECT_EQ(SendMessage(GetDlgItem(w, ID_SLOT_LIST), LB_GETCOUNT, 0, 0), 2);
    Press(w, ID_SLOT_OK);
    EXPECT_TRUE(IsWindow(w));

    // The quest save chosen: the load window and the menu go, the quest comes.
    RECT list{};
    GetWindowRect(GetDlgItem(w, ID_SLOT_LIST), &list);
    harness.Click(list.left + 50, list.top + 28 + 10);
    harness.RunUntilIdle();
    Press(w, ID_SLOT_OK);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(IsWindow(GetQuestFrame()));
    EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
    EXPECT_EQ(GetQuestStartMode(), QUEST_START_SAVED);
    EXPECT_EQ(GetLayoutFrame().right, 640);  // put back before the load
}

TEST_F(SaveWindows, TheChosenTitleIsShownAboveTheListUntilTheNextRepaint) {
    MakeSaves(2);
    HWND menu = OpenScreen(SCREEN_MAIN_MENU);
    SetCurrentPalette(GetShellSlots().mainPalette);
    CreateLoadWnd(GetProgramInstance(), menu);
    HWND w = FindWindow("LoadWnd", nullptr);
    harness.RunUntilIdle();
    RECT r{};
    GetWindowRect(w, &r);
    auto redPixels = [&] {
        int red = 0;
        for (int y = r.top + 88; y < r.top + 118; ++y) {
            for (int x = r.left + 28; x < r.left + 228; ++x) {
                const COLORREF c = harness.Pixel(x, y);
                red += GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
            }
        }
        return red;
    };
    EXPECT_EQ(redPixels(), 0);
    RECT list{};
    GetWindowRect(GetDlgItem(w, ID_SLOT_LIST), &list);
    harness.Click(list.left + 50, list.top + 10);
    harness.RunUntilIdle();
    EXPECT_GT(redPixels(), 20);
    InvalidateRect(w, nullptr, false);
    UpdateWindow(w);
    EXPECT_EQ(redPixels(), 0);
    SetFocus(w);
    harness.Key(VK_ESCAPE);
    harness.RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(IsWindow(menu));
    EXPECT_TRUE(IsWindowEnabled(menu));
}

// ---- Damaged slots -------------------------------------------------------------------------

// What is at a path, for comparing before and after: its kind, a link's target, a file's bytes.
std::string Describe(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    switch (status.type()) {
        case fs::file_type::symlink:
            return "link to " + fs::read_symlink(path, ec).string();
        case fs::file_type::directory:
            return "folder";
        case fs::file_type::fifo:
            return "pipe";
        case fs::file_type::regular: {
            if (fs::file_size(path) > MAX_SAVE_FILE_SIZE)
                return "file of " + std::to_string(fs::file_size(path));
            const std::vector<uint8_t> bytes = ReadBytes(path);
            return "file " + std::string(bytes.begin(), bytes.end());
        }
        default:
            return "nothing";
    }
}

std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char row[64] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        rows.emplace_back(row);
    }
    return rows;
}

// Slot 0 holds something that is not a readable save, slots 1 and 2 good saves. Both windows
// list slot 0 as damaged and the saves after it; a new title goes to slot 3 and slot 0 is kept as
// it was; choosing slot 0 to load is refused in words, the screen staying, and the save after it
// loads. None of it waits on a pipe or a device.
TEST_F(SaveWindows, ADamagedSlotIsListedAsDamagedAndTheSavesAfterItStillShowAndLoad) {
    namespace fs = std::filesystem;
    StartQuest();
    SaveQuest(0, "QUEST");
    const std::vector<uint8_t> quest = ReadBytes(SlotFile(0));
    const std::string slot0 = SlotFile(0);
    struct Kind {
        const char* what;
        std::function<void()> make;
        bool unreadable = false;  // a save that cannot be opened (mode 000 for a normal user)
    };
    const Kind kinds[] = {
        {"empty file", [&] { WriteBytes(slot0, {}); }},
        {"folder", [&] { fs::create_directory(slot0); }},
        {"dangling link", [&] { fs::create_symlink(saveFolder + "/nowhere", slot0); }},
        {"looping link", [&] { fs::create_symlink("zd0.sav", slot0); }},
        {"foreign file", [&] { WriteBytes(slot0, std::vector<uint8_t>(100, 'x')); }},
        {"short header",
         [&] { WriteBytes(slot0, std::vector<uint8_t>(quest.begin(), quest.begin() + 130)); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo(slot0.c_str(), 0600), 0); }},
        {"link to a device", [&] { fs::create_symlink("/dev/zero", slot0); }},
        {"larger than any save",
         [&] {
             WriteBytes(slot0, quest);
             fs::resize_file(slot0, MAX_SAVE_FILE_SIZE + 1);
         }},
        {"unreadable quest save",
         [&] {
             WriteBytes(slot0, quest);
             fs::permissions(slot0, fs::perms::none);
         },
         true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        fs::remove_all(saveFolder);
        fs::create_directories(saveFolder);
        OverWorkshop();
        SaveWorkshop(1, "ONE", 1);
        SaveQuest(2, "TWO");
        SetScreenMode(SCREEN_WORKSHOP);
        kind.make();
        if (kind.unreadable) {
            // Tests run as root, who reads any file: the file layer refuses it as it would refuse
            // a normal user.
            SetFileFaultHook([](FileStep step, const std::string& path) {
                return step == FileStep::Open && path.ends_with("/zd0.sav");
            });
        }
        const std::string before = Describe(slot0);
        char title[SAVE_TITLE_SIZE] = {};
        EXPECT_EQ(ReadSaveSlotContent(0, title), SlotContent::Damaged);
        EXPECT_STREQ(title, DAMAGED_SLOT_TITLE);

        HWND w = OpenSave();
        EXPECT_EQ(Rows(List(w)), (std::vector<std::string>{"(damaged)", "ONE", "TWO"}));
        Type(w, "NEW");
        Press(w, ID_SLOT_OK);
        EXPECT_FALSE(IsWindow(w));
        EXPECT_TRUE(harness.boxes.empty());
        EXPECT_EQ(ReadSaveSlotTitle(3, title), 3);
        EXPECT_EQ(Describe(slot0), before);

        CreateLoadWnd(GetProgramInstance(), screen);
        harness.RunUntilIdle();
        w = FindWindow("LoadWnd", nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Rows(GetDlgItem(w, ID_SLOT_LIST)),
                  (std::vector<std::string>{"(damaged)", "ONE", "TWO", "NEW"}));
        SendMessage(GetDlgItem(w, ID_SLOT_LIST), LB_SETCURSEL, 0, 0);
        Press(w, ID_SLOT_OK);
        EXPECT_FALSE(IsWindow(w));
        EXPECT_TRUE(IsWindow(screen));
        EXPECT_TRUE(IsWindowEnabled(screen));
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_NE(harness.boxes[0].text.find("cannot be loaded"), std::string::npos);
        harness.boxes.clear();

        CreateLoadWnd(GetProgramInstance(), screen);
        harness.RunUntilIdle();
        w = FindWindow("LoadWnd", nullptr);
        SendMessage(GetDlgItem(w, ID_SLOT_LIST), LB_SETCURSEL, 2, 0);
        Press(w, ID_SLOT_OK);
        EXPECT_FALSE(IsWindow(screen));
        EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
        EXPECT_TRUE(harness.boxes.empty());
        DestroyWindow(GetQuestFrame());
        SetFileFaultHook({});
        EXPECT_EQ(Describe(slot0), before);
        if (kind.unreadable) fs::permissions(slot0, fs::perms::owner_read | fs::perms::owner_write);
    }
}

}  // namespace

namespace {

// How the window and its questions look over the workshop: the saved title inside its box, the
// question clear of it and of the buttons (tolerance for the text's smoothing).
TEST_F(SaveWindows, TheWindowAndItsQuestionsLookAsTheyShould) {
    OverWorkshop();
    MakeSaves(2);
    HWND w = OpenSave();
    std::string diff = testing_support::CompareScreenWithGolden(harness, "save_window", 24, 0.01);
    EXPECT_TRUE(diff.empty()) << diff;
    Type(w, "S1");
    harness.Script({[this] {
        const std::string d = testing_support::CompareScreenWithGolden(harness, "save_replace", 24, 0.01);
        EXPECT_TRUE(d.empty()) << d;
        const POINT p = CentreOf(GetDlgItem(FindWindow(DIALOG_CLASS, nullptr), IDC_CONFIRM_NO));
        harness.Click(p.x, p.y);
    }});
    Press(w, ID_SLOT_OK);
    SendMessage(List(w), LB_SETCURSEL, 0, 0);
    harness.Script({[this] {
        const std::string d = testing_support::CompareScreenWithGolden(harness, "save_delete", 24, 0.01);
        EXPECT_TRUE(d.empty()) << d;
        const POINT p = CentreOf(GetDlgItem(FindWindow(DIALOG_CLASS, nullptr), IDC_CONFIRM_NO));
        harness.Click(p.x, p.y);
    }});
    SendMessage(List(w), WM_KEYDOWN, VK_DELETE, 0);
    DestroyWindow(w);
}

}  // namespace
