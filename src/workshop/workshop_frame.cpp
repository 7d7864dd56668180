/*
 * Builds and runs the workshop screen: a frame window the size of the layout, holding command
 * buttons, the tool box, the part tray, the stage picture and a mode button, plus two pop-up
 * views, assembly and shelf, of which workshopMode picks the shown one. CreateWorkshop copies the
 * layout and loads the backdrop before the frame exists, because WM_CREATE and later paints read
 * them; it then builds the children and replays a load. A single timer drives a one-second clock
 * until MSG_ADD_SCORE reports completion, then ticks every 100 ms to count the score up to its
 * bonus and blink the mode button.
 */
#include "workshop/workshop_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sound_front_end.h"
#include "platform/controls/controls.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/system/clock.h"
#include "screens/movie_screens.h"
#include "shell/animation_archive.h"
#include "shell/button_drawing.h"
#include "shell/gfx/view_layer.h"
#include "shell/our_button.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"
#include "workshop/assembly_fitting.h"
#include "workshop/part_tray.h"
#include "workshop/parts_database.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_calls.h"
#include "workshop/workshop_messages.h"

using namespace plat;

int16_t workshopMode = WORKSHOP_ASSEMBLY;
WorkshopFrameState workshopFrame;

namespace {

// One timer id serves both the one-second clock and the 100 ms completion ticks; OnAddScore
// re-arms it with the shorter period.
constexpr uintptr_t CLOCK_TIMER = 1;
constexpr uint32_t CLOCK_PERIOD_MS = 1000;
constexpr uint32_t COMPLETION_PERIOD_MS = 100;
// Count-up speed: 20 points per 100 ms tick, or 200 points a second.
constexpr int32_t COUNT_UP_STEP = 20;
// The counter runs 0..5 and the mode button is redrawn when it reaches 5, so every sixth
// completion tick, about every 600 ms.
constexpr int16_t BLINK_TICKS = 5;
// Paid for each placed part and for each unit of time bonus.
constexpr int32_t POINTS_PER_PART = 100;

// Design units of the clock, the score and the views.
constexpr RECT Rect(const ScreenPlace& p) {
    return RECT{p.x, p.y, p.right(), p.bottom()};
}
constexpr RECT CLOCK_BOX = Rect(workshop_places::CLOCK);
// The clock text and the score text are both centred on this x; CLOCK_TOP and SCORE_TOP are their
// top edges, all in design units.
constexpr int32_t TEXT_CENTRE_X = 549;
constexpr int32_t CLOCK_TOP = 72;
constexpr int32_t SCORE_TOP = 156;
constexpr RECT SCORE_RECT = Rect(workshop_places::SCORE);
constexpr RECT VIEW_RECT = Rect(workshop_places::VIEW);

// One command button: its control id, its design place, and the archive names of its released and
// pressed faces.
struct CommandButton {
    int32_t id;
    int32_t x, y;
    const char* released;
    const char* pressed;
};
// In the order they are created.
constexpr CommandButton COMMAND_BUTTONS[6] = {
    {ID_ASS_LOAD, workshop_places::COMMANDS[0].x, workshop_places::COMMANDS[0].y, "AssLoad1", "AssLoad2"},
    {ID_ASS_SAVE, workshop_places::COMMANDS[1].x, workshop_places::COMMANDS[1].y, "AssSave1", "AssSave2"},
    {ID_ASS_HELP, workshop_places::COMMANDS[2].x, workshop_places::COMMANDS[2].y, "AssHelp1", "AssHelp2"},
    {ID_ASS_OPTIONS, workshop_places::COMMANDS[3].x, workshop_places::COMMANDS[3].y, "AssOpt1", "AssOpt2"},
    {ID_ASS_QUIT, workshop_places::COMMANDS[4].x, workshop_places::COMMANDS[4].y, "AssQuit1", "AssQuit2"},
    {ID_ASS_NEXT, workshop_places::COMMANDS[5].x, workshop_places::COMMANDS[5].y, "AssNext1", "AssNext2"},
};
constexpr int32_t COMMAND_WIDTH = workshop_places::COMMANDS[0].width;
constexpr int32_t COMMAND_HEIGHT = workshop_places::COMMANDS[0].height;
constexpr int32_t MODE_X = workshop_places::MODE.x, MODE_Y = workshop_places::MODE.y;
constexpr int32_t MODE_WIDTH = workshop_places::MODE.width, MODE_HEIGHT = workshop_places::MODE.height;

// Handles of the single workshop screen. layout starts at the design size, so WorkshopX and
// WorkshopY leave values unchanged until CreateWorkshop copies the real layout.
struct Frame {
    LayoutFrame layout{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};
    HWND window = nullptr;
    HWND modeButton = nullptr;
    HWND assemblyView = nullptr;
    HWND shelf = nullptr;
    HWND stages = nullptr;
    HFONT font = nullptr;
    RECT scoreRect{};
    HBITMAP backdrop = nullptr;  // "WndAss"
    HBITMAP commandMask = nullptr;
    // [k][0] is the released face and [k][1] the pressed face, with k in COMMAND_BUTTONS order.
    HBITMAP commandFaces[6][2] = {};
    // The backdrop under each command button, drawn behind its masked face.
    HBITMAP commandPieces[6] = {};
    HBITMAP modeMask = nullptr;
    // Mode button faces: build while the shelf is shown, parts during assembly, and fight[0] and
    // fight[1] alternating once the robot is complete.
    HBITMAP build = nullptr, parts = nullptr, fight[2] = {};
    HBITMAP modePiece = nullptr;
};
Frame frame;

// The five cursors of the assembly view's tools that come from the program's resources.
HCURSOR toolCursors[5] = {};

HINSTANCE InstanceOf(HWND hwnd) {
    return reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
}

// Cuts the part of the backdrop under a control given in design units. The frame sits at (0, 0),
// so the scaled client coordinates are also backdrop coordinates; each value is narrowed to 16
// bits.
HBITMAP Piece(int32_t x, int32_t y, int32_t width, int32_t height) {
    return CutBitmapPiece(frame.backdrop, static_cast<int16_t>(WorkshopX(x)),
                          static_cast<int16_t>(WorkshopY(y)), static_cast<int16_t>(WorkshopX(width)),
                          static_cast<int16_t>(WorkshopY(height)));
}

// Creates a visible child of the frame, with id passed in the menu slot as the child's control id.
// frame.window must already be set, which WM_CREATE does.
HWND CreateChild(const char* className, uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t id, HINSTANCE instance) {
    return CreateWindowEx(0, className, WORKSHOP_TITLE, WS_CHILD | WS_VISIBLE | style, WorkshopX(x),
                          WorkshopY(y), WorkshopX(width), WorkshopY(height), frame.window,
                          static_cast<HMENU>(id), instance, nullptr);
}

HWND CreateButton(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, HINSTANCE instance) {
    return CreateChild("OurButton", BS_OWNERDRAW, x, y, width, height, id, instance);
}

// The views are pop-ups owned by the frame, not children. Both cover VIEW_RECT scaled to pixels,
// and only the one created visible is shown at the start.
HWND CreateView(const char* className, bool visible, HINSTANCE instance) {
    return CreateWindowEx(0, className, WORKSHOP_TITLE, WS_POPUP | (visible ? WS_VISIBLE : 0u),
                          WorkshopX(VIEW_RECT.left), WorkshopY(VIEW_RECT.top),
                          WorkshopX(VIEW_RECT.right - VIEW_RECT.left),
                          WorkshopY(VIEW_RECT.bottom - VIEW_RECT.top), frame.window, 0, instance, nullptr);
}

// Complete mode leaves the assembly view as the shown one.
HWND ShownView() {
    return workshopMode == WORKSHOP_SHELF ? frame.shelf : frame.assemblyView;
}

void RedrawModeButton() {
    InvalidateRect(frame.modeButton, nullptr, false);
    UpdateWindow(frame.modeButton);
}

// Invalidates only the score rectangle and has OnPaint redraw it at once.
void ShowScore() {
    InvalidateRect(frame.window, &frame.scoreRect, false);
    UpdateWindow(frame.window);
}

// With TA_CENTER, x is the centre of the text. The previous font is selected back, so the DC keeps
// the font it had before.
void DrawCentredText(HDC dc, int32_t top, const char* text, COLORREF colour) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    HGDIOBJ old = SelectObject(dc, frame.font);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOut(dc, WorkshopX(TEXT_CENTRE_X), WorkshopY(top), text,
            static_cast<int32_t>(std::char_traits<char>::length(text)));
    SelectObject(dc, old);
}

