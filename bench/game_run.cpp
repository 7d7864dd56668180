// A whole game of the real program, in process on the real clock, the real SDL display (the
// dummy driver, or a window when SDL_VIDEODRIVER says so) and the real SDL audio device, played
// by a scripted player: the logo movies skipped, the main menu's new game, the introduction,
// a robot chosen and built whole by the workshop's auto-place code, its movie, the level
// choice, the quest through every floor to the ending, a second game that ends when the
// battery runs out, and quit through the credits. The player acts from a thread timer of the
// program's own thread, with input through SDL's queue as the devices give it.
//
// It reports the CPU time the process takes while the main menu, the level choice and a
// paused quest wait for input (clock ticks of every thread over ten seconds, with the player's
// timer stopped), and the peak resident size of the run (getrusage).
//
//   build-bench/bench/game_run                          # dummy drivers
//   SDL_VIDEODRIVER=x11 DISPLAY=:99 build-bench/bench/game_run
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sound/audio_output.h"
#include "platform/system/files.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_records.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_records.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "screens/quit_window.h"
#include "shell/application.h"
#include "workshop/assembly_fitting.h"
#include "workshop/workshop_frame.h"

using namespace plat;

namespace {

constexpr uint32_t STEP_MS = 20;
constexpr uint32_t IDLE_MEASURE_MS = 10000;
constexpr POINT NEW_GAME = {317, 164};
constexpr POINT QUIT = {323, 349};
constexpr POINT QUIT_YES = {220 + 47 + 24, 200 + 110 + 12};
constexpr POINT ROBOT = {20 + 1 + 170, 46 + 1 + 70};
constexpr POINT ROBOT_OK = {20 + 1 + 173, 46 + 1 + 334};
constexpr POINT LEVEL_START = {155 + 96 + 70, 43 + 316 + 15};
constexpr POINT GAME_OVER_OK = {290 + 37, 260 + 16};
// Steps on one screen before the run gives up.
constexpr int PATIENCE = 3000;

// Clock ticks (user + system) of every thread of this process, by thread name.
std::map<std::string, long> ThreadTicks() {
    std::map<std::string, long> ticks;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return ticks;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = stat.substr(open + 1, close - open - 1) + "/" + e->d_name;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        ticks[name] = utime + stime;
    }
    closedir(dir);
    return ticks;
}

// Seconds since this process started, from its start time in /proc (clock ticks since boot).
double ProcessAgeSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double startTicks = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) startTicks = std::stod(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9 - startTicks / sysconf(_SC_CLK_TCK);
}

long PeakResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void Click(POINT p) {
    SdlInjectMouseMove(p.x, p.y);
    SdlInjectButton(MouseButton::Left, true, p.x, p.y);
    SdlInjectButton(MouseButton::Left, false, p.x, p.y);
}

void Key(uint32_t vk) {
    SdlInjectKey(vk, true);
    SdlInjectKey(vk, false);
}

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct Player {
    enum class Phase { Playing, Measuring, Done };
    Phase phase = Phase::Playing;
    uintptr_t timer = 0;
    int game = 0;  // 1: to the ending, 2: to the game over
    int stepsOnScreen = 0;
    HWND lastScreen = nullptr;
    bool measuredMenu = false, measuredChoice = false, measuredPause = false;
    bool robotPicked = false, modePressed = false;
    HWND floorPrepared = nullptr;
    int floorSteps = 0;
    uint32_t heldKey = 0;
    int floorsSeen = 0, highestFloor = 0;
    bool endingAsked = false, batteryDrained = false;
    std::string measuring;
    std::map<std::string, long> before;
    std::vector<std::string> report;
    std::string failure;
    double menuAfterSeconds = 0;  // from the process's start to the main menu first seen
};

Player player;

void DriveProc(HWND, uint32_t, uintptr_t, uint32_t);

void StartTimer(uint32_t ms) {
    if (player.timer) KillTimer(nullptr, player.timer);
    player.timer = SetTimer(nullptr, 0, ms, DriveProc);
}

// Stops the player's steps for the measure; the next step ends it.
void Measure(const std::string& what) {
    player.measuring = what;
    std::printf("measuring: %s\n", what.c_str());
    std::fflush(stdout);
    player.phase = Player::Phase::Measuring;
    player.before = ThreadTicks();
    StartTimer(IDLE_MEASURE_MS);
}

void EndMeasure() {
    const auto after = ThreadTicks();
    long total = 0;
    std::string busy;
    for (const auto& [name, ticks] : after) {
        auto it = player.before.find(name);
        const long spent = ticks - (it == player.before.end() ? 0 : it->second);
        total += spent;
        if (spent > 0) busy += " " + name + ":" + std::to_string(spent);
    }
    const long perSecond = sysconf(_SC_CLK_TCK);
    char line[256];
    std::snprintf(line, sizeof line, "idle %-22s %ld ticks in %u s (%.2f%% of a core)%s%s",
                  player.measuring.c_str(), total, IDLE_MEASURE_MS / 1000,
                  100.0 * total / perSecond / (IDLE_MEASURE_MS / 1000.0), busy.empty() ? "" : ", by",
                  busy.c_str());
    player.report.push_back(line);
    std::printf("%s\n", line);
    player.phase = Player::Phase::Playing;
    StartTimer(STEP_MS);
}

