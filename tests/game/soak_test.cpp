// The whole program played again and again by a scripted player with a seeded random policy,
// headless under the virtual clock: the robot choice, the workshop built by clicks, drags and
// the auto-place code, saves and loads in every slot. At every return to the robot choice the
// tracked heap and the 3D library hold what they held the first time. A failure names the seed
// and the step; the same seed and game count replay it exactly.
//
//   VELKOR_SOAK_SEED=n     the seed (default 1)
//   VELKOR_SOAK_GAMES=n    games to play (default: a short run for CI)
//   VELKOR_SOAK_MINUTES=n  stop after n minutes of wall time instead (a long run by hand)
//   VELKOR_SOAK_TRACE=1    every step on the output
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "gfx3d/gfx_objects.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "quest/floor_file.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "quest_program.h"
#include "screens/save_slots.h"
#include "screens/save_window.h"
#include "screens/slot_window.h"
#include "shell/application.h"
#include "shell/dialog_templates.h"
#include "shell/shell_state.h"
#include "shell/tracked_heap.h"
#include "support/file_bytes.h"
#include "support/platform_harness.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "workshop/assembly_fitting.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_frame.h"

using namespace plat;
using testing_support::PlatformHarness;
using testing_support::ReadBytes;
using testing_support::TempFolder;

