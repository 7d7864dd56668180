/*
 * Gives the screen tests one fixture that starts the whole program under a simulated platform,
 * plus helpers that script input and inspect the drawn screen. Run changes the current folder
 * before calling WinMain, and TearDown puts it back and resets shell state, so each test starts
 * from the same place. Install builds a temporary installation out of symbolic links to the test
 * data. The screen checks read pixels back from the harness and compare them with sample movie
 * colours, golden PNGs or earlier grabs.
 */
#include "program_run.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "golden_image.h"
#include "movie_samples.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/test_paths.h"
#include "workshop/assembly_window.h"
#include "workshop/workshop_frame.h"

using namespace plat;
namespace fs = std::filesystem;

namespace screens_test {

// The working folder is saved here, at construction, so TearDown can restore it after Run has
// moved into the data folder.
ProgramRun::ProgramRun(int32_t width, int32_t height, int32_t bitsPerPixel)
    : harness(width, height, bitsPerPixel), savedFolder(GetCurrentFolder()) {}

void ProgramRun::TearDown() {
    SetCurrentFolder(savedFolder.c_str());
    // Clears the program's global shell state so that the next test in the same process does not
    // inherit screens, palettes or volumes.
    ResetShellState();
}

int ProgramRun::Run(const std::string& folder) {
    // An empty folder means the shared test data. If the change fails, the check fails but WinMain
    // still runs.
    const std::string where = folder.empty() ? testing_support::TestDataDir() : folder;
    EXPECT_TRUE(SetCurrentFolder(where.c_str()));
    return WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
}

void ProgramRun::Install(const testing_support::TempFolder& t, const std::vector<std::string>& movies,
                         bool movieFolder) {
    const fs::path data = testing_support::TestDataDir();
    const std::string root = t / "data";
    // CDPath and HDPath both point at the temporary data folder, so every lookup resolves inside
    // it.
    t.Write("zandrel.ini", "[Installation]\nFullInstallation=1\nCDPath=" + root + "\nHDPath=" + root + "\n");
    t.MakeFolder("data");
    // Links the resource folders rather than copying them. SAVELOAD is then made as a real folder
    // so that saves land in the temporary tree.
    for (const char* folder : {"RESOURCE", "TEXTURES", "FLOORS", "SOUNDS"})
        fs::create_directory_symlink(data / folder, fs::path(root) / folder);
    t.MakeFolder("data/SAVELOAD");
    // Without a movie folder, MOVIES does not exist at all. With one and an empty list, the folder
    // exists but holds no movies.
    if (!movieFolder) return;
    t.MakeFolder("data/MOVIES");
    for (const std::string& m : movies)
        fs::create_symlink(data / "MOVIES" / m, fs::path(root) / "MOVIES" / m);
}

std::vector<std::string> ProgramRun::MoviesBut(const std::vector<std::string>& missing) {
    std::vector<std::string> out;
    for (const mkdata::SampleMovie& m : mkdata::SampleMovies()) {
        bool keep = true;
        for (const std::string& name : missing)
            keep = keep && name != m.file;
        if (keep) out.push_back(m.file);
    }
    return out;
}

// Averages the 4 x 4 block starting one pixel right of and below (x, y), then picks the sample
// movie whose top colour is nearest by summed channel distance.
std::string ProgramRun::MovieAt(int32_t x, int32_t y) const {
    // The top-left corner of every sample movie is its background's top colour.
    int r = 0, g = 0, b = 0;
    for (int dy = 1; dy <= 4; ++dy) {
        for (int dx = 1; dx <= 4; ++dx) {
            const COLORREF c = harness.Pixel(x + dx, y + dy);
            r += GetRValue(c);
            g += GetGValue(c);
            b += GetBValue(c);
        }
    }
    r /= 16, g /= 16, b /= 16;
    std::string best;
    // Only distances under 60 count, so a screen matching no movie returns an empty string.
    int bestDistance = 3 * 20;
    for (const mkdata::SampleMovie& m : mkdata::SampleMovies()) {
        const int d = std::abs(r - int(m.top >> 16 & 0xFF)) + std::abs(g - int(m.top >> 8 & 0xFF)) +
                      std::abs(b - int(m.top & 0xFF));
        if (d < bestDistance) {
            bestDistance = d;
            best = m.file;
        }
    }
    return best;
}

::testing::AssertionResult ProgramRun::MatchesGoldenScreen(const std::string& name, int tolerance,
                                                           int maxDiffering) const {
    testing_support::RgbImage shot;
    shot.width = 640;
    shot.height = 480;
    shot.rgb.resize(size_t(shot.width) * shot.height * 3);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const COLORREF c = harness.Pixel(x, y);
            uint8_t* p = &shot.rgb[(size_t(y) * shot.width + x) * 3];
            p[0] = GetRValue(c);
            p[1] = GetGValue(c);
            p[2] = GetBValue(c);
        }
    }
    const std::string path = testing_support::SourceDir() + "/tests/screens/golden/" + name + ".png";
    // With the variable set to "1", the current screen becomes the golden picture and the check
    // always passes.
    const char* update = std::getenv("VELKOR_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!testing_support::WritePng(path, shot))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    testing_support::RgbImage golden;
    if (!testing_support::ReadPng(path, golden))
        return ::testing::AssertionFailure() << "cannot read " << path;
    if (golden.width != shot.width || golden.height != shot.height)
        return ::testing::AssertionFailure() << name << ": the golden picture has another size";
    int differing = 0;
    // A pixel counts once if any of its channels is off by more than the tolerance. The break
    // stops a pixel with three bad channels from counting three times.
    for (size_t i = 0; i < shot.rgb.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(shot.rgb[i + c]) - int(golden.rgb[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    if (differing <= maxDiffering) return ::testing::AssertionSuccess();
    // The failing screen is written relative to the current folder.
    testing_support::WritePng(name + ".actual.png", shot);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ (at most " << maxDiffering
           << " may); the screen is in " << name << ".actual.png";
}

void GameRun::TearDown() {
    // The base runs first so that the folder and shell state are restored before the quest and
    // workshop state is cleared.
    ProgramRun::TearDown();
    ResetCockpitState();
    ResetQuestViewState();
    ResetQuestLevel();
    ResetWorkshopFrameState();
    autoPlace = 0;
}

std::vector<testing_support::PlatformHarness::Step> TypeText(testing_support::PlatformHarness& h,
                                                             const std::string& text) {
    std::vector<testing_support::PlatformHarness::Step> steps;
    for (char c : text) {
        // Letters are upper-cased because letter key codes are the capital ASCII codes. Each step
        // keeps a reference to h, so the harness must outlive the steps.
        const uint32_t vk = c == '-' ? VK_OEM_MINUS : static_cast<uint32_t>(std::toupper(c));
        steps.push_back([&h, vk] { h.Key(vk); });
    }
    return steps;
}

// Samples every step-th pixel in both directions: 640 x 480 with step 4 gives 160 x 120 = 19200
// samples.
std::vector<COLORREF> Grab(const testing_support::PlatformHarness& h, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t step) {
    std::vector<COLORREF> out;
    for (int32_t yy = y; yy < y + height; yy += step) {
        for (int32_t xx = x; xx < x + width; xx += step)
            out.push_back(h.Pixel(xx, yy));
    }
    return out;
}

size_t Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    // A difference in length counts as differing entries. Sizes 10 and 8 with one mismatch among
    // the first 8 give 2 + 1 = 3.
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Escape skips the logos. The wait lasts until the menu window exists, then the pointer moves to
// (20, 20) and ten more units pass before any appended step.
std::vector<testing_support::PlatformHarness::Step> ToMainMenu(testing_support::PlatformHarness& h) {
    return {
        [&h] { h.Key(VK_ESCAPE); },
        h.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&h] { h.MouseMove(20, 20); },
        h.Wait(10),
    };
}

void Append(std::vector<testing_support::PlatformHarness::Step>& to,
            std::vector<testing_support::PlatformHarness::Step> more) {
    // The steps are moved, not copied, out of the by-value vector.
    for (auto& s : more)
        to.push_back(std::move(s));
}

}  // namespace screens_test
