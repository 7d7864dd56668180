// The whole program's start-up and shut-down, headless, from its entry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_object.h"
#include "platform/system/files.h"
#include "platform/window/termination_signals.h"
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

// What start-up says when an archive is there but cannot be used: never "Can't Find", always a
// box, one separator in the paths.
TEST_F(Program, UnreadableOrDamagedArchivesSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> make;
        const char* box;
        const char* caption;
        std::string line;  // on standard error, after "velkor: "
    };
    const auto halve = [](const TempFolder& t, const char* name) {
        const std::string path = t / ("data/RESOURCE/" + std::string(name));
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    };
    const Case cases[] = {
        {"resource.000 cannot be read",
         [](const TempFolder& t) {
             ASSERT_EQ(symlink("resource.000", (t / "data/RESOURCE/resource.000").c_str()), 0);
         },
         "Can't Read  File RESOURCE.000 \nToo many levels of symbolic links\n               Good-bye!",
         "ERROR", "cannot read DATA/RESOURCE/resource.000: Too many levels of symbolic links"},
        {"resource.000 halved",
         [&](const TempFolder& t) {
             CopyArchive(t, "resource.000");
             halve(t, "resource.000");
         },
         "File RESOURCE.000 Is Damaged \n", "ERROR",
         "the archive DATA/RESOURCE/resource.000 is damaged: the "},
        {"resource.006 halved",
         [&](const TempFolder& t) {
             CopyArchive(t, "resource.000");
             halve(t, "resource.006");
         },
         "The animation archive is damaged:\n", "resource.006",
         "the animation archive DATA/RESOURCE/resource.006 is damaged: "},
    };
    for (const Case& c : cases) {
        TempFolder t;
        Install(t);
        CopyArchive(t, "resource.006");
        c.make(t);
        harness.boxes.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(t.Path()), 1) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        std::string line = c.line;
        line.replace(line.find("DATA"), 4, t / "data");
        EXPECT_NE(err.find("velkor: " + line), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(err.find('\\'), std::string::npos) << err;
        ASSERT_EQ(harness.boxes.size(), 1u) << c.what;
        EXPECT_EQ(harness.boxes[0].text.rfind(c.box, 0), 0u) << c.what << ": " << harness.boxes[0].text;
        EXPECT_EQ(harness.boxes[0].caption, c.caption);
        EXPECT_EQ(GetMainWindow(), nullptr);
    }
}

TEST_F(Program, ASettingLongerThanItsBufferIsNamedAtStartUp) {
    TempFolder t;
    const std::string data = t / std::string(90, 'd');
    t.Write("zandrel.ini", "[Installation]\nFullInstallation=1\nCDPath=" + data + "\nHDPath=" + data + "\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(t.Path()), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the CDPath of the settings file " + t.Path() +
                       "/zandrel.ini is longer than the 79 characters it may have"),
              std::string::npos)
        << err;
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

