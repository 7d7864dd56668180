/*
 * Starts and ends the program: WinMain sets up the tracked heap and the animation archive.
 * RunApplication then registers the window classes from CLASS_TABLE, creates the full-screen main
 * window of class BlackWindow, opens and indexes resource.000, builds the shared palettes and
 * shows the logo window before it enters the message loop. Screens end the run through
 * QuitProgram, which destroys the main window and posts the quit that ends the loop.
 * QuitProgramAfterFailure also sets endedByFailure, which WinMain turns into exit status 1. Class
 * registration, the hand cursor and the palettes live in the shell slots; ReleaseShellResources
 * releases them after the loop and on each start-up failure inside RunApplication, and ExitProgram
 * runs on both paths out of WinMain.
 */
#include "shell/application.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "audio/sound_front_end.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/system/files.h"
#include "platform/window/termination_signals.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/status_overlay.h"
#include "screens/help_window.h"
#include "screens/load_window.h"
#include "screens/main_menu.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "screens/save_window.h"
#include "shell/animation_archive.h"
#include "shell/install_settings.h"
#include "shell/our_button.h"
#include "shell/program_resources.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "shell/tracked_heap.h"
#include "workshop/assembly_window.h"
#include "workshop/parts_shelf.h"
#include "workshop/robot_choice.h"
#include "workshop/stage_picture.h"
#include "workshop/tool_box.h"
#include "workshop/workshop_frame.h"

using namespace plat;

