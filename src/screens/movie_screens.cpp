#include "screens/movie_screens.h"

#include "audio/movie_helpers.h"
#include "audio/sound_front_end.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "quest/level_choice.h"
#include "screens/main_menu.h"
#include "shell/button_drawing.h"
#include "shell/install_settings.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"
#include "workshop/robot_choice.h"

using namespace plat;

namespace {

const char* const LOGO_MOVIES[LOGO_MOVIE_COUNT + 1] = {nullptr, "logo1.avi", "logo2.avi", "logo3.avi",
                                                       "s14.avi"};

// One set per window class, for the whole run: a class has one window at a time.
struct MovieScreen {
    explicit MovieScreen(bool isIntro) : intro(isIntro) {}
    std::string folder;    // empty until the settings were read once: then no movie opens
    int16_t position = 0;  // the entry playing
    int16_t last = 0;      // the last entry; also where the run leads
    uint32_t current = 0;  // device of the movie playing, 0 = none
    uint32_t next = 0;     // device of the movie opened ahead, 0 = none
    HBITMAP background = nullptr;
    bool intro;
};

MovieScreen logoScreen(false);
MovieScreen introScreen(true);

std::string EntryName(const MovieScreen& s, int16_t entry) {
    return s.intro ? IntroMovieName(entry) : LogoMovieName(entry);
}

// The device of the entry's movie, or 0. Without a known folder nothing is opened, so that a
// bare file name never reaches the root of the file system.
uint32_t OpenEntry(HWND hwnd, const MovieScreen& s, int16_t entry) {
    const std::string name = EntryName(s, entry);
    if (s.folder.empty() || name.empty()) return 0;
    const std::string path = s.folder + "\\" + name;
    uint32_t device = 0;
    OpenMciElement(path.c_str(), hwnd, &device);
    return device;
}

// Both windows are 640 x 480, where the scaling leaves places as they are; the sizes are not
// scaled.
void PlaceAndPlay(HWND hwnd, const MovieScreen& s, int32_t showState) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const ScreenPlace& intro = intro_places::MOVIE;
    int32_t x = intro.x, y = intro.y, width = intro.width, height = intro.height;
    if (!s.intro) {
        x = 160;
        y = s.position == 3 ? 70 : 120;
        width = 320;
        height = s.position == 3 ? 360 : 240;
    }
    x = x * (client.right - client.left) / DESIGN_WIDTH;
    y = y * (client.bottom - client.top) / DESIGN_HEIGHT;
    PlaceMciWindow(hwnd, s.current, showState, nullptr, x, y, width, height);
    PlayMciDevice(hwnd, s.current, 0);
}

void CloseMovies(HWND hwnd, MovieScreen& s) {
    if (s.next && s.next != s.current) CloseMciDevice(hwnd, &s.next);
    if (s.current) CloseMciDevice(hwnd, &s.current);
    s.next = 0;
    s.current = 0;
}

// The movie at the position has ended (or could not be opened): on to the next entry, or the
// end of the run.
void AdvanceOrEnd(HWND hwnd, MovieScreen& s) {
    ++s.position;
    if (s.position > s.last) {
        EndMovieSequence(hwnd, s.last);
    } else {
        SendMessage(hwnd, MSG_NEXT_MOVIE, 0, 0);
    }
}

void StartSequence(HWND hwnd, MovieScreen& s, int16_t first, int16_t last) {
    s.position = first;
    s.last = last;
    s.current = OpenEntry(hwnd, s, s.position);
    const bool preOpen = s.intro ? s.position != ROBOT_MOVIE_ENTRY : s.last > 1;
    if (preOpen) s.next = OpenEntry(hwnd, s, static_cast<int16_t>(s.position + 1));
    if (!s.current) {
        // A movie that cannot be opened is skipped; the one opened ahead, if any, follows.
        AdvanceOrEnd(hwnd, s);
        return;
    }
    PlaceAndPlay(hwnd, s, SW_SHOW);
}

