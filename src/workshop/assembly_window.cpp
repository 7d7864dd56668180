/*
 * The assembly view's window procedure: it builds the view on creation, tears it down on
 * destruction, and turns tool messages, keys, mouse drags and timer ticks into changes to the view
 * shared through assemblyView. A press calls BeginAssemblyDrag, which picks and captures the
 * mouse. Each move calls DragWithTool, which sends the motion to DragMove, DragZoom or DragTurn.
 * For the held part, those helpers split the motion into small steps that each pass through the
 * fit step, and they stop at the first step that does not give FIT_MOVED. A snap ends the drag at
 * once; otherwise EndAssemblyDrag ends it on the release.
 */
#include "workshop/assembly_window.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_front_end.h"
#include "platform/controls/dialog.h"
#include "quest/quest_view.h"
#include "shell/application.h"
#include "shell/dialog_templates.h"
#include "shell/gfx/view_layer.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/part_inventory.h"
#include "workshop/part_tray.h"
#include "workshop/parts_shelf.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"
#include "workshop/workshop_mode.h"

AssemblyWindowState assemblyWindow;
int32_t autoPlace = 0;

namespace {

constexpr GfxFixed MOVE_STEP = 3276;  // 0.05: the largest move of the held part tested at once
// The largest depth step of the held part under the zoom tool. For example, dy = 45 gives 0.15, so
// 3 steps of 0.05; dy = 10 gives about 0.033, which is less than one step, so the count is raised
// to 1.
constexpr float ZOOM_STEP = 0.05f;
// The zeroed buffer handed to the code-entry dialog through its lParam; the typed code is read
// back from it afterwards.
constexpr size_t CODE_BUFFER_SIZE = 256;
// What the tools play while they drag.
constexpr const char* MOVE_SOUND = "move.wav";
constexpr const char* ZOOM_SOUND = "Zoom1.wav";
constexpr const char* TURN_X_SOUND = "Xaxis.wav";
constexpr const char* TURN_Y_SOUND = "Yaxis.wav";
constexpr const char* TURN_Z_SOUND = "Zaxis.wav";
// The sounds EndAssemblyDrag stops one by one while the dance is running, so that the dance music
// keeps playing.
constexpr const char* TOOL_SOUNDS[] = {MOVE_SOUND, ZOOM_SOUND, TURN_X_SOUND, TURN_Y_SOUND, TURN_Z_SOUND};

ViewContext& View() {
    return GetView(VIEW_ASSEMBLY);
}

bool Ready() {
    return IsViewReady(VIEW_ASSEMBLY) != 0;
}

void PlayUnlessPlaying(const char* name) {
    if (!IsEffectPlaying(name)) PlayEffect(name);
}

GfxFixed FloatToFixed(float value) {
    return static_cast<GfxFixed>(value * 65536.0f);
}

// The move tool: the picked object follows the pointer on the plane through it that faces the
// camera. The robot goes in one step; the held part in steps of at most 0.05 along x and y,
// each tested, its depth unchanged.
int16_t DragMove(int32_t x, int32_t y) {
    // The drag target is the cursor's point on the plane through the picked model plus the offset
    // taken at the press. This keeps the model's grab point under the pointer instead of jumping
    // its origin there.
    PlayUnlessPlaying(MOVE_SOUND);
    GfxVector target;
    GfxVector position;
    ProjectCursorOnPlane(assemblyView.pickedModel, View().camera, x, y, &target);
    GfxAddVectors(&target, &target, &assemblyView.dragOffset);
    GfxGetModelPosition(assemblyView.pickedModel, &position);
    GfxVector d;
    GfxSubtractVectors(&d, &target, &position);
    if (GetSelectionKind() == SELECTION_ROBOT) return MoveSelection(d.x, d.y, d.z);
    // The integer division d / n drops up to n - 1 sixty-five-thousandths, so the part can end a
    // hair short of the target.
    const int32_t n = MoveStepCount(d.x, d.y);
    int16_t result = FIT_MOVED;
    for (int32_t i = 0; i < n && result == FIT_MOVED; ++i)
        result = MoveSelection(d.x / n, d.y / n, 0);
    return result;
}

int16_t DragZoom(float dy) {
    PlayUnlessPlaying(ZOOM_SOUND);
    if (GetSelectionKind() == SELECTION_ROBOT) return MoveSelection(0, 0, FloatToFixed(dy / 20.0f));
    const float amount = dy / 300.0f;
    // The step count is the truncated magnitude of amount / 0.05, raised to at least 1. The loop
    // then makes n equal moves of amount / n and stops early on a snap or a block.
    const int32_t n = std::max(1, std::abs(static_cast<int32_t>(amount / ZOOM_STEP)));
    int16_t result = FIT_MOVED;
    for (int32_t i = 0; i < n && result == FIT_MOVED; ++i)
        result = MoveSelection(0, 0, FloatToFixed(amount / static_cast<float>(n)));
    return result;
}

// Any tool other than the X and Y turns falls to the viewing-axis turn.
int16_t Rotate(int32_t tool, float angle) {
    switch (tool) {
        case TOOL_ROTATE_X:
            return RotateSelection(angle, 0, 0);
        case TOOL_ROTATE_Y:
            return RotateSelection(0, angle, 0);
        default:
            return RotateSelection(0, 0, angle);
    }
}

// The held part turns in pieces of at most rotationStep, each tested, then by the rest.
int16_t DragTurn(int32_t tool, float angle) {
    if (GetSelectionKind() == SELECTION_ROBOT) return Rotate(tool, angle);
    const float step = assemblyWindow.rotationStep;
    // For example, angle 50 with step 20 gives n = 2: two turns of 20, then a final turn of 10.
    // Angle -50 gives two turns of -20 and then -10. A zero angle still makes one turn of 0, so
    // the fit step runs.
    const int32_t n = static_cast<int32_t>(std::fabs(angle / step));
    const float sign = angle > 0 ? 1.0f : -1.0f;
    int16_t result = FIT_MOVED;
    for (int32_t i = 0; i < n && result == FIT_MOVED; ++i)
        result = Rotate(tool, sign * step);
    if (result == FIT_MOVED) result = Rotate(tool, angle - static_cast<float>(n) * step * sign);
    return result;
}

// The cursor is stored as well as set, because WM_SETCURSOR sets it again each time the pointer
// moves over the window.
void SetTool(plat::HCURSOR cursor, int32_t tool) {
    assemblyWindow.cursor = cursor;
    assemblyWindow.tool = tool;
    plat::SetCursor(cursor);
}

void EnterCode() {
    char buffer[CODE_BUFFER_SIZE] = {};
    // The dialog is modal, so the buffer is filled by the time it returns. An unmatched code
    // leaves autoPlace as it was; the matching code flips it.
    plat::DialogBoxParam(View().instance, plat::MAKEINTRESOURCE(DLG_CODE_ENTRY), GetAssWnd(),
                         CodeEntryDlgProc, reinterpret_cast<plat::LPARAM>(buffer));
    if (IsAutoPlaceCode(buffer)) autoPlace = !autoPlace;
    // Focus comes back here so that the frame's keys reach this window again after the dialog.
    plat::SetFocus(GetAssWnd());
}

int32_t ClientX(plat::LPARAM lParam) {
    // The extraction keeps the sign, so points left of or above the client area, which arrive
    // while the mouse is captured, stay negative.
    return plat::GET_X_LPARAM(lParam);
}

int32_t ClientY(plat::LPARAM lParam) {
    return plat::GET_Y_LPARAM(lParam);
}

}  // namespace