void Fail(const std::string& why) {
    player.failure = why;
    player.phase = Player::Phase::Done;
    KillTimer(nullptr, player.timer);
    PostQuitMessage(1);
}

void Hold(uint32_t vk) {
    if (player.heldKey == vk) return;
    if (player.heldKey) SdlInjectKey(player.heldKey, false);
    player.heldKey = vk;
    if (vk) SdlInjectKey(vk, true);
}

// Every cell around the robot leads to the next floor: any step off its cell changes floor.
void MarkEveryCellNextFloor() {
    for (int z = 0; z < floorHeader.height; ++z)
        for (int x = 0; x < floorHeader.width; ++x) {
            if (x == robotRecord.cellX && z == robotRecord.cellZ) continue;
            if (MapCell* c = GetMapCell(floorHeader, x, z)) c->trigger = TRIGGER_NEXT_FLOOR;
        }
}

void OnQuest() {
    if (cockpit.gameOver) {
        Hold(0);
        Click(GAME_OVER_OK);
        return;
    }
    if (cockpit.movieDevice != 0) {
        Key(VK_ESCAPE);
        return;
    }
    if (!IsWindowVisible(GetQuestView())) return;
    HWND frame = GetQuestFrame();
    if (frame != player.floorPrepared) {
        Hold(0);
        player.floorPrepared = frame;
        player.floorSteps = 0;
        ++player.floorsSeen;
        if (floorHeader.floorNumber > player.highestFloor) player.highestFloor = floorHeader.floorNumber;
        std::printf("game %d: floor %d (rss peak %ld kB)\n", player.game, floorHeader.floorNumber,
                    PeakResidentKb());
        if (player.game == 1 && floorHeader.floorNumber < FINAL_FLOOR) MarkEveryCellNextFloor();
        return;
    }
    ++player.floorSteps;
    if (player.game == 1 && floorHeader.floorNumber == 2 && !player.measuredPause &&
        player.floorSteps == 25) {
        Key('P');
        return;
    }
    if (player.game == 1 && floorHeader.floorNumber == 2 && !player.measuredPause &&
        player.floorSteps == 30) {
        if (!questView.paused) return Fail("the pause key did not pause the quest");
        player.measuredPause = true;
        Measure("paused quest");
        return;
    }
    if (player.game == 1 && floorHeader.floorNumber == 2 && player.floorSteps == 31) {
        Key('P');
        return;
    }
    if (player.game == 1 && floorHeader.floorNumber == FINAL_FLOOR) {
        // The ending: the action on the final door.
        if (!player.endingAsked && player.floorSteps > 25) {
            player.endingAsked = true;
            robotRecord.pickKind = PICK_DOOR;
            robotRecord.pickIndex = FINAL_DOOR;
            Key(VK_SPACE);
        }
        return;
    }
    if (player.game == 2) {
        // Two units left: turning on the spot runs the battery down.
        if (player.floorSteps > 25 && !player.batteryDrained) {
            player.batteryDrained = true;
            robotRecord.battery = 2;
            Hold(VK_LEFT);
        }
        return;
    }
    // Walk on; against a wall, turn a little first.
    if (player.floorSteps < 35) return;
    const int phase = (player.floorSteps - 35) % 60;
    Hold(phase < 45 ? VK_UP : VK_LEFT);
}