// Example: lastTick 10000 and now 12500 give 2 seconds, and lastTick becomes 12000 so the
// remaining 500 ms carry over. The unsigned subtraction stays correct when the tick count wraps.
void ClockTick() {
    WorkshopFrameState& s = workshopFrame;
    const uint32_t now = GetTickCount();
    const uint32_t seconds = (now - s.lastTick) / 1000;
    s.elapsedSeconds += seconds;
    // The part of a second not yet counted stays for the next tick.
    s.lastTick += seconds * 1000;
    char text[32];
    FormatWorkshopClock(s.elapsedSeconds, text, sizeof(text));
    HDC dc = GetDC(frame.window);
    HDC from = CreateCompatibleDC(dc);
    // The clock box is cleared by copying the same rectangle from the backdrop, then the new time
    // is drawn over it in a colour set by the time used.
    HGDIOBJ old = SelectObject(from, frame.backdrop);
    const int32_t x = WorkshopX(CLOCK_BOX.left), y = WorkshopY(CLOCK_BOX.top);
    BitBlt(dc, x, y, WorkshopX(CLOCK_BOX.right - CLOCK_BOX.left), WorkshopY(CLOCK_BOX.bottom - CLOCK_BOX.top),
           from, x, y, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
    DrawCentredText(dc, CLOCK_TOP, text, WorkshopClockColour(s.elapsedSeconds, GetRobotIndex()));
    ReleaseDC(frame.window, dc);
}

// Runs every 100 ms after completion in place of ClockTick, so the clock no longer advances.
void CompletionTick() {
    WorkshopFrameState& s = workshopFrame;
    if (s.blinkCounter == BLINK_TICKS) {
        RedrawModeButton();
        s.blinkCounter = 0;
    } else {
        ++s.blinkCounter;
    }
    if (!s.countUpRunning) return;
    // Widened to 64 bits so that score + 20 cannot overflow before the clamp. Example: score 1500
    // and target 2300 take 40 ticks, or 4 seconds; a key press jumps straight to 2300.
    const int64_t target = s.countUpTarget;
    s.workshopScore = static_cast<int32_t>(
        s.countUpJump ? target : std::min<int64_t>(s.workshopScore + COUNT_UP_STEP, target));
    ShowScore();
    if (s.workshopScore >= target) {
        // The assembly view, disabled at completion, is enabled again once the count-up ends.
        s.countUpRunning = false;
        EnableWindow(frame.assemblyView, true);
    }
}

// An lParam of 0 adds 100 points for a part, and a wParam of 1 marks the robot complete. A
// completion with a nonzero lParam switches mode and timer without adding points or starting a
// count-up. Either way the score is repainted at the end.
void OnAddScore(WPARAM wParam, LPARAM lParam) {
    WorkshopFrameState& s = workshopFrame;
    if (lParam == 0) s.workshopScore += POINTS_PER_PART;
    if (wParam == 1) {
        if (lParam == 0) {
            SetFocus(frame.window);
            EnableWindow(frame.assemblyView, false);
            // Example with a limit of 900 s: at 600 s elapsed the bonus is (900 - 600) / 10 = 30,
            // so the target is the score + 3000.
            s.timeBonus = CompletionTimeBonus(s.elapsedSeconds, GetRobotIndex());
            // Without a bonus the count-up ends on its first tick, at the score as it stands.
            s.countUpTarget = static_cast<uint32_t>(s.workshopScore + POINTS_PER_PART * s.timeBonus);
            s.countUpJump = false;
            s.countUpRunning = true;
        }
        // The one-second clock timer is replaced by the 100 ms one.
        KillTimer(frame.window, CLOCK_TIMER);
        SetTimer(frame.window, CLOCK_TIMER, COMPLETION_PERIOD_MS, nullptr);
        workshopMode = WORKSHOP_COMPLETE;
        ShowWindow(frame.shelf, SW_HIDE);
        ShowWindow(frame.assemblyView, SW_SHOW);
        RedrawModeButton();
    }
    ShowScore();
}

// Waits for the sound to end before destroying the frame. The intro window is 640 by 480 and
// centred: a 1024 by 768 layout places it at (192, 144).
void GoToRobotMovie() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    StopEffect(nullptr);
    PlayEffect("goto.wav");
    WaitForEffectEnd("goto.wav");
    DestroyWindow(frame.window);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    const LayoutFrame& f = GetLayoutFrame();
    HWND intro = CreateWindowEx(0, "IntroWnd", WORKSHOP_TITLE, WS_POPUP | WS_VISIBLE, (f.right - 640) / 2,
                                (f.bottom - 480) / 2, 640, 480, main, 0, InstanceOf(main), nullptr);
    UpdateWindow(intro);
    PostMessage(intro, MSG_PLAY_MOVIES, 10, 10);
}