namespace {

constexpr POINT GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
constexpr POINT ROBOT_ZONES[3] = {
    {20 + 1 + 170, 46 + 1 + 70}, {20 + 1 + 170, 46 + 1 + 160}, {20 + 1 + 170, 46 + 1 + 260}};

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Where the run is, kept ready for a crash: the handler only writes it out.
char whereText[160] = "the soak had not started";
void SayWhere(int) {
    const ssize_t n = write(2, whereText, std::strlen(whereText));
    (void)n;
}
void OnFatalSignal(int sig) {
    SayWhere(sig);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Far more than any game takes: a game that goes on is stuck on a screen the player cannot leave.
constexpr uint64_t MAX_GAME_STEPS = 20000;
// Keys pressed at a movie screen before it counts as one that takes none.
constexpr int MOVIE_KEYS = 20;

struct SoakFigures {
    uint64_t games = 0, steps = 0, saves = 0, loads = 0, refusedLoads = 0, autoPlaced = 0, drags = 0;
    uint64_t completedRobots = 0, faultedSaves = 0, faultsInjected = 0, floorsEntered = 0;
    int32_t highestFloor = 0;
};

// The player. Each time the program's loop would wait, Idle either lets time pass (a wait in
// progress) or takes the next step of the policy on whatever screen is up.
class SoakPlayer {
  public:
    SoakPlayer(PlatformHarness& harness, const TempFolder& root, uint64_t seed, uint64_t games,
               uint64_t wallMinutes, bool faults)
        : h_(harness), root_(root), seed_(seed), rng_(seed), games_(games), faults_(faults) {
        if (wallMinutes) wallEnd_ = std::chrono::steady_clock::now() + std::chrono::minutes(wallMinutes);
    }

    void Idle() {
        if (waitLeftMs_ > 0) {
            const uint32_t step = std::min<uint32_t>(waitLeftMs_, 10);
            waitLeftMs_ -= step;
            h_.Advance(step);
            return;
        }
        if (finished_) {
            if (++idleAfterFinish_ == 1000) {
                ADD_FAILURE() << "the program did not quit";
                PostQuitMessage(0);
            }
            h_.Advance(10);
            return;
        }
        ++figures.steps;
        std::snprintf(whereText, sizeof whereText,
                      "\nsoak: seed %llu, game %llu, step %llu: replay with VELKOR_SOAK_SEED=%llu "
                      "VELKOR_SOAK_GAMES=%llu\n",
                      static_cast<unsigned long long>(seed_), static_cast<unsigned long long>(figures.games),
                      static_cast<unsigned long long>(figures.steps), static_cast<unsigned long long>(seed_),
                      static_cast<unsigned long long>(figures.games + 1));
        if (++gameSteps_ > MAX_GAME_STEPS) {
            ADD_FAILURE() << "a game went on for " << MAX_GAME_STEPS << " steps: the player is stuck";
        } else {
            Act();
        }
        if (::testing::Test::HasFailure()) {
            std::string recent;
            for (const std::string& n : recent_)
                recent += "\n  " + n;
            ADD_FAILURE() << whereText << "the last steps:" << recent;
            Finish();
        }
    }

    SoakFigures figures;

  private:
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
    bool Chance(uint32_t percent) { return Pick(100) < percent; }
    void Wait(uint32_t ms) { waitLeftMs_ = ms; }
    // What the player did, for the failure message.
    void Note(const std::string& what) {
        recent_.push_back(std::to_string(figures.steps) + ": " + what);
        if (trace_) std::printf("%s\n", recent_.back().c_str());
        if (recent_.size() > 12) recent_.erase(recent_.begin());
    }
    void Press(POINT p) {
        Note("click " + std::to_string(p.x) + "," + std::to_string(p.y));
        h_.Click(p.x, p.y);
    }
    void PressButton(HWND window, int32_t id) {
        Note("button " + std::to_string(id));
        Press(CentreOf(GetDlgItem(window, id)));
    }

    void Finish() {
        finished_ = true;
        HWND screen = GetAssWnd() ? GetAssWnd() : FindWindow("GbbWnd", nullptr);
        if (!screen) screen = IsWindow(GetQuestFrame()) ? GetQuestFrame() : FindWindow("MainDlg", nullptr);
        if (!screen) screen = FindWindow("GameWnd", nullptr);
        if (screen) {
            QuitProgram(screen);
        } else {
            PostQuitMessage(0);
        }
    }

    std::string SlotFile(int slot) const {
        return root_ / ("data/SAVELOAD/zd" + std::to_string(slot) + ".sav");
    }

    void Act() {
        if (HWND dialog = FindWindow(DIALOG_CLASS, nullptr)) return AnswerDialog(dialog);
        if (HWND save = FindWindow("SaveWnd", nullptr)) return OnSaveWindow(save);
        if (HWND load = FindWindow("LoadWnd", nullptr)) return OnLoadWindow(load);
        if (GetAssWnd()) return OnWorkshop();
        if (FindWindow("GbbWnd", nullptr)) return OnRobotChoice();
        if (HWND choice = FindWindow("GameWnd", nullptr)) return OnLevelChoice(choice);
        if (IsWindow(GetQuestFrame())) return OnQuest();
        if (HWND menu = FindWindow("MainDlg", nullptr)) return OnMainMenu(menu);
        if (HWND intro = FindWindow("IntroWnd", nullptr)) {
            if (++movieKeys_ <= MOVIE_KEYS) {
                Note("key past the robot's movie");
                h_.Key(VK_ESCAPE);
                Wait(100);
                return;
            }
            // A movie screen that takes no key is the stand-in of a build without the movies:
            // the player goes on where the movie leads, to the level choice.
            Note("the robot's movie stays: on to the level choice");
            DestroyWindow(intro);
            CreateGameWnd(GetProgramInstance(), GetMainWindow());
            Wait(10);
            return;
        }
        ADD_FAILURE() << "no screen the player knows is up";
    }

    void AnswerDialog(HWND dialog) {
        HWND yes = GetDlgItem(dialog, IDC_CONFIRM_YES);
        HWND no = GetDlgItem(dialog, IDC_CONFIRM_NO);
        HWND ok = GetDlgItem(dialog, IDOK);
        HWND button = yes && no ? (Chance(80) ? yes : no) : ok ? ok : yes;
        if (button) {
            Press(CentreOf(button));
        } else {
            h_.Key(VK_ESCAPE);
        }
        Wait(10);
    }

    // Every arrival: the game before it left nothing behind.
    void OnRobotChoice() {
        if (!atChoice_) {
            atChoice_ = true;
            const int64_t bytes = TrackedOutstandingBytes();
            const size_t objects = GfxState().objects.size();
            // The first arrival comes from start-up, which leaves the animation archive open
            // for the workshop, whose end closes it: the measure is taken after one game.
            if (figures.games <= 1) {
                choiceBytes_ = bytes;
                choiceObjects_ = objects;
            } else {
                EXPECT_EQ(bytes, choiceBytes_) << "tracked bytes at the robot choice";
                EXPECT_EQ(objects, choiceObjects_) << "3D library objects at the robot choice";
            }
            if (figures.games >= games_ || (wallEnd_ && std::chrono::steady_clock::now() >= *wallEnd_)) {
                Finish();
                return;
            }
            ++figures.games;
            completed_ = false;
            movieKeys_ = 0;
            gameSteps_ = 0;
            robot_ = Pick(3);
            Wait(Pick(400));
            return;
        }
        if (!robotPressed_) {
            robotPressed_ = true;
            Press(ROBOT_ZONES[robot_]);
            Wait(10 + Pick(300));
            return;
        }
        robotPressed_ = false;
        Press(GBB_OK);
        Wait(10);
    }

    void OnLevelChoice(HWND) {
        atChoice_ = false;
        Note("start on the level choice");
        Press(POINT{155 + 96 + 70, 43 + 316 + 15});
        Wait(100);
    }

    // The quest: the start movie skipped, then walking, turning, the action key, the menu
    // strip's save and load, and now and then a battery run down to reach the game over.
    void OnQuest() {
        atChoice_ = false;
        if (questKey_) {
            h_.KeyUp(questKey_);
            questKey_ = 0;
            Wait(10 + Pick(100));
            return;
        }
        HWND frame = GetQuestFrame();
        if (cockpit.gameOver) {
            Note("game over: OK");
            Press(POINT{290 + 37, 260 + 16});
            Wait(100);
            return;
        }
        if (cockpit.movieDevice != 0) {
            Note("key past the start movie");
            h_.Key(VK_ESCAPE);
            Wait(100);
            return;
        }
        if (floorHeader.floorNumber > figures.highestFloor) figures.highestFloor = floorHeader.floorNumber;
        if (frame != lastCockpit_) {
            lastCockpit_ = frame;
            ++figures.floorsEntered;
        }
        const uint32_t roll = Pick(100);
        if (roll < 60) {
            static constexpr uint32_t KEYS[] = {VK_UP, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE};
            questKey_ = KEYS[Pick(6)];
            Note("hold key " + std::to_string(questKey_));
            h_.KeyDown(questKey_);
            Wait(20 + Pick(1500));
            return;
        }
        if (roll < 70 && cockpit.menuShown) {
            PressButton(frame, Chance(60) ? ID_MENU_SAVE : ID_MENU_LOAD);
            Wait(10);
            return;
        }
        if (roll < 80) {
            Note("menu strip");
            h_.MouseMove(300, 5);
            Wait(50);
            return;
        }
        if (roll < 82) {
            Note("battery run down");
            robotRecord.battery = 2;
            questKey_ = VK_LEFT;
            h_.KeyDown(questKey_);
            Wait(3000);
            return;
        }
        Wait(100 + Pick(2000));
        Note("wait " + std::to_string(waitLeftMs_));
    }

    // The main menu comes back at the end of a quest: the game before it left nothing behind.
    // Until the menu's own screen is in this build, its new game is the robot choice.
    void OnMainMenu(HWND menu) {
        if (!atMenu_) {
            atMenu_ = true;
            const int64_t bytes = TrackedOutstandingBytes();
            const size_t objects = GfxState().objects.size();
            if (++menuArrivals_ <= 1) {
                menuBytes_ = bytes;
                menuObjects_ = objects;
            } else {
                EXPECT_EQ(bytes, menuBytes_) << "tracked bytes at the main menu";
                EXPECT_EQ(objects, menuObjects_) << "3D library objects at the main menu";
            }
            Wait(10 + Pick(300));
            return;
        }
        atMenu_ = false;
        Note("new game from the main menu");
        DestroyWindow(menu);
        CreateGbbWnd(GetProgramInstance(), GetMainWindow());
        Wait(10);
    }

    void OnWorkshop() {
        atChoice_ = false;
        HWND ass = GetAssWnd();
        if (GetCurrentStage() < 0 && !completed_) {
            completed_ = true;
            ++figures.completedRobots;
        }
        if (dragLeft_ > 0) return DragOn();
        if (completed_ && Chance(40)) {
            // The robot is whole: on to the quest.
            PressButton(ass, ID_ASS_MODE);
            Wait(10);
            return;
        }
        const uint32_t roll = Pick(100);
        if (roll < 22) return StartDrag();
        if (roll < 42) return ClickSomewhere(ass);
        if (roll < 52) {
            ++figures.autoPlaced;
            Note("auto-place");
            PlaceNextPart(1, 0);
            Wait(10 + Pick(200));
            return;
        }
        if (roll < 62) {
            PressButton(ass, ID_ASS_SAVE);
            Wait(10);
            return;
        }
        if (roll < 70) {
            PressButton(ass, ID_ASS_LOAD);
            Wait(10);
            return;
        }
        if (roll < 73) {
            PressButton(ass, ID_ASS_NEXT);
            Wait(10);
            return;
        }
        // The player thinks: the clock runs, sounds end, the completion dance goes on.
        Wait(roll < 97 ? 100 + Pick(3000) : 20000 + Pick(100000));
        Note("wait " + std::to_string(waitLeftMs_));
    }

    // A click anywhere on the workshop but its quit button (the whole game ends there).
    void ClickSomewhere(HWND ass) {
        RECT quit{};
        GetWindowRect(GetDlgItem(ass, ID_ASS_QUIT), &quit);
        RECT r{};
        GetWindowRect(ass, &r);
        POINT p{};
        do {
            p = POINT{r.left + static_cast<int32_t>(Pick(static_cast<uint32_t>(r.right - r.left))),
                      r.top + static_cast<int32_t>(Pick(static_cast<uint32_t>(r.bottom - r.top)))};
        } while (Inside(quit, p));
        Press(p);
        Wait(10 + Pick(100));
    }

    void StartDrag() {
        HWND view = GetAssemblyWindow();
        RECT r{};
        if (!view || !GetWindowRect(view, &r) || r.right <= r.left || r.bottom <= r.top) return Wait(10);
        ++figures.drags;
        dragAt_ = POINT{r.left + static_cast<int32_t>(Pick(static_cast<uint32_t>(r.right - r.left))),
                        r.top + static_cast<int32_t>(Pick(static_cast<uint32_t>(r.bottom - r.top)))};
        dragButton_ = Chance(80) ? MouseButton::Left : MouseButton::Right;
        dragLeft_ = 2 + Pick(12);
        Note("drag from " + std::to_string(dragAt_.x) + "," + std::to_string(dragAt_.y));
        h_.MouseMove(dragAt_.x, dragAt_.y);
        h_.MouseDown(dragAt_.x, dragAt_.y, dragButton_);
        Wait(10);
    }

    void DragOn() {
        if (--dragLeft_ == 0) {
            h_.MouseUp(dragAt_.x, dragAt_.y, dragButton_);
            Wait(10 + Pick(200));
            return;
        }
        dragAt_.x += static_cast<int32_t>(Pick(41)) - 20;
        dragAt_.y += static_cast<int32_t>(Pick(41)) - 20;
        h_.MouseMove(dragAt_.x, dragAt_.y);
        Wait(20);
    }

    void OnSaveWindow(HWND save) {
        atChoice_ = false;
        if (Chance(8)) {
            PressButton(save, ID_SLOT_CANCEL);
            Wait(10);
            return;
        }
        // A title of its own for a new slot now and then, else one of the saves shown (which
        // overwrites it after the confirmation) or the field as it came.
        HWND list = GetDlgItem(save, ID_SLOT_LIST);
        const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
        std::string title;
        if (rows > 0 && Chance(60)) {
            char row[SAVE_TITLE_SIZE * 2] = {};
            SendMessage(list, LB_GETTEXT, Pick(static_cast<uint32_t>(rows)), reinterpret_cast<LPARAM>(row));
            title = row;
        } else {
            title = "SOAK " + std::to_string(figures.games) + "." + std::to_string(figures.steps);
        }
        SetWindowText(GetDlgItem(save, ID_SAVE_TITLE), title.c_str());
        Note("save titled " + title);
        int32_t slot = rows;
        for (int32_t row = 0; row < rows; ++row) {
            char rowTitle[SAVE_TITLE_SIZE * 2] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(rowTitle));
            if (_stricmp(rowTitle, title.c_str()) == 0) {
                slot = row;
                break;
            }
        }
        if (faults_ && slot < MAX_SAVE_SLOTS) FailEveryStepOfASave(static_cast<int16_t>(slot), title);
        ++figures.saves;
        PressButton(save, ID_SLOT_OK);
        Wait(10);
    }

    void OnLoadWindow(HWND load) {
        atChoice_ = false;
        HWND list = GetDlgItem(load, ID_SLOT_LIST);
        const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
        if (rows == 0 || Chance(8)) {
            PressButton(load, ID_SLOT_CANCEL);
            Wait(10);
            return;
        }
        const uint32_t row = Pick(static_cast<uint32_t>(rows));
        Note("load row " + std::to_string(row));
        SendMessage(list, LB_SETCURSEL, row, 0);
        const size_t boxes = h_.boxes.size();
        PressButton(load, ID_SLOT_OK);
        h_.RunUntilIdle();
        if (h_.boxes.size() == boxes) {
            ++figures.loads;
        } else {
            ++figures.refusedLoads;
        }
        Wait(10);
    }

    // The save about to be made, first made with each file step of it failing in turn: every
    // time the slot's previous file stays byte for byte and readable, and no temporary file is
    // left. The step count is learnt from a save that fails at none.
    void FailEveryStepOfASave(int16_t slot, const std::string& title) {
        const std::string path = SlotFile(slot);
        const bool existed = std::filesystem::exists(path);
        const std::vector<uint8_t> before = existed ? ReadBytes(path) : std::vector<uint8_t>{};
        ++figures.faultedSaves;
        for (int failAt = 0;; ++failAt) {
            int seen = 0;
            SetFileFaultHook([&](FileStep step, const std::string&) {
                if (step == FileStep::Remove) return false;
                return seen++ == failAt;
            });
            char text[SAVE_TITLE_SIZE * 2] = {};
            std::snprintf(text, sizeof text, "%s", title.c_str());
            const int16_t result = WriteSaveSlot(slot, text);
            SetFileFaultHook(nullptr);
            if (seen <= failAt) {
                // No step failed: the save went through. Put the previous file back, so that
                // the player's own save below is the one that counts.
                EXPECT_EQ(result, slot);
                if (existed) {
                    testing_support::WriteBytes(path, before);
                } else {
                    std::filesystem::remove(path);
                }
                break;
            }
            ++figures.faultsInjected;
            EXPECT_EQ(result, -1) << "file step " << failAt << " failed";
            if (existed) {
                EXPECT_EQ(ReadBytes(path), before) << "file step " << failAt << " failed";
                char readTitle[SAVE_TITLE_SIZE] = {};
                EXPECT_EQ(ReadSaveSlotTitle(slot, readTitle), slot);
                ExpectLoadable(before);
            } else {
                EXPECT_FALSE(std::filesystem::exists(path)) << "file step " << failAt << " failed";
            }
            for (const auto& entry : std::filesystem::directory_iterator(root_ / "data/SAVELOAD"))
                EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " left after step " << failAt;
            if (::testing::Test::HasFailure()) return;
        }
    }

    // A workshop save whose every field passes the load's own checks.
    static void ExpectLoadable(const std::vector<uint8_t>& bytes) {
        SlotHeader header;
        if (bytes.size() != size_t{WORKSHOP_SAVE_SIZE}) {
            // A quest save: its header at 112; its floor is read back by the loads the player
            // makes.
            ASSERT_GT(bytes.size(), size_t{120 + SLOT_HEADER_SIZE});
            EXPECT_EQ(std::string(bytes.begin() + 112, bytes.begin() + 116), "SLHD");
            DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE>(bytes.data() + 120, SLOT_HEADER_SIZE),
                             header);
            EXPECT_EQ(header.kind, SAVE_KIND_QUEST);
            return;
        }
        DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE>(bytes.data() + 32, SLOT_HEADER_SIZE),
                         header);
        EXPECT_NE(header.kind, SAVE_KIND_QUEST);
        WorkshopState state;
        DecodeWorkshopState(
            std::span<const uint8_t, WORKSHOP_STATE_SIZE>(bytes.data() + 74, WORKSHOP_STATE_SIZE), state);
        EXPECT_EQ(CheckWorkshopState(state), nullptr);
    }

    PlatformHarness& h_;
    const TempFolder& root_;
    uint64_t seed_;
    std::mt19937_64 rng_;
    uint64_t games_;
    bool faults_;
    std::optional<std::chrono::steady_clock::time_point> wallEnd_;
    std::vector<std::string> recent_;
    bool trace_ = EnvNumber("VELKOR_SOAK_TRACE", 0) != 0;  // every step on the output
    uint32_t waitLeftMs_ = 0;
    bool finished_ = false;
    bool completed_ = false;
    bool atMenu_ = false;
    uint64_t menuArrivals_ = 0;
    int64_t menuBytes_ = 0;
    size_t menuObjects_ = 0;
    uint32_t questKey_ = 0;
    HWND lastCockpit_ = nullptr;
    int movieKeys_ = 0;
    int idleAfterFinish_ = 0;
    uint64_t gameSteps_ = 0;
    bool atChoice_ = false, robotPressed_ = false;
    uint32_t robot_ = 0;
    int64_t choiceBytes_ = 0;
    size_t choiceObjects_ = 0;
    uint32_t dragLeft_ = 0;
    POINT dragAt_{};
    MouseButton dragButton_ = MouseButton::Left;
};

