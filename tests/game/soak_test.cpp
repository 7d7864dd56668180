// The whole program played again and again by a scripted player with a seeded random policy,
// headless under the virtual clock, through its own screens: the logos, the main menu and its
// pop-ups, the robot choice, the workshop built by clicks, drags and the auto-place code, the
// level choice, the quest on every level and floor, saves and loads in every slot, the help,
// the options, and quit through the credits, after which the program starts again. At every
// return to the main menu and the robot choice the tracked heap and the 3D library hold what
// they held before. A failure names the seed and the step; the same seed and game count replay
// it exactly.
//
//   VELKOR_SOAK_SEED=n     the seed (default 1)
//   VELKOR_SOAK_GAMES=n    games to play (default: a short run for CI)
//   VELKOR_SOAK_MINUTES=n  stop after n minutes of wall time instead (a long run by hand)
//   VELKOR_SOAK_TRACE=1    every step on the output
#include <gtest/gtest.h>

// The sanitizer build (its short run is shorter, and its reports name the step).
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif

#include <sys/resource.h>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "quest_program.h"
#include "shell/application.h"
#include "soak_player.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "workshop/assembly_window.h"
#include "workshop/workshop_frame.h"

#ifdef SOAK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

using namespace plat;

namespace {

// The short run's game counts. The sanitizer build runs several times slower: it plays fewer.
#ifdef SOAK_SANITIZED
constexpr uint64_t SHORT_RUN_DIVISOR = 6;
#else
constexpr uint64_t SHORT_RUN_DIVISOR = 1;
#endif

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS};

// What a run of the program leaves in memory is undone before the next, as a fresh process
// starts.
void ResetForANewRun(const std::string& folder) {
    ResetAfterQuestRun(folder);
    ResetWorkshopFrameState();
    autoPlace = 0;
}

// An installation of the sample data with a SAVELOAD folder of its own.
struct Soak : ::testing::Test {
    testing_support::PlatformHarness harness;
    testing_support::TempFolder root;
    std::string savedFolder = GetCurrentFolder();

    void SetUp() override {
        ResetForANewRun(savedFolder);
        testing_support::InstallSampleData(root);
        for (int sig : FATAL_SIGNALS)
            std::signal(sig, soak::SayWhereAndDie);
#ifdef SOAK_SANITIZED
        // A sanitizer's report ends the process without a signal: the seed and step follow it.
        __sanitizer_set_death_callback(soak::SayWhere);
#endif
    }
    void TearDown() override {
        for (int sig : FATAL_SIGNALS)
            std::signal(sig, SIG_DFL);
#ifdef SOAK_SANITIZED
        __sanitizer_set_death_callback(nullptr);
#endif
        ResetForANewRun(savedFolder);
    }

    soak::Figures Play(uint64_t defaultGames, bool faults) {
        const uint64_t seed = soak::EnvNumber("VELKOR_SOAK_SEED", 1);
        const uint64_t minutes = soak::EnvNumber("VELKOR_SOAK_MINUTES", 0);
        const uint64_t games = soak::EnvNumber("VELKOR_SOAK_GAMES", minutes ? UINT64_MAX : defaultGames);
        soak::Player player(harness, root, seed, games, minutes, faults);
        const uint64_t startMicros = ClockMicros();
        // The program from its entry, again after each quit through the credits.
        while (!player.Done()) {
            ResetForANewRun(savedFolder);
            EXPECT_TRUE(SetCurrentFolder(root.Path().c_str()));
            player.ProgramStarts();
            SetIdleHook([&] { player.Idle(); });
            EXPECT_EQ(WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL), 0);
            EXPECT_TRUE(player.EndWasAsked()) << soak::Where() << "the program ended by itself";
            player.CheckBoxes();
            if (::testing::Test::HasFailure()) break;
        }
        const soak::Figures& f = player.figures;
        std::printf(
            "soak: seed %llu: %llu games, %llu program runs, %llu steps, %llu robots completed, %llu saves, "
            "%llu loads (%llu refused), %llu auto-placed parts, %llu drags, %llu main menus, %llu options, "
            "%llu help, %llu credits, %.2f virtual hours\n",
            static_cast<unsigned long long>(seed), static_cast<unsigned long long>(f.games),
            static_cast<unsigned long long>(f.programRuns), static_cast<unsigned long long>(f.steps),
            static_cast<unsigned long long>(f.completedRobots), static_cast<unsigned long long>(f.saves),
            static_cast<unsigned long long>(f.loads), static_cast<unsigned long long>(f.refusedLoads),
            static_cast<unsigned long long>(f.autoPlaced), static_cast<unsigned long long>(f.drags),
            static_cast<unsigned long long>(f.menuArrivals), static_cast<unsigned long long>(f.optionsShown),
            static_cast<unsigned long long>(f.helpShown), static_cast<unsigned long long>(f.creditsShown),
            static_cast<double>(ClockMicros() - startMicros) / 3.6e9);
        std::printf(
            "soak: quest: %llu cockpits, %llu floor codes, %llu marks reached, %llu pick-up errands, %llu "
            "door "
            "commands, %llu items used (%llu cards), %llu shots (stingers %llu, ghosts %llu, boss %llu), "
            "%llu "
            "game overs, %llu final doors, %llu endings\n",
            static_cast<unsigned long long>(f.floorsEntered), static_cast<unsigned long long>(f.floorCodes),
            static_cast<unsigned long long>(f.marksReached), static_cast<unsigned long long>(f.pickups),
            static_cast<unsigned long long>(f.doorsOpened), static_cast<unsigned long long>(f.itemsUsed),
            static_cast<unsigned long long>(f.cardsUsed), static_cast<unsigned long long>(f.shots),
            static_cast<unsigned long long>(f.shotsAt[0]), static_cast<unsigned long long>(f.shotsAt[1]),
            static_cast<unsigned long long>(f.shotsAt[2]), static_cast<unsigned long long>(f.gameOvers),
            static_cast<unsigned long long>(f.finalDoors), static_cast<unsigned long long>(f.endings));
        std::printf(
            "soak: aimed shots by weapon: %llu %llu %llu %llu\n",
            static_cast<unsigned long long>(f.shotsWith[0]), static_cast<unsigned long long>(f.shotsWith[1]),
            static_cast<unsigned long long>(f.shotsWith[2]), static_cast<unsigned long long>(f.shotsWith[3]));
        for (int level = 0; level < soak::LEVELS; ++level) {
            std::printf("soak: level %d, cockpits by floor:", level);
            for (int floor = 0; floor < soak::FLOORS; ++floor)
                std::printf(" %llu", static_cast<unsigned long long>(f.floorsReached[level][floor]));
            std::printf("\n");
        }
        if (faults) {
            std::printf("soak: %llu saves each failed at all their %llu file steps in turn\n",
                        static_cast<unsigned long long>(f.faultedSaves),
                        static_cast<unsigned long long>(f.faultsInjected));
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("soak: peak resident size %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
        return f;
    }
};

TEST_F(Soak, PlaysTheWholeGameAgainAndAgainAndLeavesNothingBehind) {
    const soak::Figures f = Play(16 / SHORT_RUN_DIVISOR, false);
    EXPECT_GT(f.games, 0u);
}

TEST_F(Soak, EverySaveSurvivesAFailureAtEachOfItsFileSteps) {
    const soak::Figures f = Play(6 / SHORT_RUN_DIVISOR, true);
    EXPECT_GT(f.faultsInjected, 0u);
}

}  // namespace
