/*
 * Runs the level choice window. On creation it scales the click zones to pixels, loads the
 * background, three level pictures and the start button's bitmaps, and makes an owner-drawn start
 * button. Painting shows the background with the current level's picture over it. A click in
 * another level's zone switches the level at once. The start command resolves that level's stage
 * file, closes the window and opens the quest frame. The chosen level sits in a file-scope
 * variable shared with the exported getters and setters, so it outlives the window's bitmaps,
 * which WM_DESTROY frees.
 */
#include "quest/level_choice.h"

#include <string>

#include "audio/sound_front_end.h"
#include "platform/controls/controls.h"
#include "platform/gdi/blit.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "screens/popup_skin.h"
#include "shell/button_drawing.h"
#include "shell/install_settings.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

// Used as the window title of both the level choice window and its start button.
constexpr const char* PRODUCT_NAME = "Zandrel";

// Indexes the three pictures and zones directly; every writer here keeps it in 0..2, so
// ShowLevelPicture needs no bounds check.
int32_t questLevel = 0;

// Everything the window owns, filled by CreateLevelChoice and emptied by DestroyLevelChoice.
struct LevelChoice {
    // Already in pixels, so clicks compare against them without scaling.
    RECT zones[3]{};
    HBITMAP background = nullptr;
    HBITMAP pictures[3] = {};
    HBITMAP start[3] = {};  // normal, pressed, mask
    // The background's patch under the start button, cut at the button's pixel place and size and
    // passed with the mask to DrawMaskedButton.
    HBITMAP startPiece = nullptr;
};
LevelChoice choice;

// The result stays in design units; callers scale its corners with DesignToPixelsX and
// DesignToPixelsY.
constexpr RECT Rect(const ScreenPlace& p) {
    return RECT{p.x, p.y, p.right(), p.bottom()};
}
const RECT START_BUTTON = Rect(level_choice_places::START);
const RECT PICTURE = Rect(level_choice_places::PICTURE);

void ShowLevelPicture(HDC dc) {
    HBITMAP picture = choice.pictures[questLevel];
    // A picture that failed to load leaves whatever was already painted there.
    if (!picture) return;
    BitmapContext from(dc, picture);
    BitBlt(dc, DesignToPixelsX(PICTURE.left), DesignToPixelsY(PICTURE.top),
           DesignToPixelsX(level_choice_places::PICTURE.width),
           DesignToPixelsY(level_choice_places::PICTURE.height), from.get(), 0, 0, SRCCOPY);
}

// Returning 0 from WM_CREATE lets window creation go on even if some bitmaps failed to load.
LRESULT CreateLevelChoice(HWND hwnd) {
    for (int i = 0; i < 3; ++i) {
        const ScreenPlace& z = level_choice_places::ZONES[i];
        choice.zones[i] = RECT{DesignToPixelsX(z.x), DesignToPixelsY(z.y), DesignToPixelsX(z.right()),
                               DesignToPixelsY(z.bottom())};
    }
    SetCurrentPalette(GetShellSlots().bmvPalette);
    choice.background = LoadArchiveBitmap("bmvwnd");
    choice.pictures[0] = LoadArchiveBitmap("bad");
    choice.pictures[1] = LoadArchiveBitmap("mean");
    choice.pictures[2] = LoadArchiveBitmap("vic");
    choice.start[0] = LoadArchiveBitmap("start1");
    choice.start[1] = LoadArchiveBitmap("start2");
    choice.start[2] = LoadArchiveBitmap("startm");
    // The same pixel place and size serve both the button window and the background cut below, so
    // the piece lines up with the button.
    const int32_t x = DesignToPixelsX(START_BUTTON.left), y = DesignToPixelsY(START_BUTTON.top);
    const int32_t w = DesignToPixelsX(level_choice_places::START.width);
    const int32_t h = DesignToPixelsY(level_choice_places::START.height);
    CreateWindowEx(0, "OurButton", PRODUCT_NAME, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW, x, y,
                   w, h, hwnd, static_cast<HMENU>(ID_LEVEL_START),
                   reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE)), nullptr);
    choice.startPiece = CutBitmapPiece(choice.background, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                       static_cast<int16_t>(w), static_cast<int16_t>(h));
    return 0;
}

