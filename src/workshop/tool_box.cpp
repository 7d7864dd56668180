/*
 * Runs the workshop's tool box window. Each of the six tool hot spots is a diamond, and clicks are
 * tested by turning the point 45 degrees so that every diamond becomes an axis-aligned rectangle.
 * A press on an active tool updates the shared ToolBoxState, repaints the picture for the new
 * choice and posts either to the assembly view or, on the shelf, a reset to the parts window. The
 * mouse stays captured until release, when a chosen reset falls back to the tool chosen before it.
 * Painting draws one of seven pictures through a mask over a piece of the workshop backdrop.
 */
#include "workshop/tool_box.h"

#include <cmath>

#include "audio/sound_front_end.h"
#include "platform/gdi/gdi_object.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"

using namespace plat;

ToolBoxState toolBox;

namespace {

// Each tool's hot spot is the square turned by 45 degrees whose horizontal diagonal is this
// segment, in design units of the tool box.
constexpr RECT TOOL_SEGMENTS[TOOL_BOX_TOOLS] = {
    {29, 28, 85, 28},  {29, 86, 85, 86},    {0, 57, 56, 57},
    {58, 57, 114, 57}, {58, 115, 114, 115}, {0, 115, 56, 115},
};
// The picture shown while each tool (and none, the last) is chosen.
constexpr const char* TOOL_PICTURES[TOOL_BOX_TOOLS + 1] = {"Tools1", "Tools4", "Tools2", "Tools3",
                                                           "Tools6", "Tools5", "Tools0"};

// The window's bitmaps and cursors. pictures is indexed by selectedTool, 0..6, and the last
// picture is shown when no tool is chosen.
struct ToolBoxWindow {
    HBITMAP pictures[TOOL_BOX_TOOLS + 1] = {};
    HBITMAP mask = nullptr;
    HBITMAP piece = nullptr;
    HCURSOR arrow = nullptr;
    HCURSOR current = nullptr;
    RECT itemRect{};
};
ToolBoxWindow window;

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, false);
    UpdateWindow(hwnd);
}

// Returns the tool under the client point in lParam only when that tool works in the current mode,
// else -1, so hover and press always agree.
int16_t ActiveHit(LPARAM lParam) {
    const int16_t tool = HitToolBox(LOWORD(lParam), HIWORD(lParam));
    return tool >= 0 && IsToolActive(tool) ? tool : -1;
}

void OnCreate(HWND hwnd) {
    // Hot spots are computed from the current workshop layout before any hit test can run.
    ComputeToolHotSpots();
    for (uint16_t k = 0; k <= TOOL_BOX_TOOLS; ++k)
        window.pictures[k] = LoadArchiveBitmap(TOOL_PICTURES[k]);
    window.mask = LoadArchiveBitmap("ToolsM");
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The frame covers the screen from (0, 0): the box's place on screen is its place in the backdrop.
    window.piece =
        CutBitmapPiece(GetWorkshopBackdrop(), static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                       static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
    // A client-sized rectangle at (0, 0), taken from the window's screen size, used as the paint
    // item's rectangle.
    window.itemRect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    window.arrow = LoadCursor(nullptr, IDC_ARROW);
    window.current = window.arrow;
    // Both start at none, so the first paint shows the last picture, index 6.
    toolBox.selectedTool = toolBox.previousTool = TOOL_BOX_NONE;
}

void OnDestroy() {
    for (HBITMAP& b : window.pictures) {
        DeleteCountedObject(b);
        b = nullptr;
    }
    DeleteCountedObject(window.mask);
    DeleteCountedObject(window.piece);
    window.mask = window.piece = nullptr;
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.hwndItem = hwnd;
    item.rcItem = window.itemRect;
    DrawMaskedButton(&item, window.pictures[toolBox.selectedTool], window.piece, window.mask);
    EndPaint(hwnd, &ps);
}

// Called only for an active tool. The reset plays no sound. Pressing the tool already chosen puts
// it down, so the selection becomes none. previousTool is kept so that the release can restore it
// after a reset.
void OnClick(HWND hwnd, int16_t tool) {
    if (tool != TOOL_BOX_RESET) PlayEffect("match.wav");
    window.current = GetHandCursor();
    toolBox.previousTool = toolBox.selectedTool;
    toolBox.selectedTool = toolBox.selectedTool == tool ? TOOL_BOX_NONE : static_cast<uint16_t>(tool);
    Redraw(hwnd);
    // Outside the shelf the assembly view receives MSG_TOOL_MOVE offset by the new selection,
    // including the none value 6. On the shelf only the reset is active, and choosing it posts a
    // view reset to the parts window.
    if (workshopMode != WORKSHOP_SHELF)
        PostMessage(GetAssemblyWindow(), MSG_TOOL_MOVE + toolBox.selectedTool, 0, 0);
    else if (toolBox.selectedTool == TOOL_BOX_RESET)
        PostMessage(GetPartsWindow(), MSG_TOOL_RESET_VIEW, 0, 0);
    // Capture sends the button release to this window even when it happens outside, so
    // WM_LBUTTONUP ends every press.
    SetCapture(hwnd);
}

}  // namespace