namespace {

// Title of both the main window and the logo window.
constexpr const char* PRODUCT_NAME = "Zandrel";

// Set when the run is ended by a failure, whichever quit the message loop sees last.
bool endedByFailure = false;
// Resource name of the icon that PROGRAM rows load from the instance; DestroyClassIcon destroys it
// again when the main window goes.
constexpr const char* MAIN_ICON = "#135";

// Start-up failures end with status 1 and one line on standard error, beside any box.
void ReportStartFailure(const char* what) {
    std::fprintf(stderr, "velkor: %s\n", what);
}

// One row of the class table. brush: a stock brush number, or -1 for none.
struct ClassRow {
    const char* name;
    uint32_t style;
    // Procedure installed for the class; OurButtonProc also selects the path in RegisterRow that
    // copies the system button class.
    WNDPROC proc;
    // Bytes of extra window memory; unused for the button row, which keeps the system button
    // class's value.
    int32_t windowExtra;
    // APPLICATION loads the system default icon, PROGRAM loads the program's own MAIN_ICON, and
    // NONE leaves the class without an icon.
    enum Icon { APPLICATION, NONE, PROGRAM } icon;
    // HAND takes the cursor that RunApplication loads into the shell slots, so registration must
    // come after that load.
    enum Cursor { ARROW, HAND } cursor;
    int32_t brush;
};

// Marks a row that gets no background brush at all, unlike NULL_BRUSH, which is a stock object and
// is still set on the class.
constexpr int32_t NO_BRUSH = -1;

// Order matters: GetWindowClassName hands out these indexes, and RunApplication checks the
// registration result only for the first two rows. The save, load, credits and help rows ask for
// one byte of extra window memory.
const ClassRow CLASS_TABLE[WINDOW_CLASS_COUNT] = {
    {"TromStatus", CS_BYTEALIGNWINDOW, TromStatusProc, 0, ClassRow::NONE, ClassRow::ARROW, WHITE_BRUSH},
    {"DefectsWindow", CS_BYTEALIGNWINDOW | CS_OWNDC | CS_HREDRAW | CS_VREDRAW, DefectsWindowProc, 0,
     ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"QuestWindow", CS_BYTEALIGNWINDOW | CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, QuestWindowProc, 0,
     ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"OptionsWindow", CS_HREDRAW | CS_VREDRAW, OptionsWindowProc, 0, ClassRow::APPLICATION, ClassRow::ARROW,
     NULL_BRUSH},
    {"BlackWindow", CS_HREDRAW | CS_VREDRAW, BlackWindowProc, 0, ClassRow::PROGRAM, ClassRow::ARROW,
     BLACK_BRUSH},
    {"SaveWnd", CS_HREDRAW | CS_VREDRAW, SaveWndProc, 1, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"LoadWnd", CS_HREDRAW | CS_VREDRAW, LoadWndProc, 1, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"CreditsWnd", CS_HREDRAW | CS_VREDRAW, CreditsWndProc, 1, ClassRow::APPLICATION, ClassRow::ARROW,
     NULL_BRUSH},
    {"HelpWnd", CS_HREDRAW | CS_VREDRAW, HelpWndProc, 1, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"StagesWindow", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, StagesWindowProc, 0, ClassRow::APPLICATION,
     ClassRow::ARROW, NULL_BRUSH},
    {"AssWindow", CS_BYTEALIGNWINDOW | CS_OWNDC | CS_DBLCLKS, AssWindowProc, 0, ClassRow::APPLICATION,
     ClassRow::ARROW, NO_BRUSH},
    {"PartsWindow", CS_BYTEALIGNWINDOW | CS_OWNDC | CS_DBLCLKS, PartsWindowProc, 0, ClassRow::APPLICATION,
     ClassRow::ARROW, NO_BRUSH},
    {"MainDlg", CS_HREDRAW | CS_VREDRAW, MainDlgProc, 0, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"AssWnd", CS_HREDRAW | CS_VREDRAW, AssWndProc, 0, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"ToolBoxWnd", CS_HREDRAW | CS_VREDRAW, ToolBoxWndProc, 0, ClassRow::APPLICATION, ClassRow::HAND,
     NULL_BRUSH},
    {"QuitWnd", CS_HREDRAW | CS_VREDRAW, QuitWndProc, 0, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"GameWnd", CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, GameWndProc, 0,
     ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"GbbWnd", CS_HREDRAW | CS_VREDRAW, GbbWndProc, 0, ClassRow::APPLICATION, ClassRow::ARROW, NULL_BRUSH},
    {"IntroWnd", CS_HREDRAW | CS_VREDRAW, IntroWndProc, 0, ClassRow::APPLICATION, ClassRow::ARROW,
     BLACK_BRUSH},
    {"LogoWnd", CS_HREDRAW | CS_VREDRAW, LogoWndProc, 0, ClassRow::APPLICATION, ClassRow::ARROW, BLACK_BRUSH},
    {"DemoWnd", CS_HREDRAW | CS_VREDRAW, DemoWndProc, 0, ClassRow::APPLICATION, ClassRow::ARROW, BLACK_BRUSH},
    {"OurButton", 0, OurButtonProc, 0, ClassRow::APPLICATION, ClassRow::HAND, BLACK_BRUSH},
};

// Returns the class atom, or 0 on failure. For the button row, the row's style, extra bytes and
// icon are not used: the class starts as a copy of the system "button" class and keeps that
// class's extra bytes and icon. The copied procedure is kept in the shell slots, with
// DefWindowProc taking its place when the class cannot be read.
ATOM RegisterRow(const ClassRow& row, HINSTANCE instance) {
    WNDCLASS wc{};
    if (row.proc == OurButtonProc) {
        // A copy of the system button class with double clicks, our instance, cursor and brush;
        // the button's own procedure does the work behind ours.
        WNDCLASS button{};
        if (GetClassInfo(nullptr, "button", &button)) {
            wc = button;
            GetShellSlots().buttonProc = button.lpfnWndProc;
        } else {
            GetShellSlots().buttonProc = DefWindowProc;
        }
        // Added to whatever style was copied, or set alone when the copy failed and wc is still
        // zeroed.
        wc.style |= CS_DBLCLKS;
    } else {
        wc.style = row.style;
        wc.cbWndExtra = row.windowExtra;
        if (row.icon == ClassRow::APPLICATION) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        if (row.icon == ClassRow::PROGRAM) wc.hIcon = LoadIcon(instance, MAIN_ICON);
    }
    // Set after both branches, so our procedure replaces the copied button procedure in the class.
    wc.lpfnWndProc = row.proc;
    wc.hInstance = instance;
    wc.hCursor = row.cursor == ClassRow::HAND ? GetHandCursor() : LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = row.brush == NO_BRUSH ? nullptr : GetStockObject(row.brush);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = row.name;
    return RegisterClass(&wc);
}

// Only the BlackWindow class carries an icon loaded from the instance, so only that one is
// destroyed; this runs on the main window's WM_DESTROY, while the window can still give its
// instance handle.
void DestroyClassIcon(HWND hwnd) {
    WNDCLASS wc{};
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
    if (GetClassInfo(instance, "BlackWindow", &wc) && wc.hIcon) DestroyIcon(wc.hIcon);
}

void ReleaseHandCursor() {
    DestroyCursor(GetHandCursor());
    SetHandCursor(nullptr);
}

// Each slot is nulled after deletion, so a later call deletes nothing twice and BuildPalettes can
// fill the slots again.
void DeletePalettes() {
    ShellSlots& s = GetShellSlots();
    HPALETTE* all[] = {&s.mainPalette,      &s.macPalette,       &s.assPalette,       &s.bmvPalette,
                       &s.questPalettes[0], &s.questPalettes[1], &s.questPalettes[2], &s.gbbPalette};
    for (HPALETTE* p : all) {
        if (*p) DeleteObject(*p);
        *p = nullptr;
    }
}

// Needs the archive index to be read first, because each name is looked up in it; a name that is
// not found leaves its slot null, which DeletePalettes accepts.
void BuildPalettes() {
    ShellSlots& s = GetShellSlots();
    s.mainPalette = LoadArchivePalette("main");
    s.macPalette = LoadArchivePalette("mac");
    s.assPalette = LoadArchivePalette("ass");
    s.bmvPalette = LoadArchivePalette("bmv");
    s.questPalettes[0] = LoadArchivePalette("quest0");
    s.questPalettes[1] = LoadArchivePalette("quest1");
    s.questPalettes[2] = LoadArchivePalette("quest2");
    s.gbbPalette = LoadArchivePalette("gbb");
}

// The shut-down steps that undo registration, the cursor and the palettes; a start-up that fails half way
// takes them too, so that nothing it made outlives it.
void ReleaseShellResources(HINSTANCE instance, HINSTANCE previous) {
    // Classes are unregistered only under the same condition under which RunApplication registered
    // them; after a failed registration, every name in the table is passed, registered or not.
    if (!previous) {
        for (int i = 0; i < WINDOW_CLASS_COUNT; ++i)
            UnregisterClass(CLASS_TABLE[i].name, instance);
    }
    ReleaseHandCursor();
    DeletePalettes();
}

}  // namespace

