#include "soak_player.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>

#include "gfx3d/gfx_objects.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/system/files.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "screens/help_window.h"
#include "screens/main_menu.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "screens/save_slots.h"
#include "screens/save_window.h"
#include "screens/slot_window.h"
#include "shell/animation_archive.h"
#include "shell/application.h"
#include "shell/dialog_templates.h"
#include "shell/tracked_heap.h"
#include "support/file_bytes.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_window.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_frame.h"

using namespace plat;
using testing_support::ReadBytes;

namespace soak {

namespace {

constexpr POINT GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
constexpr POINT ROBOT_ZONES[3] = {
    {20 + 1 + 170, 46 + 1 + 70}, {20 + 1 + 170, 46 + 1 + 160}, {20 + 1 + 170, 46 + 1 + 260}};
// A point of each level's zone that lies in no other (the zones overlap), and Start.
constexpr POINT LEVEL_ZONES[3] = {
    {155 + 1 + 172, 43 + 1 + 40}, {155 + 1 + 175, 43 + 1 + 120}, {155 + 1 + 192, 43 + 1 + 250}};
constexpr POINT LEVEL_START = {155 + 96 + 70, 43 + 316 + 15};

// Far more than any game takes: a game that goes on is stuck on a screen the player cannot leave.
constexpr uint64_t MAX_GAME_STEPS = 30000;

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Where the run is, kept ready for a crash: the signal handler only writes it out.
char whereText[200] = "the soak had not started";

// A save whose every field passes the load's own checks.
void ExpectLoadable(const std::vector<uint8_t>& bytes) {
    SlotHeader header;
    if (bytes.size() != size_t{WORKSHOP_SAVE_SIZE}) {
        // A quest save: its header at 112; its floor is read back by the loads the player makes.
        ASSERT_GT(bytes.size(), size_t{120 + SLOT_HEADER_SIZE});
        EXPECT_EQ(std::string(bytes.begin() + 112, bytes.begin() + 116), "SLHD");
        DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE>(bytes.data() + 120, SLOT_HEADER_SIZE),
                         header);
        EXPECT_EQ(header.kind, SAVE_KIND_QUEST);
        return;
    }
    DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE>(bytes.data() + 32, SLOT_HEADER_SIZE), header);
    EXPECT_NE(header.kind, SAVE_KIND_QUEST);
    WorkshopState state;
    DecodeWorkshopState(std::span<const uint8_t, WORKSHOP_STATE_SIZE>(bytes.data() + 74, WORKSHOP_STATE_SIZE),
                        state);
    EXPECT_EQ(CheckWorkshopState(state), nullptr);
}

}  // namespace

void SetWhere(uint64_t seed, uint64_t game, uint64_t step) {
    std::snprintf(whereText, sizeof whereText,
                  "\nsoak: seed %llu, game %llu, step %llu: replay with VELKOR_SOAK_SEED=%llu "
                  "VELKOR_SOAK_GAMES=%llu\n",
                  static_cast<unsigned long long>(seed), static_cast<unsigned long long>(game),
                  static_cast<unsigned long long>(step), static_cast<unsigned long long>(seed),
                  static_cast<unsigned long long>(game + 1));
}

const char* Where() {
    return whereText;
}

void SayWhere() {
    const ssize_t n = write(2, whereText, std::strlen(whereText));
    (void)n;
}