// Ctrl+C in the terminal (SIGINT) and SIGTERM end the program the normal way: the windows go,
// the sound closes, nothing leaks, and the status is success.
TEST_F(Program, TerminationSignalsEndThroughTheNormalShutDown) {
    for (int signal : {SIGINT, SIGTERM}) {
        HWND main = nullptr;
        harness.boxes.clear();
        harness.Script({
            [&] {
                main = GetMainWindow();
                ASSERT_TRUE(IsWindow(main));
                ASSERT_EQ(kill(getpid(), signal), 0);
                WaitForSignalsPosted();
            },
            [&] { ADD_FAILURE() << "the program did not end on signal " << signal; },
        });
        EXPECT_EQ(Run(testing_support::TestDataDir()), 0) << signal;
        EXPECT_FALSE(IsWindow(main));
        EXPECT_EQ(GetMainWindow(), nullptr);
        EXPECT_TRUE(harness.boxes.empty());  // no leak report
        // The handlers went with the main window: the default actions are back.
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

}  // namespace

namespace {

// The program itself run as a child process in folder, with the display variables of this
// process taken away and the given ones (NAME=value) set instead; standard error is kept, or
// is a pipe whose reader has gone. The wait is bounded: a child still running at the bound is
// killed, so a test never hangs on it.
struct ChildRun {
    bool ended = false;  // by itself, before the bound
    int status = -1;     // its exit status when it ended
    int signal = 0;      // the signal that ended it, if one did
    std::string err;
};

struct ChildSetup {
    bool errToClosedPipe = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;  // ulimit -f, in bytes
};

ChildRun RunProgramProcess(const std::string& folder, const std::vector<std::string>& set,
                           ChildSetup setup = {}) {
    TempFolder out;
    const std::string errFile = out / "stderr";
    int errPipe[2] = {-1, -1};
    if (setup.errToClosedPipe) {
        EXPECT_EQ(pipe(errPipe), 0);
        close(errPipe[0]);  // no reader, ever
    }
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") &&
            !v.starts_with("SDL_VIDEODRIVER="))
            vars.emplace_back(v);
    }
    vars.insert(vars.end(), set.begin(), set.end());
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(VELKOR_PROGRAM), nullptr};

    ChildRun run;
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        const int fd =
            setup.errToClosedPipe ? errPipe[1] : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(127);
        const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
        if (setup.fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        execve(VELKOR_PROGRAM, argv, envp.data());
        _exit(127);
    }
    if (setup.errToClosedPipe) close(errPipe[1]);
    EXPECT_GT(child, 0);
    if (child <= 0) return run;
    int status = 0;
    // A minute at most (the sanitizer build starts slowly); a program that ends as it should
    // takes a fraction of a second.
    for (int i = 0; i < 6000 && !run.ended; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) {
            run.ended = true;
        } else {
            usleep(10000);
        }
    }
    if (!run.ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    if (run.ended && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (run.ended && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// With no display to open and none asked for, SDL would fall back to a driver that shows
// nothing and the game would run unseen until killed: the program stops at once and says why.
// The screenless drivers still run when asked for by name (then, in a folder without settings,
// start-up goes on to name the missing settings file).
TEST(NoDisplay, TheProgramStopsAndSaysSoUnlessAScreenlessDriverIsAskedFor) {
    TempFolder empty;
    const struct {
        const char* what;
        std::vector<std::string> set;
        std::string folder;
        const char* line;  // expected on standard error
    } cases[] = {
        {"no display variable",
         {},
         testing_support::TestDataDir(),
         "no display to open a window on: DISPLAY and WAYLAND_DISPLAY are not set"},
        {"a display that is not there",
         {"DISPLAY=:4739"},
         testing_support::TestDataDir(),
         "no display to open a window on: cannot open DISPLAY=:4739"},
        {"the dummy driver asked for", {"SDL_VIDEODRIVER=dummy"}, empty.Path(), "zandrel.ini"},
        {"the offscreen driver asked for", {"SDL_VIDEODRIVER=offscreen"}, empty.Path(), "zandrel.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun run = RunProgramProcess(c.folder, c.set);
        ASSERT_TRUE(run.ended) << "still running at the bound: " << run.err;
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        if (c.folder == empty.Path()) {
            EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
        }
    }
}

// A write the program cannot make never ends it: not a line to standard error when the pipe's
// reader has gone (a log reader that died), nor a write past the file-size limit (ulimit -f),
// which the display's and the sound's libraries may meet before the game writes anything. Here
// the line that names the missing settings file is such a write; the program ends on its own
// failure, with status 1, not by the signal.
TEST(WriteFailures, NeverEndTheProgramBySignal) {
    TempFolder empty;
    const struct {
        const char* what;
        ChildSetup setup;
        bool lineKept;
    } cases[] = {
        {"standard error a pipe with no reader", {true, RLIM_INFINITY}, false},
        {"standard error a file at the size limit", {false, 0}, false},
        {"a limit the line fits under", {false, 1000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun run =
            RunProgramProcess(empty.Path(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, c.setup);
        ASSERT_TRUE(run.ended) << "still running at the bound: " << run.err;
        EXPECT_EQ(run.signal, 0) << strsignal(run.signal);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.find("zandrel.ini") != std::string::npos, c.lineKept) << run.err;
    }
}

// A base folder written with its separator at the end, or the root itself: the paths the
// program names have one separator between folders.
TEST_F(Program, PathsNamedAtStartUpHaveSingleSeparators) {
    for (const char* end : {"/", "//", "\\"}) {
        TempFolder t;
        const std::string data = t / "data" + std::string(end);
        t.Write("zandrel.ini",
                "[Installation]\nFullInstallation=1\nCDPath=" + data + "\nHDPath=" + data + "\n");
        t.MakeFolder("data/RESOURCE");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(t.Path()), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("velkor: cannot open the animation archive " + (t / "data/RESOURCE/resource.006") +
                           ": No such file or directory"),
                  std::string::npos)
            << end << ": " << err;
    }
    TempFolder t;
    t.Write("zandrel.ini", "[Installation]\nFullInstallation=1\nCDPath=/\nHDPath=/\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(t.Path()), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("velkor: cannot open the animation archive /RESOURCE/resource.006: "),
              std::string::npos)
        << err;
}

}  // namespace