int32_t MoveStepCount(GfxFixed dx, GfxFixed dy) {
    // Each quotient is cut by an arithmetic shift (toward minus infinity) before its magnitude.
    const int32_t nx = std::abs(GfxFixedDivide(dx, MOVE_STEP) >> 16);
    const int32_t ny = std::abs(GfxFixedDivide(dy, MOVE_STEP) >> 16);
    return std::max({nx, ny, 1});
}

void HandleAssemblyCommand(uint32_t code) {
    // Both key presses and the tool box's messages arrive here; before the view is built, or after
    // it is torn down, all of them are ignored.
    if (!Ready()) return;
    bool repaint = false;
    switch (code) {
        case MSG_TOOL_MOVE:
            SetTool(assemblyWindow.moveCursor, TOOL_MOVE);
            break;
        case MSG_TOOL_ROTATE_Z:
            SetTool(assemblyWindow.rotateZCursor, TOOL_ROTATE_Z);
            break;
        case MSG_TOOL_ROTATE_X:
            SetTool(assemblyWindow.rotateXCursor, TOOL_ROTATE_X);
            break;
        case MSG_TOOL_ROTATE_Y:
            SetTool(assemblyWindow.rotateYCursor, TOOL_ROTATE_Y);
            break;
        case MSG_TOOL_ZOOM:
            SetTool(assemblyWindow.zoomCursor, TOOL_ZOOM);
            break;
        case MSG_TOOL_RESET_VIEW:
            PlayEffect("reset.wav");
            ResetAssemblyCamera();
            repaint = true;
            break;
        case MSG_TOOL_NONE:
            SetTool(assemblyWindow.arrowCursor, TOOL_NONE);
            break;
        case VK_CODE_ENTRY:
            EnterCode();
            break;
        case VK_AUTO_PLACE:
            // The key always repaints, but it places a part only while the hidden mode is on.
            if (autoPlace == 1) PlaceNextPart(1, 0);
            repaint = true;
            break;
        case plat::VK_LEFT:
        case plat::VK_UP:
        case plat::VK_RIGHT:
        case plat::VK_DOWN:
            MoveSelection(0, 0, 0);  // a part already lying on its slot snaps
            repaint = true;
            break;
        default:
            break;
    }
    // One repaint after the switch covers every case that set the flag.
    if (repaint) RepaintAssemblyView();
}