// In complete mode the button leads to the movie. Otherwise it toggles between assembly and shelf,
// hiding one view and showing the other.
void OnModeButton() {
    if (workshopMode == WORKSHOP_COMPLETE) {
        GoToRobotMovie();
        return;
    }
    PlayEffect("butpart.wav");
    const bool toShelf = workshopMode == WORKSHOP_ASSEMBLY;
    workshopMode = toShelf ? WORKSHOP_SHELF : WORKSHOP_ASSEMBLY;
    RedrawModeButton();
    HWND hide = toShelf ? frame.assemblyView : frame.shelf;
    HWND show = toShelf ? frame.shelf : frame.assemblyView;
    ShowWindow(hide, SW_HIDE);
    ShowWindow(show, SW_SHOW);
    UpdateWindow(show);
}

void OnNext() {
    // The owner is read before the frame is destroyed; it repaints and then owns the new robot
    // choice.
    HWND owner = GetParent(frame.window);
    DestroyWindow(frame.window);
    UpdateWindow(owner);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CreateGbbWnd(InstanceOf(owner), owner);
}

void OnCommand(HWND hwnd, WPARAM wParam) {
    const int32_t id = LOWORD(wParam);
    HINSTANCE instance = InstanceOf(hwnd);
    switch (id) {
        case ID_ASS_MODE:
            OnModeButton();
            break;
        case ID_ASS_LOAD:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateLoadWnd(instance, hwnd);
            break;
        case ID_ASS_SAVE:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateSaveWnd(instance, hwnd);
            break;
        case ID_ASS_HELP:
            CreateHelpWnd(instance, hwnd);
            break;
        case ID_ASS_OPTIONS:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateOptionsWindow(instance, hwnd);
            break;
        case ID_ASS_QUIT:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateQuitWnd(instance, hwnd);
            break;
        case ID_ASS_NEXT:
            OnNext();
            break;
        case ID_TRAY_UP:
        case ID_TRAY_DOWN:
            ScrollPartTray(id);
            break;
        default:
            break;
    }
    // IsWindow fails once Next or the complete-mode button has destroyed the frame. Otherwise
    // focus goes back to the shown view so keys reach it.
    if (IsWindow(hwnd)) SetFocus(ShownView());
}