void SayWhereAndDie(int sig) {
    SayWhere();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

Player::Player(testing_support::PlatformHarness& harness, const testing_support::TempFolder& root,
               uint64_t seed, uint64_t games, uint64_t wallMinutes, bool faults)
    : h_(harness),
      root_(root),
      seed_(seed),
      rng_(seed),
      games_(games),
      faults_(faults),
      trace_(EnvNumber("VELKOR_SOAK_TRACE", 0) != 0) {
    if (wallMinutes) wallEnd_ = std::chrono::steady_clock::now() + std::chrono::minutes(wallMinutes);
}

void Player::ProgramStarts() {
    ++figures.programRuns;
    Note("the program starts");
    endAsked_ = false;
    finished_ = false;
    idleAfterFinish_ = 0;
    waitLeftMs_ = 0;
    typing_.clear();
    atMenu_ = atChoice_ = robotPressed_ = false;
    questKey_ = 0;
    thumbHeld_ = false;
    dragLeft_ = 0;
    lastCockpit_ = nullptr;
    errand_ = Errand::None;
    gameSteps_ = 0;
    questSteps_ = 0;
}

void Player::Idle() {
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
    SetWhere(seed_, figures.games, figures.steps);
    if (!typing_.empty()) {
        h_.Key(typing_.front());
        typing_.pop_front();
        Wait(10);
        return;
    }
    CheckBoxes();
    if (!::testing::Test::HasFailure()) {
        if (++gameSteps_ > MAX_GAME_STEPS) {
            ADD_FAILURE() << "a game went on for " << MAX_GAME_STEPS << " steps: the player is stuck";
        } else {
            Act();
        }
    }
    if (::testing::Test::HasFailure()) {
        std::string recent;
        for (const std::string& n : recent_)
            recent += "\n  " + n;
        ADD_FAILURE() << Where() << "the last steps:" << recent;
        failed_ = true;
        Finish();
    }
}

// No message box comes up in a sound run: a missing or damaged file, a refused load, a failed
// save or the leak report at the end says something went wrong.
void Player::CheckBoxes() {
    for (; boxesSeen_ < h_.boxes.size(); ++boxesSeen_)
        ADD_FAILURE() << Where() << "a message box \"" << h_.boxes[boxesSeen_].caption
                      << "\": " << h_.boxes[boxesSeen_].text;
}

void Player::Note(const std::string& what) {
    recent_.push_back(std::to_string(figures.steps) + ": " + what);
    if (trace_) std::printf("%s\n", recent_.back().c_str());
    if (recent_.size() > 16) recent_.erase(recent_.begin());
}

void Player::Press(POINT p) {
    Note("click " + std::to_string(p.x) + "," + std::to_string(p.y));
    h_.Click(p.x, p.y);
}

void Player::PressButton(HWND window, int32_t id) {
    Note("button " + std::to_string(id));
    Press(CentreOf(GetDlgItem(window, id)));
}

// A code typed a key at a time into the window that has the keyboard, then Return.
void Player::Type(const std::string& text) {
    Note("type " + text);
    for (char c : text)
        typing_.push_back(c == '-' ? VK_OEM_MINUS : static_cast<uint32_t>(std::toupper(c)));
    typing_.push_back(VK_RETURN);
}

bool Player::WantsToStop() const {
    return figures.games >= games_ || (wallEnd_ && std::chrono::steady_clock::now() >= *wallEnd_);
}

// A failure ends the program at once, from wherever it is.
void Player::Finish() {
    finished_ = true;
    endAsked_ = true;
    done_ = true;
    HWND screen = GetAssWnd() ? GetAssWnd() : FindWindow("GbbWnd", nullptr);
    if (!screen) screen = IsWindow(GetQuestFrame()) ? GetQuestFrame() : FindWindow("MainDlg", nullptr);
    if (!screen) screen = FindWindow("GameWnd", nullptr);
    if (screen) {
        QuitProgram(screen);
    } else {
        PostQuitMessage(0);
    }
}

std::string Player::SlotFile(int slot) const {
    return root_ / ("data/SAVELOAD/zd" + std::to_string(slot) + ".sav");
}

void Player::Act() {
    // Pop-ups first: they stand over the screen they belong to.
    if (HWND dialog = FindWindow(DIALOG_CLASS, nullptr)) return AnswerDialog(dialog);
    if (HWND save = FindWindow("SaveWnd", nullptr)) return OnSaveWindow(save);
    if (HWND load = FindWindow("LoadWnd", nullptr)) return OnLoadWindow(load);
    if (HWND options = FindWindow("OptionsWindow", nullptr)) return OnOptions(options);
    if (HWND help = FindWindow("HelpWnd", nullptr)) return OnHelp(help);
    if (HWND quit = FindWindow("QuitWnd", nullptr)) return OnQuit(quit);
    if (FindWindow("CreditsWnd", nullptr)) return OnCredits();
    if (HWND movie = FindWindow("LogoWnd", nullptr)) return OnMovie(movie);
    if (HWND movie = FindWindow("IntroWnd", nullptr)) return OnMovie(movie);
    if (GetAssWnd()) return OnWorkshop();
    if (FindWindow("GbbWnd", nullptr)) return OnRobotChoice();
    if (HWND choice = FindWindow("GameWnd", nullptr)) return OnLevelChoice(choice);
    if (IsWindow(GetQuestFrame())) return OnQuest();
    if (HWND menu = FindWindow("MainDlg", nullptr)) return OnMainMenu(menu);
    ADD_FAILURE() << "no screen the player knows is up";
}

// The logos, the introduction, the robot's movie and the ending: mostly skipped by a key (or a
// click), now and then watched for a while.
void Player::OnMovie(HWND movie) {
    if (endingDue_ && movie == FindWindow("LogoWnd", nullptr)) {
        endingDue_ = false;
        ++figures.endings;
    }
    const uint32_t roll = Pick(100);
    if (roll < 60) {
        Note("key past a movie");
        h_.Key(Chance(50) ? VK_ESCAPE : VK_SPACE);
        Wait(10 + Pick(100));
    } else if (roll < 75) {
        Note("click past a movie");
        h_.Click(320, 240);
        Wait(10 + Pick(100));
    } else {
        Note("watch a movie");
        Wait(200 + Pick(2000));
    }
}

void Player::AnswerDialog(HWND dialog) {
    if (HWND code = GetDlgItem(dialog, IDC_CODE_TEXT)) {
        // A code dialog the player did not type into (its keys all went): OK it empty.
        (void)code;
        Note("code dialog: OK");
        Press(CentreOf(GetDlgItem(dialog, IDOK)));
        Wait(10);
        return;
    }
    HWND yes = GetDlgItem(dialog, IDC_CONFIRM_YES);
    HWND no = GetDlgItem(dialog, IDC_CONFIRM_NO);
    HWND ok = GetDlgItem(dialog, IDOK);
    HWND button = yes && no ? (Chance(80) ? yes : no) : ok ? ok : yes;
    Note("answer a dialog");
    if (button) {
        Press(CentreOf(button));
    } else {
        h_.Key(VK_ESCAPE);
    }
    Wait(10);
}

// The tracked heap's outstanding bytes and the 3D library's object count are the same at every
// arrival with the animation archive in the same state.
void Player::CheckBalance(std::map<bool, std::pair<int64_t, size_t>>& seen, const char* where) {
    const bool archiveOpen = GetAnimationArchive().open;
    const std::pair<int64_t, size_t> now{TrackedOutstandingBytes(), GfxState().objects.size()};
    auto [at, first] = seen.emplace(archiveOpen, now);
    if (first) return;
    EXPECT_EQ(now.first, at->second.first) << "tracked bytes at the " << where;
    EXPECT_EQ(now.second, at->second.second) << "3D library objects at the " << where;
}

// The main menu by its own buttons: a new game, a load, the options, or quit (through the
// credits to the end of the program, which the run starts again).
void Player::OnMainMenu(HWND menu) {
    if (!atMenu_) {
        atMenu_ = true;
        ++figures.menuArrivals;
        gameSteps_ = 0;
        questSteps_ = 0;
        errand_ = Errand::None;
        CheckBalance(menuSeen_, "main menu");
        if (Chance(30)) h_.MouseMove(static_cast<int32_t>(Pick(640)), static_cast<int32_t>(Pick(480)));
        Wait(10 + Pick(300));
        return;
    }
    if (WantsToStop()) {
        done_ = true;
        PressButton(menu, MENU_QUIT);
        Wait(10);
        return;
    }
    const uint32_t roll = Pick(100);
    if (roll < 62) {
        atMenu_ = false;
        ++figures.games;
        PressButton(menu, MENU_NEW_GAME);
    } else if (roll < 77) {
        PressButton(menu, MENU_LOAD);
    } else if (roll < 95) {
        PressButton(menu, MENU_OPTIONS);
    } else {
        PressButton(menu, MENU_QUIT);
    }
    Wait(10);
}

// The options: a slider or two dragged along its track, the detail buttons over the quest, OK.
void Player::OnOptions(HWND options) {
    if (thumbHeld_) {
        if (optionMoves_-- > 0) {
            thumbAt_.x += static_cast<int32_t>(Pick(61)) - 30;
            h_.MouseMove(thumbAt_.x, thumbAt_.y + static_cast<int32_t>(Pick(5)) - 2);
            Wait(10 + Pick(30));
            return;
        }
        thumbHeld_ = false;
        h_.MouseUp(thumbAt_.x, thumbAt_.y);
        Wait(10);
        return;
    }
    if (optionMoves_ == 0) {
        optionMoves_ = -1;
        ++figures.optionsShown;
    }
    const uint32_t roll = Pick(100);
    if (roll < 50) {
        HWND thumb = GetDlgItem(options, Chance(50) ? OPTIONS_MUSIC_THUMB : OPTIONS_EFFECT_THUMB);
        if (!thumb) return Wait(10);
        thumbAt_ = CentreOf(thumb);
        thumbHeld_ = true;
        optionMoves_ = 1 + static_cast<int>(Pick(8));
        Note("slider from " + std::to_string(thumbAt_.x));
        h_.MouseMove(thumbAt_.x, thumbAt_.y);
        h_.MouseDown(thumbAt_.x, thumbAt_.y);
        Wait(10);
        return;
    }
    if (roll < 65 && GetDlgItem(options, OPTIONS_LOW_DETAIL)) {
        PressButton(options, Chance(50) ? OPTIONS_LOW_DETAIL : OPTIONS_HIGH_DETAIL);
        Wait(10);
        return;
    }
    if (roll < 72) {
        // Keys and the close button take nothing from the options; OK is the way out.
        Note("escape at the options");
        if (Chance(50)) {
            h_.Key(VK_ESCAPE);
        } else {
            h_.CloseButton();
        }
        Wait(10);
        return;
    }
    optionMoves_ = 0;
    PressButton(options, OPTIONS_OK);
    Wait(10);
}

// The help: paged through with its Next button, closed by a click on the last page or Escape.
void Player::OnHelp(HWND help) {
    if (helpPages_++ == 0) ++figures.helpShown;
    if (HWND next = GetDlgItem(help, HELP_NEXT); next && Chance(80)) {
        PressButton(help, HELP_NEXT);
        Wait(10 + Pick(300));
        return;
    }
    helpPages_ = 0;
    if (Chance(50)) {
        Note("escape out of the help");
        h_.Key(VK_ESCAPE);
    } else {
        Press(CentreOf(help));
    }
    Wait(10);
}

void Player::OnQuit(HWND quit) {
    // No, mostly: the run ends through the credits now and then, and for good at its end.
    if (!done_ && Chance(75)) {
        PressButton(quit, QUIT_NO);
    } else {
        ++figures.creditsShown;
        endAsked_ = true;
        PressButton(quit, QUIT_YES);
    }
    Wait(10);
}

// The credits: watched to their end, or a key or a click for the legal page at once; the
// program ends five seconds after the legal page.
void Player::OnCredits() {
    errand_ = Errand::None;
    if (Chance(30)) {
        Note("click at the credits");
        h_.Click(static_cast<int32_t>(Pick(640)), static_cast<int32_t>(Pick(480)));
    }
    Wait(500 + Pick(5000));
}

void Player::OnRobotChoice() {
    atMenu_ = false;
    if (!atChoice_) {
        atChoice_ = true;
        completed_ = false;
        CheckBalance(choiceSeen_, "robot choice");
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
    atChoice_ = false;
    Press(GBB_OK);
    Wait(10);
}

// The level choice: a level's zone (or none) and Start.
void Player::OnLevelChoice(HWND) {
    atMenu_ = atChoice_ = false;
    if (!levelPicked_ && Chance(85)) {
        levelPicked_ = true;
        const uint32_t level = Pick(3);
        Note("level zone " + std::to_string(level));
        Press(LEVEL_ZONES[level]);
        Wait(10 + Pick(200));
        return;
    }
    levelPicked_ = false;
    Note("start on the level choice");
    Press(LEVEL_START);
    Wait(100);
}

void Player::OnWorkshop() {
    atMenu_ = atChoice_ = false;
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
    const uint32_t roll = Pick(1000);
    if (roll < 200) return StartDrag();
    if (roll < 350) return ClickSomewhere(ass);
    if (roll < 550) {
        // The auto-place code: its key once the hidden code has turned it on.
        if (autoPlace) {
            ++figures.autoPlaced;
            Note("auto-place key");
            h_.Key('H');
        } else {
            h_.Key('O');
            Type("sunflower-gravy");
        }
        Wait(10 + Pick(200));
        return;
    }
    static constexpr std::pair<uint32_t, int32_t> BUTTONS[] = {
        {610, ID_ASS_SAVE}, {650, ID_ASS_LOAD},    {670, ID_ASS_NEXT},
        {680, ID_ASS_HELP}, {690, ID_ASS_OPTIONS}, {693, ID_ASS_QUIT},
    };
    for (const auto& [below, id] : BUTTONS) {
        if (roll < below) {
            PressButton(ass, id);
            Wait(10);
            return;
        }
    }
    // The player thinks: the clock runs, sounds end, the completion dance goes on.
    Wait(roll < 980 ? 100 + Pick(3000) : 20000 + Pick(100000));
    Note("wait " + std::to_string(waitLeftMs_));
}

// A click anywhere on the workshop but its quit button (pressed on its own above).
void Player::ClickSomewhere(HWND ass) {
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

void Player::StartDrag() {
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

void Player::DragOn() {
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

// Every save in the folder passes the load's own whole check, the slots are taken from 0 up
// without a gap, and no temporary file is left.
void Player::CheckSaveFolder() {
    bool gap = false;
    for (int slot = 0; slot < MAX_SAVE_SLOTS; ++slot) {
        const std::string path = SlotFile(slot);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            gap = true;
            continue;
        }
        EXPECT_FALSE(gap) << path << " follows an empty slot";
        const char* why = CheckSaveFile(file);
        std::fclose(file);
        EXPECT_EQ(why, nullptr) << path << ": " << (why ? why : "");
    }
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "data/SAVELOAD"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " left";
}

void Player::OnSaveWindow(HWND save) {
    atMenu_ = atChoice_ = false;
    CheckSaveFolder();
    if (Chance(8)) {
        PressButton(save, ID_SLOT_CANCEL);
        Wait(10);
        return;
    }
    // A title of its own for a new slot now and then, else one of the saves shown (which
    // overwrites it after the confirmation).
    HWND list = GetDlgItem(save, ID_SLOT_LIST);
    const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
    if (rows > 0 && Chance(5)) {
        // A save deleted by the Delete key on its row (after a confirmation).
        const uint32_t row = Pick(static_cast<uint32_t>(rows));
        Note("delete row " + std::to_string(row));
        SendMessage(list, LB_SETCURSEL, row, 0);
        SetFocus(list);
        h_.Key(VK_DELETE);
        Wait(10);
        return;
    }
    std::string title;
    // Once every slot is taken a new title mostly gives way to an old one.
    if (rows > 0 && Chance(rows >= MAX_SAVE_SLOTS ? 90 : 60)) {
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

void Player::OnLoadWindow(HWND load) {
    CheckSaveFolder();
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
    const bool fromMenu = FindWindow("MainDlg", nullptr) != nullptr;
    PressButton(load, ID_SLOT_OK);
    h_.RunUntilIdle();
    if (h_.boxes.size() == boxes) {
        ++figures.loads;
        if (fromMenu && !FindWindow("MainDlg", nullptr)) {
            // A game loaded from the menu is a game of its own.
            atMenu_ = false;
            ++figures.games;
        }
    } else {
        ++figures.refusedLoads;
    }
    Wait(10);
}

// The save about to be made, first made with each file step of it failing in turn: every time
// the slot's previous file stays byte for byte and readable, and no temporary file is left. The
// step count is learnt from a save that fails at none.
void Player::FailEveryStepOfASave(int16_t slot, const std::string& title) {
    const std::string path = SlotFile(slot);
    const bool existed = std::filesystem::exists(path);
    const std::vector<uint8_t> before = existed ? ReadBytes(path) : std::vector<uint8_t>{};
    ++figures.faultedSaves;
    for (int failAt = 0;; ++failAt) {
        int seen = 0;
        SetFileFaultHook([&](FileStep step, const std::string&) {
            // The folder's flush after the rename cannot fail a save that is already whole.
            if (step == FileStep::Remove || step == FileStep::FlushFolder) return false;
            return seen++ == failAt;
        });
        char text[SAVE_TITLE_SIZE * 2] = {};
        std::snprintf(text, sizeof text, "%s", title.c_str());
        const int16_t result = WriteSaveSlot(slot, text);
        SetFileFaultHook(nullptr);
        if (seen <= failAt) {
            // No step failed: the save went through. Put the previous file back, so that the
            // player's own save is the one that counts.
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

}  // namespace soak