void RepaintAssemblyView() {
    ViewContext& view = View();
    // A device context is taken only for this render and released right after it.
    view.deviceContext = plat::GetDC(view.window);
    if (workshopMode == WORKSHOP_ASSEMBLY || workshopMode == WORKSHOP_COMPLETE) RenderView(VIEW_ASSEMBLY);
    plat::ReleaseDC(view.window, view.deviceContext);
}

int16_t ReturnHeldPart(plat::HWND window) {
    // Mode 0 takes the part out of the view before the tray or the shelf receives it.
    const int16_t type = HoldLoosePart(0, 0);
    if (type == 0) return 0;
    if (IsPartTrayFull()) {
        // The tray would drop it while its count went up: the part goes back onto the shelf.
        ReturnShelfPart(type);
        RepaintAssemblyView();
        return type;
    }
    // Types start at 1 and tray entries at 0, so type - 1 is the tray index; MSG_TAKE_FROM_TRAY
    // adds the 1 back.
    plat::SendMessage(plat::GetWindow(window, plat::GW_OWNER), MSG_TRAY_ADD,
                      static_cast<plat::WPARAM>(type - 1), 0);
    RepaintAssemblyView();
    CountTrayPart(1, type);
    return type;
}

int16_t HoldTrayPart(int16_t mode, int16_t type) {
    const int32_t wasHolding = assemblyView.holding;
    HoldLoosePart(mode, type);
    RepaintAssemblyView();
    // A take counts only when holding changes from none to some. On the MSG_TAKE_FROM_TRAY path,
    // ReturnHeldPart has just run, so nothing is held beforehand.
    if (!wasHolding && assemblyView.holding) {
        CountTrayPart(0, type);
    } else {
        // Nothing was taken (robot complete, no empty slot, model unreadable): the frame has
        // already dropped the tray entry, so the part goes back there instead of vanishing.
        plat::SendMessage(GetAssWnd(), MSG_TRAY_ADD, static_cast<plat::WPARAM>(type - 1), 0);
    }
    return 1;
}

void BeginAssemblyDrag(plat::HWND window, int32_t x, int32_t y) {
    // The pick comes first, so the selection is set before any move arrives. The drag flag is set
    // even when nothing was picked; DragWithTool then ignores the moves.
    PickAssemblyObject(x, y);
    plat::SetCapture(window);
    plat::POINT point{x, y};
    plat::ClientToScreen(window, &point);
    // The last point is kept in screen coordinates, as each move's point is, so the deltas stay
    // right while the mouse is captured.
    assemblyWindow.lastPoint = point;
    assemblyWindow.dragging = 1;
}

