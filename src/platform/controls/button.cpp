// The system "button" class: push buttons drawn here and owner-drawn buttons drawn by their
// parent through WM_DRAWITEM. A press captures the mouse and shows the button pushed while the
// mouse stays over it; a release over it clicks. On a class with double clicks, the second
// press of an owner-drawn button's double click notifies BN_DOUBLECLICKED and nothing else.
#include <string>

#include "platform/controls/control_drawing.h"
#include "platform/controls/controls.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/gdi/rect.h"

namespace plat {
namespace {

// Per-window state in buttons, created by the first message and dropped on WM_NCDESTROY.
struct ButtonState {
    bool pushed = false;    // drawn pushed (ODS_SELECTED)
    bool tracking = false;  // a press holds the capture
    // A space press waiting for its release to click.
    bool spaceDown = false;
    bool focus = false;
    // Set by WM_SETFONT; null draws with DefaultControlFont.
    HFONT font = nullptr;
};

ControlStates<ButtonState> buttons;

// Only the type bits, so BS_DEFPUSHBUTTON and BS_OWNERDRAW can be told apart.
uint32_t TypeOf(HWND hwnd) {
    return static_cast<uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

void DrawPushButton(HWND hwnd, HDC dc, const ButtonState& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillSolid(dc, r, FACE_COLOUR);
    // A default button gets an outer black frame, and everything after is drawn one pixel further
    // in.
    if (TypeOf(hwnd) == BS_DEFPUSHBUTTON) {
        DrawEdgePair(dc, r, RGB(0, 0, 0), RGB(0, 0, 0));
        InflateRect(&r, -1, -1);
    }
    // Pushed shows one shadow frame; raised shows a white-and-black outer frame with a
    // face-and-shadow frame inside.
    if (s.pushed) {
        DrawEdgePair(dc, r, SHADOW_COLOUR, SHADOW_COLOUR);
    } else {
        DrawEdgePair(dc, r, HILIGHT_COLOUR, RGB(0, 0, 0));
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        DrawEdgePair(dc, inner, FACE_COLOUR, SHADOW_COLOUR);
    }
    char text[256];
    int32_t n = GetWindowText(hwnd, text, sizeof text);
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : DefaultControlFont());
    SIZE extent{0, 0};
    GetTextExtentPoint(dc, text, n, &extent);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? RGB(0, 0, 0) : SHADOW_COLOUR);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    // Pushed text moves one pixel right and down.
    int32_t shift = s.pushed ? 1 : 0;
    // TA_CENTER makes x the centre; y centres the text's height, so top 0, bottom 23 and height 13
    // give y = 5.
    TextOut(dc, (r.left + r.right) / 2 + shift, (r.top + r.bottom - extent.cy) / 2 + shift, text, n);
    SelectObject(dc, oldFont);
    if (s.focus) {
        RECT f = r;
        // The focus frame sits three pixels inside the edge.
        InflateRect(&f, -3, -3);
        DrawFocusFrame(dc, f, RGB(0, 0, 0));
    }
}

// Draws the button on dc, or on a context of its own when dc is null.
void Draw(HWND hwnd, HDC dc, uint32_t action) {
    auto s = buttons.Of(hwnd);
    // Hidden buttons draw nothing, on either path.
    if (!IsWindowVisible(hwnd)) return;
    bool own = dc == nullptr;
    if (own) dc = GetDC(hwnd);
    if (!dc) return;
    // An owner-drawn button passes its state to the parent, which draws on the same context
    // through WM_DRAWITEM; without a parent nothing is drawn.
    if (TypeOf(hwnd) == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<uint32_t>(GetWindowLong(hwnd, GWL_ID));
        dis.itemAction = action;
        dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        GetClientRect(hwnd, &dis.rcItem);
        if (HWND parent = GetParent(hwnd))
            SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else {
        DrawPushButton(hwnd, dc, *s);
    }
    // Only a context fetched here is released.
    if (own) ReleaseDC(hwnd, dc);
}

// Redraws only on a change, straight away through its own context rather than by invalidating.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    Draw(hwnd, nullptr, ODA_SELECT);
}

// Client coordinates; with the capture held the point may lie outside, with negative values.
bool MouseInside(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&r, p);
}