void NextMovie(HWND hwnd, MovieScreen& s) {
    s.current = s.next;
    s.next = 0;
    // Not opened ahead (its opening failed, or the one before it could not be opened either):
    // open it now, and skip it when that fails too, rather than wait on a black screen for a
    // notice that never comes.
    if (!s.current) s.current = OpenEntry(hwnd, s, s.position);
    if (!s.current) {
        AdvanceOrEnd(hwnd, s);
        return;
    }
    PlaceAndPlay(hwnd, s, SW_SHOWNORMAL);
    if (s.position < s.last) s.next = OpenEntry(hwnd, s, static_cast<int16_t>(s.position + 1));
}

void MovieEnded(HWND hwnd, MovieScreen& s, uint32_t device) {
    if (!s.current) {
        EndMovieSequence(hwnd, s.last);
        return;
    }
    if (device != s.current) return;  // a late notice of a closed device
    CloseMciDevice(hwnd, &s.current);
    AdvanceOrEnd(hwnd, s);
}

void CreateMovieScreen(MovieScreen& s) {
    ShutdownSound(0);
    GetMovieFolder(s.folder);
    SetCurrentPalette(GetShellSlots().macPalette);
    s.current = 0;
    s.next = 0;
    if (s.intro) {
        s.last = INTRO_MOVIE_COUNT;
        // Loaded against a 640 x 480 frame whatever the screen, as the window is.
        LayoutFrame& frame = GetLayoutFrame();
        const LayoutFrame saved = frame;
        frame.right = DESIGN_WIDTH;
        frame.bottom = DESIGN_HEIGHT;
        s.background = LoadArchiveBitmap("IntroWnd");
        frame = saved;
    }
}

void DestroyMovieScreen(HWND hwnd, MovieScreen& s) {
    CloseMovies(hwnd, s);
    if (s.background) DeleteCountedObject(s.background);
    s.background = nullptr;
    InitSound(GetMainWindow(), 0);
}

LRESULT MovieScreenProc(MovieScreen& s, HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            CreateMovieScreen(s);
            return 0;
        case MSG_PLAY_MOVIES:
            StartSequence(hwnd, s, static_cast<int16_t>(wParam & 0xFFFF),
                          static_cast<int16_t>(lParam & 0xFFFF));
            return 0;
        case MSG_NEXT_MOVIE:
            NextMovie(hwnd, s);
            return 0;
        case MM_MCINOTIFY:
            MovieEnded(hwnd, s, static_cast<uint32_t>(lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE || wParam == VK_CANCEL) EndMovieSequence(hwnd, s.last);
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) return 0;
            break;
        case WM_PAINT:
            if (s.intro) {
                PAINTSTRUCT ps{};
                BeginPaint(hwnd, &ps);
                PaintFromBitmap(&ps, hwnd, s.background);
                EndPaint(hwnd, &ps);
                return 0;
            }
            break;
        case WM_QUERYNEWPALETTE:
            if (s.intro) {
                HDC dc = GetDC(hwnd);
                SelectPalette(dc, GetCurrentPalette(), false);
                RealizePalette(dc);
                ReleaseDC(hwnd, dc);
                return 1;
            }
            break;
        case WM_DESTROY:
            DestroyMovieScreen(hwnd, s);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

std::string LogoMovieName(int16_t entry) {
    if (entry < 1 || entry > LOGO_MOVIE_COUNT) return {};
    return LOGO_MOVIES[entry];
}

std::string IntroMovieName(int16_t entry) {
    if (entry < 1 || entry > INTRO_MOVIE_COUNT) return {};
    if (entry == ROBOT_MOVIE_ENTRY) return "s10" + std::to_string(GetRobotIndex()) + ".avi";
    return "s" + std::to_string(entry) + ".avi";
}

LRESULT LogoWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return MovieScreenProc(logoScreen, hwnd, msg, wParam, lParam);
}

LRESULT IntroWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return MovieScreenProc(introScreen, hwnd, msg, wParam, lParam);
}

int16_t GetMovieFolder(std::string& folder) {
    return GetMoviesPath(folder);
}

void EndMovieSequence(HWND window, int16_t last) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    DestroyWindow(window);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE));
    if (last == 7) {
        CreateGbbWnd(instance, main);
    } else if (last >= ROBOT_MOVIE_ENTRY) {
        CreateGameWnd(instance, main);
    } else if (last <= 3) {
        CreateMainDlg(instance, main);
    }
}
