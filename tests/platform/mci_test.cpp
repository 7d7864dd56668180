// The movie devices on the virtual clock: frames in a window at their times, notices at the end
// and on stop or close, waiting plays, seeking, errors, ids, and the sound in the mixer.
#include "platform/movie/mci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "movie_fixture.h"
#include "platform/gdi/surface.h"
#include "platform/movie/movie_reader.h"
#include "platform/sound/audio_output.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace {

using namespace plat;
using namespace movie_test;
using testing_support::PlatformHarness;

// One MM_MCINOTIFY as received: wParam carries the notify code and lParam the device id.
struct Notice {
    HWND window;
    WPARAM code;
    LPARAM id;
};
// Global because the window procedure is a free function; SetUp clears it so each test sees only
// its own notices.
std::vector<Notice> notices;

LRESULT MovieTestProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == MM_MCINOTIFY) {
        notices.push_back(Notice{hwnd, wParam, lParam});
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The window's client area starts at (100, 50) of the desktop; the video goes to (20, 10) of it,
// stretched to twice the movie's size.
constexpr int32_t kWindowX = 100, kWindowY = 50;
// The rectangle's right and bottom are used as width and height, not as corners, so the video
// covers 2 × kWidth by 2 × kHeight pixels from (20, 10).
constexpr RECT kDest{20, 10, 2 * kWidth, 2 * kHeight};
// The probe is the centre of the stretched picture in desktop coordinates, at 100 + 20 + kWidth
// across.
constexpr int32_t kProbeX = kWindowX + kDest.left + kDest.right / 2;
constexpr int32_t kProbeY = kWindowY + kDest.top + kDest.bottom / 2;

class MciTest : public ::testing::Test {
  protected:
    // The test movie is written once for the whole suite into a temporary folder that the suite
    // teardown deletes.
    static void SetUpTestSuite() {
        folder = new testing_support::TempFolder;
        moviePath = *folder / "Clip.avi";
        ASSERT_TRUE(WriteTestMovie(moviePath));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // The harness must exist before the window class is registered and the window created.
    void SetUp() override {
        harness = std::make_unique<PlatformHarness>(640, 480, Depth());
        WNDCLASS wc{};
        wc.lpfnWndProc = MovieTestProc;
        wc.lpszClassName = "MovieTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        window = CreateWindow("MovieTest", "", WS_POPUP | WS_VISIBLE, kWindowX, kWindowY, 300, 200, nullptr,
                              0, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Window creation messages are drained first, then notices and audio recorded so far are
        // discarded, so each test starts from nothing.
        harness->RunUntilIdle();
        notices.clear();
        TakeRecordedAudio();
    }
    void TearDown() override {
        // Devices are closed while the harness still exists, because they hold the audio output
        // and draw into the harness's window.
        CloseAllMciDevices();
        harness.reset();
    }
    // The 8-bit palette fixture overrides this to build an 8-bit desktop.
    virtual int Depth() const { return 16; }

    // A failed open leaves deviceId at 0, which callers check; the error code is handed back only
    // when asked for.
    MCIDEVICEID Open(const std::string& path, MCIERROR* error = nullptr) {
        MciOpenParams open;
        open.callback = window;
        open.elementName = path.c_str();
        MCIERROR e = SendMciCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &open);
        if (error) *error = e;
        return open.deviceId;
    }
    // Opens the movie and shows it at kDest of the window.
    MCIDEVICEID OpenPlaced() {
        MCIDEVICEID id = Open(moviePath);
        EXPECT_NE(id, 0u);
        MciRectParams put;
        put.rc = kDest;
        EXPECT_EQ(SendMciCommand(id, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT, &put),
                  MCIERR_NONE);
        MciWindowParams show;
        show.hwnd = window;
        show.nCmdShow = SW_SHOW;
        EXPECT_EQ(
            SendMciCommand(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE | MCI_WAIT, &show),
            MCIERR_NONE);
        return id;
    }
    MCIERROR Play(MCIDEVICEID id, uint32_t flags, HWND callback) {
        MciPlayParams play;
        play.callback = callback;
        return SendMciCommand(id, MCI_PLAY, flags, &play);
    }
    // The callback is always the test window, but a notice is posted only when flags include
    // MCI_NOTIFY.
    MCIERROR Simple(MCIDEVICEID id, uint32_t command, uint32_t flags = MCI_WAIT) {
        MciGenericParams p;
        p.callback = window;
        return SendMciCommand(id, command, flags, &p);
    }
    // The desktop pixel as 0xRRGGBB.
    uint32_t Shown(int32_t x = kProbeX, int32_t y = kProbeY) const {
        COLORREF c = harness->Pixel(x, y);
        return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    // Uses a near match rather than equality, since the drawn colour can differ slightly from the
    // frame's source colour.
    bool ShowsFrame(int index) const { return NearColour(Shown(), FrameColour(index)); }

    static testing_support::TempFolder* folder;
    static std::string moviePath;
    std::unique_ptr<PlatformHarness> harness;
    HWND window = nullptr;
};

testing_support::TempFolder* MciTest::folder = nullptr;
std::string MciTest::moviePath;

TEST_F(MciTest, PlayShowsEachFrameAtItsTimeAndNotifiesSuccessAtTheEnd) {
    MCIDEVICEID id = OpenPlaced();
    // Placing shows the first frame at once; nothing outside the rectangle is touched.
    EXPECT_TRUE(ShowsFrame(0)) << std::hex << Shown();
    // The pixels just left of the picture and just past its right edge stay black.
    EXPECT_EQ(Shown(kWindowX + kDest.left - 1, kProbeY), 0u);
    EXPECT_EQ(Shown(kWindowX + kDest.left + kDest.right, kProbeY), 0u);
    // The bottom-right pixel inside the rectangle shows the frame, so stretching reaches the last
    // row and column.
    EXPECT_TRUE(
        NearColour(Shown(kWindowX + kDest.left + kDest.right - 1, kWindowY + kDest.top + kDest.bottom - 1),
                   FrameColour(0)));

    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    // Frame i must appear exactly at i × kFrameMs: one millisecond earlier the previous frame is
    // still shown.
    for (int i = 1; i < kFrames; ++i) {
        harness->Advance(kFrameMs - 1);
        EXPECT_TRUE(ShowsFrame(i - 1)) << "frame " << i - 1 << " until its end";
        harness->Advance(1);
        EXPECT_TRUE(ShowsFrame(i)) << "frame " << i << " from its start, shown " << std::hex << Shown();
    }
    // The notice is due exactly at the end of the last frame; RunUntilIdle delivers posted
    // messages, so its absence one millisecond early shows nothing was queued.
    harness->Advance(kFrameMs - 1);
    harness->RunUntilIdle();
    EXPECT_TRUE(notices.empty()) << "no notice before the end";
    harness->Advance(1);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].window, window);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notices[0].id, LPARAM(id));
    // The last frame stays; nothing more is posted.
    harness->RunFor(300, 50);
    EXPECT_TRUE(ShowsFrame(kFrames - 1));
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MciTest, SoundReachesTheMixerOnlyWhilePlaying) {
    MCIDEVICEID id = OpenPlaced();
    // The device holds the audio output by itself, as when the game's sound is shut down.
    EXPECT_TRUE(IsAudioOutputOpen());
    // After 200 ms without a play, the output is open but paused and the recorded audio is silent.
    harness->Advance(200);
    auto peak = [](const std::vector<int16_t>& s) {
        int m = 0;
        for (int16_t v : s)
            m = std::max(m, std::abs(int(v)));
        return m;
    };
    EXPECT_EQ(peak(TakeRecordedAudio()), 0) << "silent before the play";
    EXPECT_TRUE(IsAudioOutputPaused()) << "nothing to mix";
    ASSERT_EQ(Play(id, 0, nullptr), MCIERR_NONE);
    harness->Advance(500);
    EXPECT_FALSE(IsAudioOutputPaused());
    std::vector<int16_t> during = TakeRecordedAudio();
    EXPECT_GT(peak(during), 4000);
    EXPECT_GT(during.size(), size_t(AudioOutputRate()) / 2);  // stereo frames for half a second
    ASSERT_EQ(Simple(id, MCI_STOP), MCIERR_NONE);
    // Drains the audio mixed before the stop, so the next check sees only what comes after it.
    TakeRecordedAudio();
    harness->Advance(100);
    EXPECT_EQ(peak(TakeRecordedAudio()), 0) << "silent once stopped";
    EXPECT_TRUE(IsAudioOutputPaused());
    ASSERT_EQ(Simple(id, MCI_CLOSE), MCIERR_NONE);
    EXPECT_FALSE(IsAudioOutputOpen());
}