void EndAssemblyDrag() {
    // The release silences the drag. When the drag's last snap finished the robot, the dance
    // has begun with its music: only the tools' sounds stop then, and the music plays on.
    if (assemblyView.dancing) {
        for (const char* sound : TOOL_SOUNDS)
            StopEffect(sound);
    } else {
        StopEffect(nullptr);
    }
    assemblyWindow.dragging = 0;
    // Capture is released last, after the drag flag and the selection are reset.
    RestoreSelectionKind();
    plat::ReleaseCapture();
}

void OnAssemblyMouseMove(plat::HWND window, int32_t x, int32_t y) {
    DragWithTool(window, x, y);
}

int16_t DragWithTool(plat::HWND window, int32_t x, int32_t y) {
    // Moves without a tool, outside a drag, or with nothing selected change nothing and report
    // FIT_MOVED.
    if (assemblyWindow.tool == TOOL_NONE || assemblyWindow.dragging != 1 ||
        GetSelectionKind() == SELECTION_NONE)
        return FIT_MOVED;
    plat::POINT point{x, y};
    plat::ClientToScreen(window, &point);
    const float dx = static_cast<float>(point.x - assemblyWindow.lastPoint.x);
    const float dy = static_cast<float>(point.y - assemblyWindow.lastPoint.y);
    int16_t result = FIT_MOVED;
    switch (assemblyWindow.tool) {
        case TOOL_MOVE:
            result = DragMove(x, y);
            break;
        case TOOL_ZOOM:
            result = DragZoom(dy);
            break;
        case TOOL_ROTATE_X:
            PlayUnlessPlaying(TURN_X_SOUND);
            // Three pixels make one degree: a 30-pixel vertical motion turns the selection 10
            // degrees about the right axis. The Z turn below uses horizontal motion with its sign
            // reversed.
            result = DragTurn(TOOL_ROTATE_X, dy / 3.0f);
            break;
        case TOOL_ROTATE_Y:
            PlayUnlessPlaying(TURN_Y_SOUND);
            result = DragTurn(TOOL_ROTATE_Y, dx / 3.0f);
            break;
        case TOOL_ROTATE_Z:
            PlayUnlessPlaying(TURN_Z_SOUND);
            result = DragTurn(TOOL_ROTATE_Z, dx / -3.0f);
            break;
        default:
            break;
    }
    // The point is updated even when the step was blocked, so the next delta counts only fresh
    // motion.
    assemblyWindow.lastPoint = point;
    RepaintAssemblyView();
    if (result == FIT_SNAPPED) {  // the part is in: this drag is over
        // With the flag cleared, the rest of this button hold moves nothing, and the release only
        // silences sounds and restores the selection kind.
        assemblyWindow.dragging = 0;
        plat::ReleaseCapture();
    }
    return result;
}

void OnAssemblyDoubleClick(plat::HWND window, int32_t x, int32_t y) {
    // A double-click acts only on the held part; the robot and empty space are ignored.
    if (PickAssemblyObject(x, y) != SELECTION_LOOSE_PART) return;
    PlayEffect("match.wav");
    ReturnHeldPart(window);
    WaitForEffectEnd("match.wav");
}

void InitDragSteps() {
    plat::RECT desktop{};
    plat::GetWindowRect(plat::GetDesktopWindow(), &desktop);
    // The turn step is 20 degrees per 1024 pixels of desktop width: 1280 pixels give 25 degrees,
    // and 1920 give 37.5.
    assemblyWindow.rotationStep = 20.0f * static_cast<float>(desktop.right - desktop.left) / 1024.0f;
}

bool IsAutoPlaceCode(const char* text) {
    // strcasecmp ignores case, so the code matches however it is typed; null never matches.
    return text != nullptr && strcasecmp(text, AUTO_PLACE_CODE) == 0;
}