// Each handle is deleted once and then nulled, so a second call deletes nothing.
void DestroyLevelChoice() {
    for (HBITMAP* b : {&choice.background, &choice.pictures[0], &choice.pictures[1], &choice.pictures[2],
                       &choice.start[0], &choice.start[1], &choice.start[2], &choice.startPiece}) {
        if (*b) DeleteCountedObject(*b);
        *b = nullptr;
    }
}

// Half-open test: a point on the right or bottom edge belongs to the next zone, not this one.
bool InZone(int i, POINT p) {
    const RECT& z = choice.zones[i];
    return p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom;
}

// The first zone under the click that does not hold the current level wins.
bool ChooseLevel(HWND hwnd, POINT p) {
    for (int i = 0; i < 3; ++i) {
        // A click in the current level's zone changes nothing and returns false, so the message
        // goes on to DefWindowProc.
        if (!InZone(i, p) || questLevel == i) continue;
        questLevel = i;
        // Draws the new picture through its own DC right away instead of waiting for WM_PAINT.
        HDC dc = GetDC(hwnd);
        ShowLevelPicture(dc);
        ReleaseDC(hwnd, dc);
        PlayEffect("test.wav");
        return true;
    }
    return false;
}

void Start(HWND hwnd) {
    // The path comes first: without the settings the choice stays on screen rather than
    // leaving a black window with nothing to do.
    std::string path;
    if (GetStageFilePath(static_cast<int16_t>(questLevel), path) != 0) {
        ReportInstallSettingsFailure(hwnd, "The quest cannot start.");
        return;
    }
    PlayEffect("test.wav");
    // Destroying the window first runs WM_DESTROY, which frees its bitmaps; UpdateWindow then
    // repaints the main window where this one stood.
    DestroyWindow(hwnd);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    // A new quest on floor 1 of the chosen level's stage file, with the robot index currently set.
    SetQuestStart(QUEST_START_NEW, GetRobotIndex(), 1, path.c_str());
    CreateQuestFrame(reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE)), main);
}

}  // namespace

// Each coordinate scales a design value by the frame's size; multiplying before dividing truncates
// only once, e.g. a frame twice DESIGN_WIDTH wide puts the window at x = 310.
void CreateGameWnd(HINSTANCE instance, HWND parent) {
    const LayoutFrame& frame = GetLayoutFrame();
    CreateWindowEx(0, "GameWnd", PRODUCT_NAME, WS_POPUP | WS_VISIBLE | WS_BORDER,
                   frame.right * 155 / DESIGN_WIDTH, frame.bottom * 43 / DESIGN_HEIGHT,
                   frame.right * 347 / DESIGN_WIDTH, frame.bottom * 394 / DESIGN_HEIGHT, parent, 0, instance,
                   nullptr);
}

int32_t GetQuestLevel() {
    return questLevel;
}

void SetQuestLevel(int32_t level) {
    // Values outside 0..2, such as 3 or -1, leave the level unchanged.
    if (level >= 0 && level <= 2) questLevel = level;
}

void ResetQuestLevel() {
    questLevel = 0;
}

LRESULT GameWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return CreateLevelChoice(hwnd);
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(hwnd, &ps);
            PaintFromBitmap(&ps, hwnd, choice.background);
            ShowLevelPicture(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // Only a click that changed the level is consumed.
            if (ChooseLevel(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only the start button is drawn here; other controls fall through to DefWindowProc.
            if (item->CtlID != ID_LEVEL_START) break;
            DrawMaskedButton(item, (item->itemState & ODS_SELECTED) ? choice.start[1] : choice.start[0],
                             choice.startPiece, choice.start[2]);
            return 1;
        }
        case WM_SETCURSOR:
            // wParam is the window under the cursor: over a child such as the start button the
            // hand cursor is set, over this window the default is kept.
            if (reinterpret_cast<HWND>(wParam) != hwnd) {
                SetCursor(GetHandCursor());
                return 1;
            }
            break;
        case WM_COMMAND:
            // Always returns 0, whichever control sent the command.
            if (LOWORD(wParam) == ID_LEVEL_START) Start(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The system close command is swallowed, so it does not close the window.
            if (wParam == SC_CLOSE) return 0;
            break;
        case WM_QUERYNEWPALETTE:
            RealizeCurrentPalette(hwnd);
            return 1;
        case WM_DESTROY:
            DestroyLevelChoice();
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