// Command buttons are matched by id first, then the mode button. Any other owner-drawn control is
// drawn as a tray button.
void OnDrawItem(const DRAWITEMSTRUCT* item) {
    const int32_t id = static_cast<int32_t>(item->CtlID);
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    for (int k = 0; k < 6; ++k) {
        if (COMMAND_BUTTONS[k].id != id) continue;
        DrawMaskedButton(item, frame.commandFaces[k][pressed ? 1 : 0], frame.commandPieces[k],
                         frame.commandMask);
        return;
    }
    if (id == ID_ASS_MODE) {
        HBITMAP face = workshopMode == WORKSHOP_SHELF ? frame.build : frame.parts;
        if (workshopMode == WORKSHOP_COMPLETE) {
            face = frame.fight[workshopFrame.fightPicture];
            // Every draw of the complete-mode button swaps the fight picture, so any redraw
            // changes it, not only the blink.
            workshopFrame.fightPicture = static_cast<int16_t>(1 - workshopFrame.fightPicture);
        }
        DrawMaskedButton(item, face, frame.modePiece, frame.modeMask);
        return;
    }
    DrawTrayButton(item);
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    PaintFromBitmap(&ps, hwnd, frame.backdrop);
    char text[16];
    // Zero-padded to five digits, so 1234 shows as 01234; larger scores take more digits.
    std::snprintf(text, sizeof(text), "%05d", workshopFrame.workshopScore);
    DrawCentredText(dc, SCORE_TOP, text, PALETTERGB(0, 255, 255));
    EndPaint(hwnd, &ps);
}

