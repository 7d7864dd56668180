// The movie helpers as the movie windows use them: open, place, play with a notice (or waiting),
// stop, close and seek, each keeping its error in lastMciError.
#include "audio/movie_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "movie_fixture.h"
#include "platform/system/clock.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"

namespace {

using namespace plat;
using namespace movie_test;
using testing_support::PlatformHarness;

// Every MM_MCINOTIFY the test window receives, as (wParam, lParam) in order of arrival. SetUp
// clears it, so each test sees only its own notices.
std::vector<std::pair<WPARAM, LPARAM>> notices;

// Records each MCI notice and returns 0 for it. Every other message goes to DefWindowProc.
LRESULT MovieWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == MM_MCINOTIFY) {
        notices.emplace_back(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MovieHelpersTest : public ::testing::Test {
  protected:
    // The movie is written once for the whole suite, into a temporary folder that lives until
    // TearDownTestSuite. If the write fails, the suite's setup stops there.
    static void SetUpTestSuite() {
        folder = new testing_support::TempFolder;
        moviePath = *folder / "intro.avi";
        ASSERT_TRUE(WriteTestMovie(moviePath));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        // Each test gets a fresh harness and a visible 640x480 popup window.
        harness = std::make_unique<PlatformHarness>();
        WNDCLASS wc{};
        wc.lpfnWndProc = MovieWndProc;
        wc.lpszClassName = "MovieWnd";
        ASSERT_NE(RegisterClass(&wc), 0);
        window =
            CreateWindow("MovieWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Pending messages are run off before notices is cleared, so nothing from creating the
        // window can be counted. lastMciError is set to a nonzero value so a test can see whether
        // a helper wrote it.
        harness->RunUntilIdle();
        notices.clear();
        lastMciError = 12345;
    }
    void TearDown() override {
        // Any device a test left open is closed before the harness is destroyed.
        CloseAllMciDevices();
        harness.reset();
    }
    // Opened and placed as the movie screens do.
    uint32_t OpenPlaced() {
        // id starts nonzero, so the check below shows that OpenMciElement wrote a real id.
        uint32_t id = 99;
        EXPECT_EQ(OpenMciElement(moviePath.c_str(), window, &id), 0);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(PlaceMciWindow(window, id, SW_SHOW, nullptr, 162, 93, 324, 240), 0);
        // Reading 0 after the place shows that a successful helper resets lastMciError.
        EXPECT_EQ(lastMciError, 0u);
        return id;
    }
    // True while the window has a pending update region, that is, it was invalidated and not
    // validated or painted since.
    bool Invalid() {
        RECT r;
        return GetUpdateRect(window, &r, false);
    }

    static testing_support::TempFolder* folder;
    static std::string moviePath;
    std::unique_ptr<PlatformHarness> harness;
    HWND window = nullptr;
};

testing_support::TempFolder* MovieHelpersTest::folder = nullptr;
std::string MovieHelpersTest::moviePath;

TEST_F(MovieHelpersTest, AMissingFileGivesAnErrorAndIdZero) {
    // id starts nonzero so the test shows that a failed open writes 0 to it.
    uint32_t id = 55;
    std::string missing = *folder / "s9.avi";
    uint16_t error = OpenMciElement(missing.c_str(), window, &id);
    EXPECT_NE(error, 0);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(lastMciError, error);
}

TEST_F(MovieHelpersTest, PlayWithAWindowNotifiesItAtTheEndAndValidatesIt) {
    uint32_t id = OpenPlaced();
    InvalidateRect(window, nullptr, true);
    ASSERT_TRUE(Invalid());
    EXPECT_EQ(PlayMciDevice(window, id, 0), 0);
    EXPECT_FALSE(Invalid()) << "the window must not paint over the video";
    // No notice arrives up to 10 ms before the movie's length, in 10 ms steps. The next 20 ms
    // cross the end, so the notice comes within 10 ms of kLengthMs.
    harness->RunFor(kLengthMs - 10, 10);
    EXPECT_TRUE(notices.empty());
    harness->RunFor(20, 10);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_SUCCESSFUL);
    // The notice's lParam carries the device id.
    EXPECT_EQ(notices[0].second, LPARAM(id));
    EXPECT_EQ(CloseMciDevice(window, &id), 0);
    EXPECT_EQ(id, 0u);
}

TEST_F(MovieHelpersTest, PlayWithoutAWindowPostsNothingAndLeavesWindowsAlone) {
    uint32_t id = OpenPlaced();
    InvalidateRect(window, nullptr, true);
    // With a null window, play leaves the test window's invalid region as it was.
    EXPECT_EQ(PlayMciDevice(nullptr, id, 0), 0);
    EXPECT_TRUE(Invalid());
    harness->RunFor(kLengthMs + 100, 50);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MovieHelpersTest, CloseWhilePlayingAbortsAndZeroesTheIdEvenWhenTheCloseFails) {
    uint32_t id = OpenPlaced();
    uint32_t opened = id;
    ASSERT_EQ(PlayMciDevice(window, id, 0), 0);
    // Closing 300 ms into play aborts it. The aborted notice still reaches the window and carries
    // the id the device had.
    harness->RunFor(300, 10);
    EXPECT_EQ(CloseMciDevice(window, &id), 0);
    EXPECT_EQ(id, 0u);
    harness->RunFor(kLengthMs, 50);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_ABORTED);
    EXPECT_EQ(notices[0].second, LPARAM(opened));

    // A device already closed: the close fails, and the id is 0 all the same.
    uint32_t stale = opened;
    // Closing an id that is already closed fails. It posts no second notice, as the count of 1
    // shows.
    EXPECT_NE(CloseMciDevice(window, &stale), 0);
    EXPECT_EQ(stale, 0u);
    EXPECT_NE(lastMciError, 0u);
    harness->RunUntilIdle();
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MovieHelpersTest, PlayWithWaitReturnsAfterTheMovieAndThenNotifies) {
    uint32_t id = OpenPlaced();
    uint64_t start = ClockMicros();
    // A wait flag of 1 blocks for the movie's whole length, give or take 1 ms. The success notice
    // is posted but only seen once the harness runs messages.
    EXPECT_EQ(PlayMciDevice(window, id, 1), 0);
    EXPECT_GE(ClockMicros() - start, uint64_t{kLengthMs} * 1000);
    EXPECT_LE(ClockMicros() - start, uint64_t{kLengthMs} * 1000 + 1000);
    EXPECT_TRUE(notices.empty());
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MovieHelpersTest, StopAndSeekReplayFromTheStart) {
    uint32_t id = OpenPlaced();
    ASSERT_EQ(PlayMciDevice(window, id, 0), 0);
    harness->RunFor(400, 10);
    // Stopping after 400 ms gives the aborted notice. Seeking back to the start makes the next
    // play take the full length again.
    EXPECT_EQ(StopMciDevice(window, id), 0);
    EXPECT_EQ(SeekMciStart(window, id), 0);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_ABORTED);
    // From the start again: the whole length before the notice.
    ASSERT_EQ(PlayMciDevice(window, id, 0), 0);
    harness->RunFor(kLengthMs - 10, 10);
    EXPECT_EQ(notices.size(), 1u);
    harness->RunFor(20, 10);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].first, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MovieHelpersTest, EveryHelperFailsOnIdZeroAndPostsNothing) {
    EXPECT_NE(PlayMciDevice(window, 0, 0), 0);
    EXPECT_NE(PlayMciDevice(window, 0, 1), 0);
    EXPECT_NE(PlaceMciWindow(window, 0, SW_SHOW, nullptr, 0, 0, 320, 240), 0);
    EXPECT_NE(StopMciDevice(window, 0), 0);
    EXPECT_NE(SeekMciStart(window, 0), 0);
    uint32_t id = 0;
    EXPECT_NE(CloseMciDevice(window, &id), 0);
    // lastMciError holds the error from the last failed call, the close with id 0.
    EXPECT_EQ(lastMciError, MCIERR_INVALID_DEVICE_ID);
    harness->RunFor(100, 10);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MovieHelpersTest, PlaceReportsAFailedPlacementThoughTheWindowCommandWorks) {
    uint32_t id = 0;
    ASSERT_EQ(OpenMciElement(moviePath.c_str(), window, &id), 0);
    // A width of 0 fails with MCIERR_OUTOFRANGE, even though the show command before it worked.
    uint16_t error = PlaceMciWindow(window, id, SW_SHOWNORMAL, nullptr, 10, 10, 0, 240);
    EXPECT_EQ(error, MCIERR_OUTOFRANGE);
    EXPECT_EQ(lastMciError, MCIERR_OUTOFRANGE);
    // The show state is taken as its low 16 bits: 0x10005 is SW_SHOW.
    EXPECT_EQ(PlaceMciWindow(window, id, 0x10005, "ignored", 10, 10, 320, 240), 0);
}

}  // namespace
