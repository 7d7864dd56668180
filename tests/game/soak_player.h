// The scripted player of the soak: a seeded random policy that plays the whole program through
// its own screens, headless under the virtual clock. Each time the program's loop would wait,
// Idle either lets time pass (a wait in progress), types the next key of a code, or takes the
// next step of the policy on whatever screen is up. soak_player.cpp holds the screens around
// the quest, soak_quest.cpp the quest itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gfx3d/gfx_types.h"
#include "platform/types.h"
#include "platform/window/input.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"

namespace soak {

uint64_t EnvNumber(const char* name, uint64_t fallback);

// The line that names the seed, the game and the step, for a failure and for a crash (a fatal
// signal's handler writes it out and dies of the signal).
void SetWhere(uint64_t seed, uint64_t game, uint64_t step);
const char* Where();
// Async-signal-safe: the line written to the error output.
void SayWhere();
void SayWhereAndDie(int sig);

constexpr int LEVELS = 3;
constexpr int FLOORS = 5;

struct Figures {
    uint64_t games = 0, steps = 0, saves = 0, loads = 0, refusedLoads = 0, autoPlaced = 0, drags = 0;
    uint64_t completedRobots = 0, faultedSaves = 0, faultsInjected = 0, floorsEntered = 0;
    uint64_t programRuns = 0, menuArrivals = 0, optionsShown = 0, helpShown = 0, creditsShown = 0;
    uint64_t floorCodes = 0, marksReached = 0, shots = 0, doorsOpened = 0, cardsUsed = 0, itemsUsed = 0;
    uint64_t pickups = 0, gameOvers = 0, finalDoors = 0, endings = 0;
    uint64_t floorsReached[LEVELS][FLOORS] = {};  // cockpits entered, by level and floor
    uint64_t shotsAt[3] = {};                     // aimed shots at a stinger, a ghost, the boss
    uint64_t shotsWith[4] = {};                   // aimed shots by weapon
};

// A quest errand: a path of cells to walk, and what to do at its end.
enum class Errand { None, NextFloor, Pickup, CardDoor, FinalDoor };

class Player {
  public:
    Player(testing_support::PlatformHarness& harness, const testing_support::TempFolder& root, uint64_t seed,
           uint64_t games, uint64_t wallMinutes, bool faults);

    void Idle();
    // A fresh start of the program is about to run.
    void ProgramStarts();
    // Whether the run has played what it was asked to (the program then quits for good).
    bool Done() const { return done_; }
    bool Failed() const { return failed_; }
    // Fails the test for every message box shown since the last look.
    void CheckBoxes();
    // Whether the program's end came from the player (quit through the credits, or a failure).
    bool EndWasAsked() const { return endAsked_; }

    Figures figures;

  private:
    // The policy's dice.
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
    bool Chance(uint32_t percent) { return Pick(100) < percent; }
    void Wait(uint32_t ms) { waitLeftMs_ = ms; }
    void Note(const std::string& what);
    void Press(plat::POINT p);
    void PressButton(plat::HWND window, int32_t id);
    void Type(const std::string& text);
    bool WantsToStop() const;
    void Finish();

    void Act();
    void OnMovie(plat::HWND movie);
    void AnswerDialog(plat::HWND dialog);
    void CheckBalance(std::map<bool, std::pair<int64_t, size_t>>& seen, const char* where);
    void OnMainMenu(plat::HWND menu);
    void OnOptions(plat::HWND options);
    void OnHelp(plat::HWND help);
    void OnQuit(plat::HWND quit);
    void OnCredits();
    void OnRobotChoice();
    void OnLevelChoice(plat::HWND choice);
    void OnWorkshop();
    void ClickSomewhere(plat::HWND ass);
    void StartDrag();
    void DragOn();
    void OnSaveWindow(plat::HWND save);
    void OnLoadWindow(plat::HWND load);
    void FailEveryStepOfASave(int16_t slot, const std::string& title);
    void CheckSaveFolder();
    std::string SlotFile(int slot) const;

    // The quest (soak_quest.cpp).
    void OnQuest();
    void OnCockpitArrival();
    bool OnErrand();
    bool PlanErrand();
    bool PlanPath(bool (*isGoal)(int32_t x, int32_t z, const Player& p), int32_t minSteps);
    bool SteerTo(int32_t x, int32_t z);
    bool Face(double x, double z);
    void HoldQuestKey(uint32_t vk, uint32_t ms);
    void Fight();
    void UseInventoryItem(int16_t item);
    void OnMenuStrip();

    testing_support::PlatformHarness& h_;
    const testing_support::TempFolder& root_;
    uint64_t seed_;
    std::mt19937_64 rng_;
    uint64_t games_;
    bool faults_;
    std::optional<std::chrono::steady_clock::time_point> wallEnd_;
    std::vector<std::string> recent_;
    bool trace_;
    uint32_t waitLeftMs_ = 0;
    std::deque<uint32_t> typing_;
    bool finished_ = false, done_ = false, failed_ = false, endAsked_ = false;
    int idleAfterFinish_ = 0;
    uint64_t gameSteps_ = 0;
    size_t boxesSeen_ = 0;

    // The balance at the main menu and the robot choice, by whether the animation archive is
    // open (start-up opens it, the end of a workshop closes it).
    std::map<bool, std::pair<int64_t, size_t>> menuSeen_, choiceSeen_;
    bool atMenu_ = false, atChoice_ = false, robotPressed_ = false, completed_ = false;
    uint32_t robot_ = 0;
    int helpPages_ = 0;
    bool levelPicked_ = false;
    bool endingDue_ = false;  // the final door's command went: its movie comes
    int optionMoves_ = 0;
    bool thumbHeld_ = false;
    plat::POINT thumbAt_{};
    uint32_t dragLeft_ = 0;
    plat::POINT dragAt_{};
    plat::MouseButton dragButton_ = plat::MouseButton::Left;

    // The quest.
    uint32_t questKey_ = 0;
    uint64_t questSteps_ = 0;  // in this game
    plat::HWND lastCockpit_ = nullptr;
    Errand errand_ = Errand::None;
    std::vector<std::pair<int32_t, int32_t>> path_;  // cells still to walk, the next first
    int16_t errandDoor_ = -1;                        // the locked or final door at the errand's end
    uint32_t errandSteps_ = 0;
    int fightShots_ = 0;
    int fightTarget_ = -1;
    int fightShotsPlanned_ = 0;
    GfxVector lookBeforeFight_{};
    int doorTries_ = 0;
    bool turnLeftIsCounterClockwise_ = false;
};

}  // namespace soak