// Worked: (10, 0) turns to (7.07, 7.07), which truncates to (7, 7); (0, 10) turns to (-7, 7).
POINT TurnToolBoxPoint(int32_t x, int32_t y) {
    const double c = std::sqrt(2.0) / 2.0;
    const double s = c;
    return POINT{static_cast<int32_t>(x * c - y * s), static_cast<int32_t>(y * c + x * s)};
}

// Worked at a layout equal to the design: tool 0's segment (29, 28)-(85, 28) turns to (0.7, 40.3)
// and (40.3, 79.9), giving RECT{0, 40, 40, 79}. The diamond becomes a square in the turned frame.
void ComputeToolHotSpots() {
    for (uint16_t k = 0; k < TOOL_BOX_TOOLS; ++k) {
        const RECT& seg = TOOL_SEGMENTS[k];
        const POINT a = TurnToolBoxPoint(WorkshopX(seg.left), WorkshopY(seg.top));
        const POINT b = TurnToolBoxPoint(WorkshopX(seg.right), WorkshopY(seg.bottom));
        toolBox.toolHotSpots[k] = RECT{a.x, a.y, b.x, b.y};
    }
}

// The point is turned the same way as the hot spots and tested half-open. Tools are tried in index
// order, so where two spots overlap the lower index wins.
int16_t HitToolBox(int32_t x, int32_t y) {
    const POINT p = TurnToolBoxPoint(x, y);
    for (int16_t k = 0; k < static_cast<int16_t>(TOOL_BOX_TOOLS); ++k) {
        const RECT& r = toolBox.toolHotSpots[k];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return k;
    }
    return -1;
}

bool IsToolActive(int16_t tool) {
    return workshopMode != WORKSHOP_SHELF || tool == TOOL_BOX_RESET;
}

LRESULT ToolBoxWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            OnCreate(hwnd);
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_PAINT:
            OnPaint(hwnd);
            return 0;
        case WM_MOUSEMOVE:
            // Hand over an active tool, arrow elsewhere. The choice is kept in window.current so
            // that WM_SETCURSOR repeats it.
            window.current = ActiveHit(lParam) >= 0 ? GetHandCursor() : window.arrow;
            SetCursor(window.current);
            return 0;
        case WM_SETCURSOR:
            SetCursor(window.current);
            return 1;
        case WM_LBUTTONDOWN: {
            const int16_t tool = ActiveHit(lParam);
            if (tool >= 0) OnClick(hwnd, tool);
            return 0;
        }
        case WM_LBUTTONUP:
            // The reset acts only while held: on release the selection returns to the tool chosen
            // before. Capture is released whether or not a press started here.
            if (toolBox.selectedTool == TOOL_BOX_RESET) {
                toolBox.selectedTool = toolBox.previousTool;
                Redraw(hwnd);
            }
            ReleaseCapture();
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