TEST_F(MciTest, StopAndCloseAbortAPendingNotice) {
    MCIDEVICEID id = OpenPlaced();
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    // A stop at 350 ms aborts the pending notice, and the frame current then (frame 3) stays on
    // screen.
    harness->Advance(350);
    ASSERT_EQ(Simple(id, MCI_STOP), MCIERR_NONE);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_ABORTED);
    EXPECT_EQ(notices[0].id, LPARAM(id));
    // Stopped: the picture stands still; a new play goes on from there to the end.
    harness->Advance(500);
    EXPECT_TRUE(ShowsFrame(3));
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    // The resumed play covers only the remaining kLengthMs − 350 ms, so no notice may arrive one
    // millisecond before that.
    harness->Advance(kLengthMs - 350 - 1);
    harness->RunUntilIdle();
    EXPECT_EQ(notices.size(), 1u);
    harness->Advance(1);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].code, MCI_NOTIFY_SUCCESSFUL);

    // Closing a playing device aborts its notice once; a stopped device closes quietly.
    notices.clear();
    // The previous play ran to the end, so a seek to the start is needed for this play to last 100
    // ms before the close.
    ASSERT_EQ(Simple(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT), MCIERR_NONE);
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    harness->Advance(100);
    ASSERT_EQ(Simple(id, MCI_CLOSE), MCIERR_NONE);
    // Running on for two seconds shows the closed device posts no later success notice.
    harness->RunFor(2000, 100);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_ABORTED);
    EXPECT_EQ(OpenMciDeviceCount(), 0);
}