void Step() {
    HWND screen = nullptr;
    if (HWND w = FindWindow("CreditsWnd", nullptr)) {
        screen = w;
        if (player.stepsOnScreen == 150) Key(VK_SPACE);  // on to the legal page, which ends the run
    } else if (HWND quit = FindWindow("QuitWnd", nullptr)) {
        screen = quit;
        if (player.stepsOnScreen == 5) Click(QUIT_YES);
    } else if (HWND logo = FindWindow("LogoWnd", nullptr)) {
        screen = logo;
        if (player.stepsOnScreen % 10 == 0) Key(VK_ESCAPE);
    } else if (HWND intro = FindWindow("IntroWnd", nullptr)) {
        screen = intro;
        if (player.stepsOnScreen % 10 == 5) Key(VK_ESCAPE);
    } else if (GetAssWnd()) {
        screen = GetAssWnd();
        if (player.stepsOnScreen < 10) {
        } else if (GetCurrentStage() >= 0) {
            PlaceNextPart(1, 0);
        } else if (!player.modePressed) {
            player.modePressed = true;
            Click(CentreOf(GetDlgItem(GetAssWnd(), ID_ASS_MODE)));
        }
    } else if (HWND choice = FindWindow("GbbWnd", nullptr)) {
        screen = choice;
        if (player.stepsOnScreen == 10) Click(ROBOT);
        if (player.stepsOnScreen == 20) Click(ROBOT_OK);
    } else if (HWND level = FindWindow("GameWnd", nullptr)) {
        screen = level;
        player.modePressed = false;
        if (player.stepsOnScreen == 25 && !player.measuredChoice) {
            player.measuredChoice = true;
            Measure("level choice");
            return;
        }
        if (player.stepsOnScreen == 30) Click(LEVEL_START);
    } else if (IsWindow(GetQuestFrame())) {
        screen = GetQuestFrame();
        OnQuest();
    } else if (HWND menu = FindWindow("MainDlg", nullptr)) {
        screen = menu;
        if (player.menuAfterSeconds == 0) {
            player.menuAfterSeconds = ProcessAgeSeconds();
            if (std::getenv("VELKOR_GAME_RUN_STARTUP_ONLY")) {
                player.phase = Player::Phase::Done;
                QuitProgram(menu);
                return;
            }
        }
        if (player.stepsOnScreen == 25 && !player.measuredMenu) {
            player.measuredMenu = true;
            Measure("main menu");
            return;
        }
        if (player.stepsOnScreen == 30) {
            if (player.game < 2) {
                ++player.game;
                std::printf("game %d (rss peak %ld kB)\n", player.game, PeakResidentKb());
                Click(NEW_GAME);
            } else {
                std::printf("quit (rss peak %ld kB)\n", PeakResidentKb());
                Click(QUIT);
            }
        }
    }
    if (screen != player.lastScreen) {
        if (std::getenv("VELKOR_GAME_RUN_TRACE")) {
            char name[64] = {};
            if (screen) GetClassName(screen, name, sizeof name);
            std::printf("%8.0f ms: %s\n", ProcessAgeSeconds() * 1000, screen ? name : "(none)");
        }
        player.lastScreen = screen;
        player.stepsOnScreen = 0;
        // A logo movie is skipped at once, as a player pressing Escape would.
        if (screen == FindWindow("LogoWnd", nullptr)) Key(VK_ESCAPE);
        return;
    }
    // The quest counts its own steps per floor; other screens must move on.
    if (++player.stepsOnScreen > PATIENCE && !IsWindow(GetQuestFrame())) Fail("stuck on a screen");
    if (IsWindow(GetQuestFrame()) && player.floorSteps > PATIENCE) Fail("stuck on a floor");
}

void DriveProc(HWND, uint32_t, uintptr_t, uint32_t) {
    if (player.phase == Player::Phase::Measuring) return EndMeasure();
    if (player.phase == Player::Phase::Playing) Step();
}

}  // namespace

int main() {
    const double ageAtMain = ProcessAgeSeconds();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A copy of the sample data, so that the run's settings and saves stay out of the build.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velkor_game_run_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy(VELKOR_DATA_DIR, folder / "data", std::filesystem::copy_options::recursive);
    SetCurrentFolder((folder / "data").c_str());
    SetAudioOutputKind(AudioOutputKind::Device);
    // The copy is the tool's, not the program's: it is left out of the start-up figure.
    const double copySeconds = ProcessAgeSeconds() - ageAtMain;

    const auto start = std::chrono::steady_clock::now();
    InitDesktopFromEnvironment();
    if (!StartSdlDisplay("Zandrel")) return 1;
    std::printf("video %s, audio output %s\n", std::getenv("SDL_VIDEODRIVER"),
                std::getenv("SDL_AUDIODRIVER"));
    if (std::getenv("VELKOR_GAME_RUN_TRACE"))
        std::printf("%8.0f ms: display up\n", ProcessAgeSeconds() * 1000);
    StartTimer(STEP_MS);
    const int status = WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    StopSdlDisplay();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(folder);

    std::printf("\nstatus %d after %.1f s; games %d, floors entered %d, highest floor %d\n", status, seconds,
                player.game, player.floorsSeen, player.highestFloor);
    std::printf(
        "start-up: main reached %.0f ms after the process started; the main menu %.0f ms after "
        "(logo movies skipped by Escape at the player's 20 ms steps)\n",
        ageAtMain * 1000, (player.menuAfterSeconds - copySeconds) * 1000);
    for (const std::string& line : player.report)
        std::printf("%s\n", line.c_str());
    std::printf("peak resident size %.1f MB\n", PeakResidentKb() / 1024.0);
    if (std::getenv("VELKOR_GAME_RUN_STARTUP_ONLY")) return status;
    if (!player.failure.empty()) {
        std::printf("failed: %s\n", player.failure.c_str());
        return 1;
    }
    const bool whole = player.measuredMenu && player.measuredChoice && player.measuredPause &&
                       player.highestFloor == FINAL_FLOOR && player.endingAsked && player.batteryDrained;
    if (!whole) std::printf("the run did not play the whole game\n");
    return status == 0 && whole ? 0 : 1;
}