// A disabled frame is enabled only for the focus change and the repaint, then disabled again, so
// its enabled state is the same afterwards.
void OnActivateApp(HWND hwnd) {
    const bool wasDisabled = !IsWindowEnabled(hwnd);
    if (wasDisabled) EnableWindow(hwnd, true);
    SetFocus(hwnd);
    InvalidateRect(hwnd, nullptr, true);
    UpdateWindow(hwnd);
    HWND view = ShownView();
    SetFocus(view);
    InvalidateRect(view, nullptr, true);
    UpdateWindow(view);
    if (wasDisabled) EnableWindow(hwnd, false);
}

// Deletes and nulls every bitmap handle of the frame, then frees the tray's pictures.
void FreeFrameBitmaps() {
    auto forget = [](HBITMAP& b) {
        DeleteCountedObject(b);
        b = nullptr;
    };
    forget(frame.backdrop);
    forget(frame.commandMask);
    for (auto& faces : frame.commandFaces)
        for (HBITMAP& b : faces)
            forget(b);
    for (HBITMAP& b : frame.commandPieces)
        forget(b);
    forget(frame.modeMask);
    forget(frame.build);
    forget(frame.parts);
    forget(frame.fight[0]);
    forget(frame.fight[1]);
    forget(frame.modePiece);
    FreeTrayPictures();
}

void OnDestroy(HWND hwnd) {
    // The timer is killed first so that no tick runs during the tear-down.
    KillTimer(hwnd, CLOCK_TIMER);
    // The bonus was earned at completion; the count-up only shows it being paid. Leaving before
    // it ends pays the rest, as a key does, so that the next screen starts from the whole score
    // and no count-up runs on into the next workshop (where it would move a loaded score).
    WorkshopFrameState& s = workshopFrame;
    if (s.countUpRunning) {
        s.workshopScore = GetWorkshopScore();
        s.countUpRunning = false;
        s.countUpJump = false;
    }
    // The views, owned by the frame, are gone already: their 3D objects with them.
    CloseGraphicsLibrary();
    CloseAnimationArchive();
    DestroyToolCursors();
    DeleteObject(frame.font);
    frame.font = nullptr;
    FreeFrameBitmaps();
    // With the handles cleared, GetPartsWindow and GetAssemblyWindow return null and GetAssWnd
    // falls back to its class search.
    frame.window = frame.modeButton = frame.assemblyView = frame.shelf = frame.stages = nullptr;
}

}  // namespace

// Multiplies before dividing, so truncation happens once: at a layout twice the design width, 29
// becomes 58.
int32_t WorkshopX(int32_t x) {
    return x * frame.layout.right / DESIGN_WIDTH;
}

int32_t WorkshopY(int32_t y) {
    return y * frame.layout.bottom / DESIGN_HEIGHT;
}

// Example: 3725 seconds shows as 01:02:05. At a hundred hours or more the first field takes more
// digits.
void FormatWorkshopClock(uint32_t seconds, char* text, int32_t size) {
    std::snprintf(text, static_cast<size_t>(size), "%02d:%02d:%02d", static_cast<int32_t>(seconds / 3600),
                  static_cast<int32_t>(seconds % 3600 / 60), static_cast<int32_t>(seconds % 60));
}

// The robot is clamped to 0..2 before the table is read, and 64-bit arithmetic keeps limit - 120
// from wrapping. Example with a limit of 900: 779 s is cyan, 780 s is yellow, and 900 s is red.
uint32_t WorkshopClockColour(uint32_t seconds, int16_t robot) {
    const int64_t limit = ROBOT_TIME_LIMITS[std::clamp<int16_t>(robot, 0, 2)];
    if (seconds < limit - 120) return PALETTERGB(0, 255, 255);
    if (seconds < limit) return PALETTERGB(255, 255, 0);
    return PALETTERGB(255, 0, 0);
}

