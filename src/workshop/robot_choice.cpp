/*
 * Runs the robot choice window. On creation it resets the shared robot index to 0, scales the
 * three click zones and loads the three robot pictures and the OK button's faces. Each paint then
 * shows the picture that the index selects. A left click in another robot's zone changes the index
 * and repaints at once. OK destroys the window and opens a fresh workshop, which reads the same
 * index through GetRobotIndex.
 */
#include "workshop/robot_choice.h"

#include "audio/sound_front_end.h"
#include "platform/controls/controls.h"
#include "platform/gdi/device_context.h"
#include "screens/popup_skin.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"
#include "workshop/workshop_frame.h"

using namespace plat;

namespace {

// Design units: the OK button's place and size.
constexpr int32_t OK_X = robot_choice_places::OK.x, OK_Y = robot_choice_places::OK.y;
constexpr int32_t OK_WIDTH = robot_choice_places::OK.width, OK_HEIGHT = robot_choice_places::OK.height;

// Handles and zones of the open window, filled by OnCreate and freed by OnDestroy; zones are in
// client pixels and share their indices with robots.
struct RobotChoiceWindow {
    RECT zones[3]{};
    HBITMAP robots[3] = {};  // "good", "better", "best"
    HBITMAP okUp = nullptr, okDown = nullptr, okMask = nullptr;
    HBITMAP okPiece = nullptr;
};
RobotChoiceWindow window;

// Runs on WM_CREATE, before the first paint, so robots[] is filled by the time WM_PAINT reads it.
// The index is reset to 0, so each opening starts on the first robot.
void OnCreate(HWND hwnd) {
    SetRobotIndex(0);
    ComputeRobotZones(window.zones);
    SetCurrentPalette(GetShellSlots().gbbPalette);
    window.robots[0] = LoadArchiveBitmap("good");
    window.robots[1] = LoadArchiveBitmap("better");
    window.robots[2] = LoadArchiveBitmap("best");
    window.okUp = LoadArchiveBitmap("gbbst1");
    window.okDown = LoadArchiveBitmap("gbbst2");
    window.okMask = LoadArchiveBitmap("gbbstm");
    const int32_t x = DesignToPixelsX(OK_X), y = DesignToPixelsY(OK_Y);
    const int32_t w = DesignToPixelsX(OK_WIDTH), h = DesignToPixelsY(OK_HEIGHT);
    CreateWindowEx(0, "OurButton", WORKSHOP_TITLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW, x,
                   y, w, h, hwnd, ID_GBB_OK, reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE)),
                   nullptr);
    // Robot 0's picture gives the button its background whichever robot is shown.
    window.okPiece = CutBitmapPiece(window.robots[0], static_cast<int16_t>(x), static_cast<int16_t>(y),
                                    static_cast<int16_t>(w), static_cast<int16_t>(h));
}

// Deletes all seven bitmaps and clears each handle, so a window opened later starts from null
// handles.
void OnDestroy() {
    for (HBITMAP* b : {&window.robots[0], &window.robots[1], &window.robots[2], &window.okUp, &window.okDown,
                       &window.okMask, &window.okPiece}) {
        DeleteCountedObject(*b);
        *b = nullptr;
    }
}

// The click's client coordinates arrive in lParam's low and high words. A click that changes
// nothing, outside every zone or only in the shown robot's zone, returns before any repaint or
// sound.
void OnClick(HWND hwnd, LPARAM lParam) {
    const int16_t current = GetRobotIndex();
    const int16_t chosen = ChooseRobotAt(window.zones, LOWORD(lParam), HIWORD(lParam), current);
    if (chosen == current) return;
    SetRobotIndex(chosen);
    // Invalidating without erase and then calling UpdateWindow repaints with the new picture at
    // once, before the sound plays.
    InvalidateRect(hwnd, nullptr, false);
    UpdateWindow(hwnd);
    PlayEffect("test.wav");
}

// DestroyWindow sends WM_DESTROY, which frees this window's bitmaps, before the workshop is built.
// The main window is updated first so the area the choice covered is repainted. A restore of 0
// starts a fresh workshop that keeps the robot index set here.
void OnOk(HWND hwnd) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    PlayEffect("test.wav");
    DestroyWindow(hwnd);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    CreateWorkshop(reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE)), main, 0);
}

}  // namespace

// Each zone's right and bottom are scaled from the place's far edges, not from its size, so
// adjacent zones keep a common edge after scaling.
void ComputeRobotZones(RECT zones[3]) {
    for (int k = 0; k < 3; ++k) {
        const ScreenPlace& z = robot_choice_places::ZONES[k];
        zones[k] = RECT{DesignToPixelsX(z.x), DesignToPixelsY(z.y), DesignToPixelsX(z.right()),
                        DesignToPixelsY(z.bottom())};
    }
}

// Zones are half-open: x in [left, right), y in [top, bottom). Example: with current 1 and a click
// inside both zones 1 and 2, zone 1 is passed over and 2 is returned. A click inside zone 1 only
// returns 1, and the caller then does nothing.
int16_t ChooseRobotAt(const RECT zones[3], int32_t x, int32_t y, int16_t current) {
    for (int16_t k = 0; k < 3; ++k) {
        const RECT& z = zones[k];
        const bool inside = x >= z.left && x < z.right && y >= z.top && y < z.bottom;
        if (inside && current != k) return k;
    }
    return current;
}

// Place and size are fractions of a 640 by 480 screen applied to the layout frame: for a 1280 by
// 960 frame the window sits at (40, 92) and is 1200 by 776.
void CreateGbbWnd(HINSTANCE instance, HWND owner) {
    const LayoutFrame& f = GetLayoutFrame();
    CreateWindowEx(0, "GbbWnd", WORKSHOP_TITLE, WS_POPUP | WS_VISIBLE | WS_BORDER, f.right * 20 / 640,
                   f.bottom * 46 / 480, f.right * 600 / 640, f.bottom * 388 / 480, owner, 0, instance,
                   nullptr);
}

LRESULT GbbWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            OnCreate(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            BeginPaint(hwnd, &ps);
            // The modulo keeps a non-negative index inside the three-picture array.
            PaintFromBitmap(&ps, hwnd, window.robots[GetRobotIndex() % 3]);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item && item->CtlID == static_cast<uint32_t>(ID_GBB_OK))
                DrawMaskedButton(item, (item->itemState & ODS_SELECTED) ? window.okDown : window.okUp,
                                 window.okPiece, window.okMask);
            return 0;
        }
        // wParam is the window under the cursor. Over a child such as OK the hand is set and 1
        // ends the handling; over this window itself the default cursor handling runs.
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) != hwnd) {
                SetCursor(GetHandCursor());
                return 1;
            }
            break;
        // After the robot change the message still goes on to DefWindowProc.
        case WM_LBUTTONDOWN:
            OnClick(hwnd, lParam);
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == ID_GBB_OK) OnOk(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of the system command are masked off before the test. Closing this
            // way is refused, so the window is left only through OK.
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
            break;
        case WM_QUERYNEWPALETTE:
            // Realizes the shared palette when the window gains focus and returns 1 to report that
            // it did.
            RealizeCurrentPalette(hwnd);
            return 1;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