const char* GetWindowClassName(int index) {
    // Null for any index outside 0 to WINDOW_CLASS_COUNT - 1.
    return index >= 0 && index < WINDOW_CLASS_COUNT ? CLASS_TABLE[index].name : nullptr;
}

LRESULT BlackWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Sound starts with the main window and stops in its WM_DESTROY, so any path that
            // destroys the main window, QuitProgram included, ends the sound.
            InitSound(hwnd, 1);
            // Ctrl+C in the terminal and SIGTERM end the program the normal way, not outright.
            PostEndSessionOnSignals(hwnd);
            break;
        case WM_ENDSESSION:
            // Quits the way a screen does; returning here skips DefWindowProc.
            QuitProgram(nullptr);
            return 0;
        case WM_DESTROY:
            StopEndSessionOnSignals();
            ShutdownSound(1);
            DestroyClassIcon(hwnd);
            break;
        case WM_SYSCOMMAND:
            // The system close command does not close the main window.
            if (wParam == SC_CLOSE) return 0;
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void QuitProgram(HWND window) {
    if (window) DestroyWindow(window);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    DestroyWindow(main);
    GetShellSlots().mainWindow = nullptr;
    PostQuitMessage(0);
}

void QuitProgramAfterFailure(HWND window) {
    endedByFailure = true;
    QuitProgram(window);
}