// One unit for each whole ten seconds left: a limit of 900 and 605 s elapsed give 29. At or past
// the limit the bonus is 0.
int32_t CompletionTimeBonus(uint32_t seconds, int16_t robot) {
    const uint32_t limit = static_cast<uint32_t>(ROBOT_TIME_LIMITS[std::clamp<int16_t>(robot, 0, 2)]);
    return seconds < limit ? static_cast<int32_t>((limit - seconds) / 10) : 0;
}

// Returns 0 on every path, including the failures.
int16_t CreateWorkshop(HINSTANCE instance, HWND owner, int restore) {
    SetCurrentPalette(GetShellSlots().assPalette);
    workshopMode = WORKSHOP_ASSEMBLY;
    OpenGraphicsLibrary();
    // A save names one of the three robots; anything else keeps the robot chosen before.
    if (restore && workshopState.robot >= 0 && workshopState.robot <= 2) SetRobotIndex(workshopState.robot);

    const LayoutFrame& layout = GetLayoutFrame();
    // Copied before CreateWindowEx, because WM_CREATE scales the font and the score rectangle from
    // frame.layout.
    frame.layout = layout;
    // Loaded before the frame exists, so its first paint and the cut pieces both find the
    // backdrop.
    frame.backdrop = LoadArchiveBitmap("WndAss");
    HWND hwnd = CreateWindowEx(0, "AssWnd", WORKSHOP_TITLE, WS_POPUP | WS_VISIBLE, 0, 0, layout.right,
                               layout.bottom, owner, 0, instance, nullptr);
    if (!hwnd) {
        CloseGraphicsLibrary();
        return 0;
    }
    UpdateWindow(hwnd);

    frame.modeMask = LoadArchiveBitmap("Btnmsk");
    frame.commandMask = LoadArchiveBitmap("massbtn");
    // All faces are loaded before the buttons exist, so the buttons' first WM_DRAWITEM finds them.
    for (int k = 0; k < 6; ++k) {
        frame.commandFaces[k][0] = LoadArchiveBitmap(COMMAND_BUTTONS[k].released);
        frame.commandFaces[k][1] = LoadArchiveBitmap(COMMAND_BUTTONS[k].pressed);
    }
    for (int k = 0; k < 6; ++k) {
        const CommandButton& b = COMMAND_BUTTONS[k];
        CreateButton(b.id, b.x, b.y, COMMAND_WIDTH, COMMAND_HEIGHT, instance);
        frame.commandPieces[k] = Piece(b.x, b.y, COMMAND_WIDTH, COMMAND_HEIGHT);
    }

    using namespace workshop_places;
    CreateChild("ToolBoxWnd", 0, TOOL_BOX.x, TOOL_BOX.y, TOOL_BOX.width, TOOL_BOX.height, 0, instance);
    static_assert(TRAY_SLOTS == PART_TRAY_SLOTS);
    // Tray slots stack downward, each one slot height below the last, with consecutive ids
    // starting at ID_TRAY_SLOT.
    for (int32_t k = 0; k < PART_TRAY_SLOTS; ++k)
        CreateButton(ID_TRAY_SLOT + k, TRAY_FIRST_SLOT.x, TRAY_FIRST_SLOT.y + TRAY_FIRST_SLOT.height * k,
                     TRAY_FIRST_SLOT.width, TRAY_FIRST_SLOT.height, instance);
    frame.stages = CreateChild("StagesWindow", WS_CLIPSIBLINGS, STAGES.x, STAGES.y, STAGES.width,
                               STAGES.height, 0, instance);
    // The tray slots' backdrop pieces are cut once the slots exist.
    CutTraySlotPieces(frame.backdrop);

    frame.build = LoadArchiveBitmap("build");
    frame.parts = LoadArchiveBitmap("parts");
    frame.fight[0] = LoadArchiveBitmap("fight1");
    frame.fight[1] = LoadArchiveBitmap("fight2");
    frame.modePiece = Piece(MODE_X, MODE_Y, MODE_WIDTH, MODE_HEIGHT);
    frame.modeButton = CreateButton(ID_ASS_MODE, MODE_X, MODE_Y, MODE_WIDTH, MODE_HEIGHT, instance);

    // Each scroll button's pictures are loaded before that button is created.
    LoadTrayScrollPictures(ID_TRAY_UP);
    CreateButton(ID_TRAY_UP, TRAY_UP.x, TRAY_UP.y, TRAY_UP.width, TRAY_UP.height, instance);
    LoadTrayScrollPictures(ID_TRAY_DOWN);
    CreateButton(ID_TRAY_DOWN, TRAY_DOWN.x, TRAY_DOWN.y, TRAY_DOWN.width, TRAY_DOWN.height, instance);
    UpdateWindow(hwnd);
    LoadTrayScrollPictures(ID_TRAY_THUMB);
    CreateButton(ID_TRAY_THUMB, TRAY_THUMB.x, TRAY_THUMB.y, TRAY_THUMB.width, TRAY_THUMB.height, instance);
    UpdateWindow(hwnd);

    // A view whose set-up fails ends the program, the frame with it: nothing more to build then.
    frame.assemblyView = CreateView("AssWindow", true, instance);
    if (!IsWindow(hwnd)) return 0;
    frame.shelf = CreateView("PartsWindow", false, instance);
    if (!IsWindow(hwnd)) return 0;

    // Part pictures for the chosen robot are loaded only after both views exist.
    LoadPartPictures(GetRobotIndex(), GetPartTypeCount());
    UpdateWindow(hwnd);
    SetTrayTrack();
    SetScreenMode(SCREEN_WORKSHOP);

    WorkshopFrameState& s = workshopFrame;
    if (restore) {
        // The count is clamped to the 50 tags the state holds, and each tag goes to PlaceNextPart
        // in stored order.
        const int16_t count = std::clamp<int16_t>(workshopState.filledCount, 0, 50);
        for (int16_t i = 0; i < count; ++i)
            PlaceNextPart(1, workshopState.filledTags[i]);
        s.elapsedSeconds = workshopState.elapsedSeconds;
        // A negative saved score starts at 0.
        s.workshopScore = std::max(workshopState.score, 0);
        // The frame was painted with the score from before the load.
        if (IsWindow(hwnd)) ShowScore();
    } else {
        s.elapsedSeconds = 0;
    }
    // The clock counts from now; any loaded seconds are already in elapsedSeconds.
    if (IsWindow(hwnd)) SetTimer(hwnd, CLOCK_TIMER, CLOCK_PERIOD_MS, nullptr);
    s.lastTick = GetTickCount();
    return 0;
}