plat::LRESULT AssWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (msg) {
        case plat::WM_CREATE: {
            // The state is reset before each creation, so the cursors and the tool of an earlier
            // window do not carry over.
            assemblyWindow = {};
            InitDragSteps();
            ViewContext& view = View();
            view.instance = plat::GetProgramInstance();
            view.window = hwnd;
            view.deviceContext = plat::GetDC(hwnd);
            if (!CreateAssemblyView()) {
                // On failure, the frame that owns this window is handed to the quit path; the
                // cursors are not loaded and the view stays not ready.
                QuitProgramAfterFailure(plat::GetWindow(hwnd, plat::GW_OWNER));
                return 0;
            }
            LoadToolCursors(view.instance, &assemblyWindow.moveCursor, &assemblyWindow.rotateXCursor,
                            &assemblyWindow.rotateYCursor, &assemblyWindow.rotateZCursor,
                            &assemblyWindow.zoomCursor, &assemblyWindow.arrowCursor);
            assemblyWindow.cursor = assemblyWindow.arrowCursor;
            assemblyWindow.tool = TOOL_NONE;
            plat::ReleaseDC(hwnd, view.deviceContext);
            return 0;
        }
        case plat::WM_DESTROY:
            // Only a built view has objects and cursors to release; after a failed creation
            // nothing is destroyed.
            if (Ready()) {
                DestroyAssemblyView();
                DestroyToolCursors();
                GfxCleanUpLibrary();
            }
            return 0;
        case plat::WM_PAINT:
            if (!Ready()) break;
            if (workshopMode == WORKSHOP_ASSEMBLY) RenderView(VIEW_ASSEMBLY);
            PaintView(VIEW_ASSEMBLY);
            break;
        case plat::WM_SETCURSOR:
            if (!Ready()) break;
            plat::SetCursor(assemblyWindow.cursor);
            return 0;
        case plat::WM_KEYDOWN:
            if (Ready()) HandleAssemblyCommand(static_cast<uint32_t>(wParam));
            break;
        case plat::WM_SYSCOMMAND:
            // The low four bits of the system command are masked off before the compare.
            // Swallowing SC_CLOSE keeps this pop-up from being closed from its system menu or with
            // Alt+F4.
            if ((wParam & 0xFFF0) == plat::SC_CLOSE) return 0;
            break;
        case plat::WM_TIMER:
            // The dance's timer may outlive the view by a tick when the shelf tore both down.
            if (Ready()) {
                TickDance();
                RepaintAssemblyView();
            }
            return 0;
        case MSG_TOOL_MOVE:
        case MSG_TOOL_ROTATE_Z:
        case MSG_TOOL_ROTATE_X:
        case MSG_TOOL_ROTATE_Y:
        case MSG_TOOL_ZOOM:
        case MSG_TOOL_RESET_VIEW:
        case MSG_TOOL_NONE:
            // The message number itself is the command code, because the switch in
            // HandleAssemblyCommand uses the same constants.
            HandleAssemblyCommand(msg);
            return 0;
        case MSG_TAKE_FROM_TRAY:
            if (Ready()) {
                // Any part already held goes back first, so the new part is taken into an empty
                // hand.
                ReturnHeldPart(hwnd);
                HoldTrayPart(1, static_cast<int16_t>(plat::LOWORD(wParam) + 1));
            }
            return 0;
        case plat::WM_MOUSEMOVE:
            if (Ready()) OnAssemblyMouseMove(hwnd, ClientX(lParam), ClientY(lParam));
            return 0;
        case plat::WM_LBUTTONDOWN:
            if (Ready()) {
                // The owner receives an empty WM_COMMAND before the pick and the capture begin.
                plat::SendMessage(plat::GetWindow(hwnd, plat::GW_OWNER), plat::WM_COMMAND, 0, 0);
                BeginAssemblyDrag(hwnd, ClientX(lParam), ClientY(lParam));
            }
            return 0;
        case plat::WM_LBUTTONUP:
            if (Ready()) EndAssemblyDrag();
            return 0;
        case plat::WM_LBUTTONDBLCLK:
            if (Ready()) OnAssemblyDoubleClick(hwnd, ClientX(lParam), ClientY(lParam));
            return 0;
        default:
            break;
    }
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}