// An installation of the sample data with a SAVELOAD folder of its own.
struct Soak : ::testing::Test {
    PlatformHarness harness;
    TempFolder root;
    std::string savedFolder = GetCurrentFolder();

    void SetUp() override {
        ResetWorkshopFrameState();
        testing_support::InstallSampleData(root);
        for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS})
            std::signal(sig, OnFatalSignal);
    }
    void TearDown() override {
        for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS})
            std::signal(sig, SIG_DFL);
        ResetAfterQuestRun(savedFolder);
        ResetWorkshopFrameState();
    }

    SoakFigures Play(uint64_t defaultGames, bool faults) {
        const uint64_t seed = EnvNumber("VELKOR_SOAK_SEED", 1);
        const uint64_t minutes = EnvNumber("VELKOR_SOAK_MINUTES", 0);
        const uint64_t games = EnvNumber("VELKOR_SOAK_GAMES", minutes ? UINT64_MAX : defaultGames);
        SoakPlayer player(harness, root, seed, games, minutes, faults);
        // From the logo screen straight to the robot choice; then the player.
        bool handedOver = false;
        harness.Script({[&] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            CreateGbbWnd(GetProgramInstance(), GetMainWindow());
            handedOver = true;
            SetIdleHook([&] { player.Idle(); });
        }});
        EXPECT_TRUE(SetCurrentFolder(root.Path().c_str()));
        const uint64_t startMicros = ClockMicros();
        EXPECT_EQ(WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL), 0);
        EXPECT_TRUE(handedOver);
        for (const auto& box : harness.boxes)
            EXPECT_EQ(box.text.find("Memory not freed"), std::string::npos) << box.text;
        const SoakFigures& f = player.figures;
        std::printf(
            "soak: seed %llu: %llu games, %llu steps, %llu robots completed, %llu saves, %llu loads "
            "(%llu refused), %llu auto-placed parts, %llu drags, %llu floors entered (highest %d), %.2f "
            "virtual hours",
            static_cast<unsigned long long>(EnvNumber("VELKOR_SOAK_SEED", 1)),
            static_cast<unsigned long long>(f.games), static_cast<unsigned long long>(f.steps),
            static_cast<unsigned long long>(f.completedRobots), static_cast<unsigned long long>(f.saves),
            static_cast<unsigned long long>(f.loads), static_cast<unsigned long long>(f.refusedLoads),
            static_cast<unsigned long long>(f.autoPlaced), static_cast<unsigned long long>(f.drags),
            static_cast<unsigned long long>(f.floorsEntered), f.highestFloor,
            static_cast<double>(ClockMicros() - startMicros) / 3.6e9);
        if (faults) {
            std::printf(", %llu saves each failed at all their %llu file steps in turn",
                        static_cast<unsigned long long>(f.faultedSaves),
                        static_cast<unsigned long long>(f.faultsInjected));
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("; peak resident size %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
        return f;
    }
};

TEST_F(Soak, PlaysTheWholeGameAgainAndAgainAndLeavesNothingBehind) {
    const SoakFigures f = Play(60, false);
    EXPECT_GT(f.games, 0u);
}

TEST_F(Soak, EverySaveSurvivesAFailureAtEachOfItsFileSteps) {
    const SoakFigures f = Play(25, true);
    EXPECT_GT(f.faultsInjected, 0u);
}

}  // namespace