LRESULT AssWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Stored first, because CreateChild and the drawing code use frame.window.
            frame.window = hwnd;
            OpenAnimationArchive();
            ClearPartTray();
            workshopFrame.blinkCounter = 0;
            workshopMode = WORKSHOP_ASSEMBLY;
            // The height is 24 design units scaled to the layout, so 48 at twice the design
            // height; the weight is 900.
            frame.font = CreateFont(frame.layout.bottom * 24 / DESIGN_HEIGHT, 0, 0, 0, 900, 0, 0, 0,
                                    ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, "Arial");
            frame.scoreRect = RECT{WorkshopX(SCORE_RECT.left), WorkshopY(SCORE_RECT.top),
                                   WorkshopX(SCORE_RECT.right), WorkshopY(SCORE_RECT.bottom)};
            return 0;
        case WM_DESTROY:
            OnDestroy(hwnd);
            return 0;
        case WM_PAINT:
            OnPaint(hwnd);
            return 0;
        case WM_TIMER:
            // Other timer ids go on to DefWindowProc. In complete mode the tick drives the
            // count-up instead of the clock.
            if (wParam != CLOCK_TIMER) break;
            if (workshopMode == WORKSHOP_COMPLETE)
                CompletionTick();
            else
                ClockTick();
            return 0;
        case MSG_ADD_SCORE:
            OnAddScore(wParam, lParam);
            return 0;
        case MSG_TRAY_ADD:
            OnTrayAdd(wParam);
            return 0;
        case MSG_TRAY_REMOVE:
            // The tray handler's result is returned to the sender.
            return OnTrayRemove(wParam);
        case MSG_BUTTON_DBLCLK: {
            const int32_t id = static_cast<int32_t>(wParam);
            // Only double clicks on tray slot ids are handled.
            if (id >= ID_TRAY_SLOT && id < ID_TRAY_SLOT + PART_TRAY_SLOTS) OnTraySlotDoubleClick(id);
            return 0;
        }
        case WM_COMMAND:
            OnCommand(hwnd, wParam);
            return 0;
        case WM_DRAWITEM:
            OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 0;
        case WM_MOUSEMOVE:
            DragTrayThumb(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            EndTrayThumbDrag();
            return 0;
        case WM_KEYDOWN:
            // A key makes a running count-up finish on its next tick, and the key is also passed
            // to the assembly view.
            workshopFrame.countUpJump = true;
            SendMessage(frame.assemblyView, WM_KEYDOWN, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
            break;
        case WM_SETCURSOR:
            // Over a child the hand cursor is set; over the frame itself the default handling
            // runs.
            if (reinterpret_cast<HWND>(wParam) != hwnd) {
                SetCursor(GetHandCursor());
                return 1;
            }
            break;
        case WM_ACTIVATEAPP:
            if (wParam) OnActivateApp(hwnd);
            return 0;
        case WM_ENABLE:
            // The views are pop-ups, not children, so the frame's enabled state is copied to both.
            // On enabling, focus returns to the shown view.
            EnableWindow(frame.assemblyView, wParam != 0);
            EnableWindow(frame.shelf, wParam != 0);
            if (wParam) SetFocus(ShownView());
            UpdateWindow(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// There is at most one frame, with one stage picture: found by their classes, they are also the
// frame and picture that another screen's code (or a test) has put up.
HWND GetAssWnd() {
    return frame.window ? frame.window : FindWindow("AssWnd", nullptr);
}
// With no stored handle, searches the frame's children for the class name, read into a
// 32-character buffer.
HWND GetStagesWindow() {
    if (frame.stages) return frame.stages;
    for (HWND child = GetWindow(GetAssWnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassName(child, name, sizeof name);
        if (std::strcmp(name, "StagesWindow") == 0) return child;
    }
    return nullptr;
}
HWND GetPartsWindow() {
    return frame.shelf;
}
HWND GetAssemblyWindow() {
    return frame.assemblyView;
}
HBITMAP GetWorkshopBackdrop() {
    return frame.backdrop;
}
int32_t GetWorkshopScore() {
    // The count-up only shows a bonus already earned: a save made meanwhile keeps all of it.
    const WorkshopFrameState& s = workshopFrame;
    // Example: a score of 1500 partway through a count-up to 2300 returns 2300.
    return s.countUpRunning ? std::max(s.workshopScore, static_cast<int32_t>(s.countUpTarget))
                            : s.workshopScore;
}
void SetWorkshopScore(int32_t score) {
    workshopFrame.workshopScore = score;
}

// Resource cursors from an earlier call are destroyed first. Each of the five outputs gets the
// same handle that toolCursors keeps, so DestroyToolCursors also invalidates the callers' copies.
// The arrow is a system cursor and is not tracked.
void LoadToolCursors(HINSTANCE instance, HCURSOR* move, HCURSOR* rotateX, HCURSOR* rotateY, HCURSOR* rotateZ,
                     HCURSOR* zoom, HCURSOR* arrow) {
    DestroyToolCursors();
    *arrow = LoadCursor(nullptr, IDC_ARROW);
    static const char* const names[5] = {"CursorXY", "CursorRX", "CursorRY", "CursorRZ", "CursorZoom"};
    HCURSOR* outputs[5] = {move, rotateX, rotateY, rotateZ, zoom};
    for (int k = 0; k < 5; ++k)
        *outputs[k] = toolCursors[k] = LoadCursor(instance, names[k]);
}

void DestroyToolCursors() {
    for (HCURSOR& c : toolCursors) {
        if (c) DestroyCursor(c);
        c = nullptr;
    }
}

// Clears score, clock and count-up state and returns to assembly mode; the frame's handles and
// bitmaps are left as they are.
void ResetWorkshopFrameState() {
    workshopFrame = WorkshopFrameState{};
    workshopMode = WORKSHOP_ASSEMBLY;
}