LRESULT ButtonProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    auto s = buttons.Of(hwnd);  // held: a parent may destroy the button in a notification
    switch (msg) {
        case WM_NCDESTROY:
            // The state held in s stays alive until this call returns.
            buttons.Drop(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Draw(hwnd, dc, ODA_DRAWENTIRE);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            // An owner-drawn double click only notifies: no capture, no push, no later click.
            if (TypeOf(hwnd) == BS_OWNERDRAW) {
                NotifyParent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];  // a push button takes it as a press
        case WM_LBUTTONDOWN:
            // Set before SetCapture and SetFocus, which send messages; afterwards the press may
            // have been ended or the window destroyed, hence the recheck.
            s->tracking = true;
            SetCapture(hwnd);
            SetFocus(hwnd);
            if (IsWindow(hwnd) && s->tracking) SetPushed(hwnd, *s, true);
            return 0;
        case WM_MOUSEMOVE:
            // With the capture, moves arrive even outside: the button rises when the mouse leaves
            // and sinks when it returns.
            if (s->tracking) SetPushed(hwnd, *s, MouseInside(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP: {
            if (!s->tracking) return 0;
            // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds no press to
            // cancel.
            s->tracking = false;
            // Measured before the capture is released and the button redrawn.
            bool inside = MouseInside(hwnd, lParam);
            if (GetCapture() == hwnd) ReleaseCapture();
            SetPushed(hwnd, *s, false);
            // Rechecked because an owner-drawn redraw runs the parent's WM_DRAWITEM handler.
            if (inside && IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Someone else took the mouse during a press: no click.
            if (s->tracking) {
                s->tracking = false;
                SetPushed(hwnd, *s, false);
            }
            return 0;
        case WM_KEYDOWN:
            // Ignored during a mouse press; repeated key-downs only find the button already
            // pushed.
            if (wParam == VK_SPACE && !s->tracking) {
                s->spaceDown = true;
                SetPushed(hwnd, *s, true);
                return 0;
            }
            break;
        case WM_KEYUP:
            // Only a release matching a space press clicks.
            if (wParam == VK_SPACE && s->spaceDown) {
                s->spaceDown = false;
                SetPushed(hwnd, *s, false);
                if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            s->focus = true;
            Draw(hwnd, nullptr, ODA_FOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            // Losing focus mid-press cancels it with no click; the focus redraw below also shows
            // it raised.
            if (s->spaceDown) {
                s->spaceDown = false;
                s->pushed = false;
            }
            Draw(hwnd, nullptr, ODA_FOCUS);
            return 0;
        case WM_ENABLE:
            // Repainted later so the text turns black or grey.
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_SETTEXT: {
            // The text is stored by the default procedure first, then shown.
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, false);
            return r;
        }
        case WM_SETFONT:
            // The handle is kept, not owned; a nonzero lParam asks for a repaint.
            s->font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->font);
        case BM_GETSTATE:
            return (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
        case BM_SETSTYLE: {
            auto style = static_cast<uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
            // Only the type bits change, so switching to BS_DEFPUSHBUTTON adds the black frame.
            style = (style & ~BS_TYPEMASK) | (static_cast<uint32_t>(wParam) & BS_TYPEMASK);
            SetWindowLong(hwnd, GWL_STYLE, static_cast<intptr_t>(style));
            if (lParam) InvalidateRect(hwnd, nullptr, false);
            return 0;
        }
        case BM_CLICK:
            // Clicks without showing the button pushed.
            NotifyParent(hwnd, BN_CLICKED);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

WNDPROC ButtonClassProc() {
    return ButtonProc;
}

}  // namespace plat