int16_t RunApplication(HINSTANCE instance, HINSTANCE previous) {
    ShellSlots& slots = GetShellSlots();
    // Loaded before registration, because RegisterRow gives this cursor to HAND rows.
    SetHandCursor(LoadCursor(instance, "CrsHand"));
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // The frame is the desktop rectangle; the main window is then made at (0, 0) with the frame's
    // right and bottom as its width and height.
    GetLayoutFrame() = LayoutFrame{desktop.left, desktop.top, desktop.right, desktop.bottom};
    SetScreenMode(SCREEN_MAIN_MENU);

    if (!previous) {
        for (int i = 0; i < WINDOW_CLASS_COUNT; ++i) {
            // Only the status overlay's two classes are checked, as they always were.
            if (!RegisterRow(CLASS_TABLE[i], instance) && i < 2) {
                ReportStartFailure("cannot register the window classes");
                ReleaseShellResources(instance, previous);
                return 1;
            }
        }
    }

    const LayoutFrame& frame = GetLayoutFrame();
    slots.mainWindow = CreateWindowEx(0, "BlackWindow", PRODUCT_NAME, WS_POPUP | WS_VISIBLE | WS_SYSMENU, 0,
                                      0, frame.right, frame.bottom, nullptr, 0, instance, nullptr);
    UpdateWindow(slots.mainWindow);

    std::string folder;
    if (GetResourcePath(folder) != 0) {
        // The main window already runs the sound: end the way a missing archive does.
        ReportStartFailure(GetInstallSettingsFailure().c_str());
        // Destroying the main window stops its sound and signal handling through WM_DESTROY; the
        // quit it posts is never read, because the loop is not entered.
        QuitProgram(nullptr);
        ReleaseShellResources(instance, previous);
        return 1;
    }
    const std::string path = folder + "\\resource.000";
    slots.archiveFile = _lopen(path.c_str(), OF_READ);
    std::string reason;
    if (slots.archiveFile == HFILE_ERROR) {
        // A file that is there but cannot be read (its permissions, a pipe in its place) is not
        // called missing.
        const int error = errno;
        if (error == ENOENT) {
            MessageBox(nullptr, "Can't Find  File RESOURCE.000 \n               Good-bye!", "ERROR",
                       MB_OK | MB_ICONERROR);
            ReportStartFailure(("cannot find " + DisplayPath(path)).c_str());
        } else {
            const std::string text =
                "Can't Read  File RESOURCE.000 \n" + DescribeOpenError(error) + "\n               Good-bye!";
            MessageBox(nullptr, text.c_str(), "ERROR", MB_OK | MB_ICONERROR);
            ReportStartFailure(
                ("cannot read " + DisplayPath(path) + ": " + DescribeOpenError(error)).c_str());
        }
        QuitProgram(nullptr);
        ReleaseShellResources(instance, previous);
        return 1;
    }
    if (!ReadArchiveIndex(slots.archiveFile, &reason)) {
        const std::string text = "File RESOURCE.000 Is Damaged \n" + reason + "\n               Good-bye!";
        MessageBox(nullptr, text.c_str(), "ERROR", MB_OK | MB_ICONERROR);
        ReportStartFailure(("the archive " + DisplayPath(path) + " is damaged: " + reason).c_str());
        // Closed and set to HFILE_ERROR so that ReadArchiveBytes refuses any later read.
        _lclose(slots.archiveFile);
        slots.archiveFile = HFILE_ERROR;
        QuitProgram(nullptr);
        ReleaseShellResources(instance, previous);
        return 1;
    }
    // Built only once the index has been read without error.
    BuildPalettes();
    // Turns the warning beep off without writing the user profile, since the last argument is 0.
    SystemParametersInfo(SPI_SETBEEP, 0, nullptr, 0);

    // Centred at 640 by 480 in the frame: on a 1024 by 768 desktop its corner lands at (192, 144).
    HWND logo =
        CreateWindowEx(0, "LogoWnd", PRODUCT_NAME, WS_POPUP | WS_VISIBLE, (frame.right - 640) / 2,
                       (frame.bottom - 480) / 2, 640, 480, slots.mainWindow, 0,
                       reinterpret_cast<HINSTANCE>(GetWindowLong(slots.mainWindow, GWL_HINSTANCE)), nullptr);
    // Posted rather than sent, so the logo window handles it from the message loop below.
    PostMessage(logo, MSG_PLAY_MOVIES, 1, 3);

    MSG msg{};
    // A result of 0 (WM_QUIT) or -1 (error) ends the loop.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }

    ReleaseShellResources(instance, previous);
    HDC screen = GetDC(nullptr);
    // Gives the system its static colours back once the program's palettes are deleted.
    SetSystemPaletteUse(screen, SYSPAL_STATIC);
    ReleaseDC(nullptr, screen);
    _lclose(slots.archiveFile);
    slots.archiveFile = HFILE_ERROR;
    // QuitProgram posts 0, so a normal quit returns 0; a quit after failure is told apart only by
    // endedByFailure.
    return static_cast<int16_t>(msg.wParam & 0xFFFF);
}

int ExitProgram(int code) {
    CloseAnimationArchive();
    FreeAllTracked();
    CloseTrackedHeap();
    return code;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char*, int32_t) {
    // Reset at the start of each run; only QuitProgramAfterFailure sets it.
    endedByFailure = false;
    // Comes first, because ExitProgram frees and closes this heap on every path out.
    InitTrackedHeap();
    DeclareProgramCursors(instance);
    // This failure comes before any class or window exists, so ExitProgram alone is enough.
    if (!OpenAnimationArchive()) {
        ReportStartFailure(GetAnimationArchiveFailure().c_str());
        return ExitProgram(1);
    }
    const int16_t code = RunApplication(instance, previous);
    // Example: a quit after failure posts 0, RunApplication returns 0 and endedByFailure is true,
    // so the status is 1.
    return ExitProgram(code != 0 || endedByFailure ? 1 : 0);
}