TEST_F(MciTest, ASecondPlaySupersedesTheFirstNotice) {
    MCIDEVICEID id = OpenPlaced();
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    harness->Advance(200);
    // A second play on the same device supersedes the first notice but keeps the position, so the
    // whole run still ends at kLengthMs.
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    harness->Advance(kLengthMs - 200);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_SUPERSEDED);
    EXPECT_EQ(notices[1].code, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MciTest, PlayWithWaitReturnsAtTheEndShowingFramesThenNotifies) {
    MCIDEVICEID id = OpenPlaced();
    // The test looks at the desktop half way through, while the play holds this thread.
    uint64_t start = ClockMicros();
    bool sampled = false;
    uint32_t midway = 0;
    // The scheduler fires once at start + 550000 µs while the waiting play blocks this thread,
    // then returns UINT64_MAX so it never fires again.
    int probe = AddClockScheduler({[&] { return sampled ? UINT64_MAX : start + 550000; },
                                   [&](uint64_t) {
                                       sampled = true;
                                       midway = Shown();
                                   }});
    ASSERT_EQ(Play(id, MCI_NOTIFY | MCI_WAIT, window), MCIERR_NONE);
    RemoveClockScheduler(probe);
    uint64_t took = ClockMicros() - start;
    // A waiting play returns no earlier than the movie's length and at most one millisecond later.
    EXPECT_GE(took, uint64_t{kLengthMs} * 1000);
    EXPECT_LE(took, uint64_t{kLengthMs} * 1000 + 1000);
    EXPECT_TRUE(sampled);
    EXPECT_TRUE(NearColour(midway, FrameColour(5))) << std::hex << midway;
    EXPECT_TRUE(ShowsFrame(kFrames - 1));
    // Even with MCI_WAIT the notice is posted, so it appears only after the message loop runs.
    EXPECT_TRUE(notices.empty()) << "posted, not sent";
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notices[0].id, LPARAM(id));
}

TEST_F(MciTest, SeekToStartReplaysFromTheFirstFrame) {
    MCIDEVICEID id = OpenPlaced();
    ASSERT_EQ(Play(id, 0, nullptr), MCIERR_NONE);
    // Playing past the end leaves the last frame, and the position stays at the end.
    harness->Advance(kLengthMs + 100);
    EXPECT_TRUE(ShowsFrame(kFrames - 1));
    // Playing at the end ends at once.
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_SUCCESSFUL);

    ASSERT_EQ(Simple(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT), MCIERR_NONE);
    EXPECT_TRUE(ShowsFrame(0));
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    // Four frame lengths plus 50 ms lands inside frame 4.
    harness->Advance(kFrameMs * 4 + 50);
    EXPECT_TRUE(ShowsFrame(4));
    harness->Advance(kLengthMs);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].code, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MciTest, APlayWithoutNoticeOrHiddenPostsAndDrawsNothing) {
    MCIDEVICEID id = OpenPlaced();
    MciWindowParams hide;
    hide.nCmdShow = SW_HIDE;
    // Hiding changes only the window state; no hwnd is given and none is needed.
    ASSERT_EQ(SendMciCommand(id, MCI_WINDOW, MCI_DGV_WINDOW_STATE, &hide), MCIERR_NONE);
    // A callback alone does not ask for a notice, and a hidden device draws nothing during the
    // play.
    ASSERT_EQ(Play(id, 0, window), MCIERR_NONE);  // a callback without MCI_NOTIFY
    harness->RunFor(kLengthMs + 200, 50);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(ShowsFrame(0)) << "hidden: the picture placed before stays";
}

TEST_F(MciTest, OpenFailuresGiveIdZeroAndAnError) {
    const std::string garbage = *folder / "garbage.avi";
    folder->Write("garbage.avi", std::string(4000, 'x'));
    const std::string text = *folder / "notes.txt";
    folder->Write("notes.txt", "not a movie");
    struct Case {
        std::string path;
        MCIERROR error;
    } cases[] = {
        {*folder / "missing.avi", MCIERR_FILE_NOT_FOUND},
        {garbage, MCIERR_INVALID_FILE},
        {text, MCIERR_EXTENSION_NOT_FOUND},
        {*folder / "avi", MCIERR_EXTENSION_NOT_FOUND},
    };
    for (const Case& c : cases) {
        MCIERROR error = 0;
        EXPECT_EQ(Open(c.path, &error), 0u) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    MciOpenParams noName;
    // The preset 77 shows that a failed open writes 0 into deviceId.
    noName.deviceId = 77;
    EXPECT_EQ(SendMciCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &noName), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(noName.deviceId, 0u);
    EXPECT_EQ(SendMciCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, nullptr), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(OpenMciDeviceCount(), 0);
    EXPECT_FALSE(IsAudioOutputOpen()) << "a failed open gives the output back";
    // The file name is found whatever its case.
    std::string otherCase = moviePath.substr(0, moviePath.size() - 8) + "cLIP.AVI";
    EXPECT_NE(Open(otherCase), 0u);
}

TEST_F(MciTest, CommandsToIdsNotOpenFailAndPostNothing) {
    MCIDEVICEID id = OpenPlaced();
    ASSERT_EQ(Simple(id, MCI_CLOSE), MCIERR_NONE);
    MciRectParams put;
    put.rc = kDest;
    MciWindowParams show;
    show.hwnd = window;
    // Id 0, the closed device and an id never given out are all rejected, even with MCI_NOTIFY,
    // and nothing is posted for them.
    for (MCIDEVICEID bad : {MCIDEVICEID{0}, id, id + 100}) {
        EXPECT_EQ(Play(bad, MCI_NOTIFY, window), MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(Play(bad, MCI_NOTIFY | MCI_WAIT, window), MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(Simple(bad, MCI_STOP, MCI_NOTIFY), MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(Simple(bad, MCI_CLOSE, MCI_NOTIFY), MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(Simple(bad, MCI_SEEK, MCI_SEEK_TO_START | MCI_NOTIFY), MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(SendMciCommand(bad, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, &put),
                  MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(SendMciCommand(bad, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &show), MCIERR_INVALID_DEVICE_ID);
    }
    harness->RunFor(200, 50);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MciTest, BadArgumentsOnAnOpenDeviceFail) {
    MCIDEVICEID id = OpenPlaced();
    MciRectParams put;
    struct Case {
        RECT rc;
        MCIERROR error;
    } cases[] = {
        {RECT{0, 0, 0, 10}, MCIERR_OUTOFRANGE},
        {RECT{0, 0, 10, -1}, MCIERR_OUTOFRANGE},
        {RECT{0, 0, 9000, 10}, MCIERR_OUTOFRANGE},
        {RECT{-5, -5, 10, 10}, MCIERR_NONE},
    };
    for (const Case& c : cases) {
        put.rc = c.rc;
        EXPECT_EQ(SendMciCommand(id, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, &put), c.error);
    }
    // A rectangle without MCI_DGV_PUT_DESTINATION names nothing to place, so it counts as missing.
    EXPECT_EQ(SendMciCommand(id, MCI_PUT, MCI_DGV_RECT, &put), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(SendMciCommand(id, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, nullptr),
              MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(SendMciCommand(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, nullptr), MCIERR_MISSING_PARAMETER);
    // A seek must say where to go; MCI_SEEK_TO_START is the only position used here, and it is
    // refused on a stop.
    EXPECT_EQ(Simple(id, MCI_SEEK, MCI_WAIT), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(Simple(id, MCI_STOP, MCI_SEEK_TO_START), MCIERR_FLAGS_NOT_COMPATIBLE);
    EXPECT_EQ(Simple(id, 99), MCIERR_UNRECOGNIZED_COMMAND);
    // Other commands with MCI_NOTIFY answer at once.
    EXPECT_EQ(Simple(id, MCI_STOP, MCI_NOTIFY), MCIERR_NONE);
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(MciTest, IdsAreNeverUsedTwiceSoALateNoticeMatchesNoNewDevice) {
    MCIDEVICEID first = OpenPlaced();
    ASSERT_EQ(Play(first, MCI_NOTIFY, window), MCIERR_NONE);
    harness->Advance(100);
    // Closing during a play queues one ABORTED notice carrying the first device's id.
    ASSERT_EQ(Simple(first, MCI_CLOSE), MCIERR_NONE);  // its ABORTED notice is still queued
    std::vector<MCIDEVICEID> later;
    for (int i = 0; i < 5; ++i) {
        later.push_back(Open(moviePath));
        // Closing the devices opened at even steps frees their ids, giving the open after each
        // close a chance to reuse one.
        if (i % 2 == 0) Simple(later.back(), MCI_CLOSE);
    }
    harness->RunUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    for (MCIDEVICEID id : later) {
        EXPECT_NE(id, 0u);
        EXPECT_NE(LPARAM(id), notices[0].id);
    }
    std::vector<MCIDEVICEID> all = later;
    all.push_back(first);
    std::sort(all.begin(), all.end());
    // After sorting, no two neighbours are equal, so all six ids are distinct.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST_F(MciTest, ADestroyedWindowIsNotDrawnOnAndTheNoticeIsDropped) {
    MCIDEVICEID id = OpenPlaced();
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    harness->Advance(150);
    // After the window is destroyed, no drawing or notice may reach it, yet the device still
    // closes normally.
    DestroyWindow(window);
    harness->RunFor(kLengthMs, 50);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Simple(id, MCI_CLOSE), MCIERR_NONE);
}

// A movie of the data set, found whatever the case of its name, stretched unevenly as the logo
// screen shows its third movie.
TEST_F(MciTest, ASampleMoviePlaysThroughToItsNotice) {
    const std::string path = testing_support::TestDataDir() + "/movies/S14.AVI";
    std::unique_ptr<MovieReader> reader;
    // The movie's length is read directly through MovieReader, so the test needs no fixed
    // duration.
    ASSERT_EQ(MovieReader::Open(ResolvePath(path), MovieOutputFormat{}, &reader), MOVIE_OK);
    const uint64_t lengthMs = reader->Info().durationMicros / 1000;
    reader.reset();

    MCIDEVICEID id = Open(path);
    ASSERT_NE(id, 0u);
    MciRectParams put;
    // Placed at (10, 5) with size 160 by 180, which does not keep the movie's proportions.
    put.rc = RECT{10, 5, 160, 180};
    ASSERT_EQ(SendMciCommand(id, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, &put), MCIERR_NONE);
    MciWindowParams show;
    show.hwnd = window;
    show.nCmdShow = SW_SHOWNORMAL;
    ASSERT_EQ(SendMciCommand(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE, &show), MCIERR_NONE);
    // Samples every fourth pixel of the placed picture, 40 by 45 values, as raw desktop pixels.
    auto picture = [&] {
        std::vector<uint32_t> p;
        for (int32_t y = 0; y < 180; y += 4)
            for (int32_t x = 0; x < 160; x += 4)
                p.push_back(harness->RawPixel(kWindowX + 10 + x, kWindowY + 5 + y));
        return p;
    };
    std::vector<uint32_t> first = picture();
    ASSERT_EQ(Play(id, MCI_NOTIFY, window), MCIERR_NONE);
    harness->RunFor(uint32_t(lengthMs / 2), 10);
    EXPECT_NE(picture(), first);
    // The remaining half plus one millisecond reaches the end, so the success notice has been
    // delivered.
    harness->RunFor(uint32_t(lengthMs - lengthMs / 2) + 1, 10);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, MCI_NOTIFY_SUCCESSFUL);
}

// On an 8-bit desktop the frames come out as the nearest colours of the system palette.
class MciPaletteTest : public MciTest {
  protected:
    int Depth() const override { return 8; }
};

TEST_F(MciPaletteTest, FramesGoThroughTheSystemPalette) {
    MCIDEVICEID id = OpenPlaced();
    ASSERT_EQ(Play(id, 0, nullptr), MCIERR_NONE);
    const Surface& desktop = GetDesktopSurface();
    for (int i = 0; i < kFrames; ++i) {
        uint32_t c = FrameColour(i);
        // The expected raw pixel is the desktop's own mapping of the frame colour, so the match
        // must be exact.
        uint32_t wanted = ColorToPixel(desktop, RGB(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
        EXPECT_EQ(harness->RawPixel(kProbeX, kProbeY), wanted) << "frame " << i;
        // Advancing one frame length steps to the next frame, since frames begin at multiples of
        // kFrameMs.
        harness->Advance(kFrameMs);
    }
}

}  // namespace
