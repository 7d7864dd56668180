// The system "listbox" class: rows of text, one selected at most, not sorted. Owner-drawn fixed
// lists ask their parent for the row height once, while they are created, and have each row
// drawn through WM_DRAWITEM. The user selects with the mouse and the keys (arrows, Home, End,
// Page Up and Down, first letters); only those changes notify LBN_SELCHANGE.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/control_drawing.h"
#include "platform/controls/controls.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"

namespace plat {
namespace {

// Plain lists and owner-drawn lists with LBS_HASSTRINGS fill text; owner-drawn lists without it
// fill data from LB_ADDSTRING's lParam and keep an empty text.
struct Row {
    std::string text;
    uintptr_t data = 0;
};

// selected is -1 or a valid row; top is clamped to 0 through count - 1 by ScrollIntoView and
// LB_DELETESTRING. rowHeight is replaced in WM_CREATE and, for plain lists, in WM_SETFONT.
struct ListState {
    std::vector<Row> rows;
    int32_t selected = -1;
    int32_t top = 0;  // the first row shown
    int32_t rowHeight = 16;
    bool focus = false;
    HFONT font = nullptr;
};

ControlStates<ListState> lists;

uint32_t StyleOf(HWND hwnd) {
    return static_cast<uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
}

bool OwnerDrawn(HWND hwnd) {
    return (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) != 0;
}

bool KeepsText(HWND hwnd) {
    return !OwnerDrawn(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS);
}

int32_t Count(const ListState& s) {
    return static_cast<int32_t>(s.rows.size());
}

// Whole rows that fit, at least 1: a client 100 high with 16-pixel rows gives 6.
int32_t RowsInView(HWND hwnd, const ListState& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, r.bottom / std::max(1, s.rowHeight));
}

// Client coordinates measured from the top row, so rows above top get a negative y.
RECT RowRect(HWND hwnd, const ListState& s, int32_t row) {
    RECT r;
    GetClientRect(hwnd, &r);
    int32_t y = (row - s.top) * s.rowHeight;
    return RECT{0, y, r.right, y + s.rowHeight};
}

void DrawRow(HWND hwnd, HDC dc, ListState& s, int32_t row, uint32_t action) {
    RECT rect = RowRect(hwnd, s, row);
    bool selected = row == s.selected;
    // With nothing selected, the focus is shown on row 0.
    bool focused = s.focus && (row == s.selected || (s.selected < 0 && row == 0));
    // An owner-drawn row is drawn by the parent alone; the list paints nothing of its own for it.
    if (OwnerDrawn(hwnd)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<uint32_t>(GetWindowLong(hwnd, GWL_ID));
        dis.itemID = static_cast<uint32_t>(row);
        dis.itemAction = action;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = rect;
        dis.itemData = s.rows[static_cast<size_t>(row)].data;
        if (HWND parent = GetParent(hwnd))
            SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    FillSolid(dc, rect, selected ? TITLE_COLOUR : RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : DefaultControlFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const std::string& text = s.rows[static_cast<size_t>(row)].text;
    TextOut(dc, rect.left + 2, rect.top, text.data(), static_cast<int32_t>(text.size()));
    SelectObject(dc, old);
    if (focused) DrawFocusFrame(dc, rect, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

// Draws at once through GetDC instead of invalidating. Rows outside the visible range, including
// -1, are skipped; that range includes one partly shown row below the whole ones. Drawing stops if
// the parent's WM_DRAWITEM destroyed the list.
void DrawRowsNow(HWND hwnd, ListState& s, std::initializer_list<int32_t> rows, uint32_t action) {
    if (!IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    for (int32_t row : rows) {
        if (!IsWindow(hwnd)) break;
        if (row >= s.top && row < std::min(Count(s), s.top + RowsInView(hwnd, s) + 1))
            DrawRow(hwnd, dc, s, row, action);
    }
    ReleaseDC(hwnd, dc);
}

// Moves top just enough to show the row. With 6 rows in view, top 0 and row 8, top becomes 8 - 6 +
// 1 = 3. Scrolling repaints the whole list.
void ScrollIntoView(HWND hwnd, ListState& s, int32_t row) {
    if (row < 0) return;
    int32_t inView = RowsInView(hwnd, s);
    int32_t top = s.top;
    if (row < top) top = row;
    if (row >= top + inView) top = row - inView + 1;
    top = std::clamp(top, 0, std::max(0, Count(s) - 1));
    if (top != s.top) {
        s.top = top;
        InvalidateRect(hwnd, nullptr, true);
    }
}

// Selects row (or nothing, -1); the user's choices notify the parent.
void Select(HWND hwnd, ListState& s, int32_t row, bool byUser) {
    // An index past the end clears the selection. Selecting the row already selected neither
    // redraws nor notifies.
    if (row >= Count(s)) row = -1;
    if (row == s.selected) return;
    int32_t old = s.selected;
    s.selected = row;
    int32_t topBefore = s.top;
    ScrollIntoView(hwnd, s, row);
    // When the list scrolled, the full invalidation repaints it, so only an unscrolled list
    // redraws the old and new rows directly.
    if (s.top == topBefore) DrawRowsNow(hwnd, s, {old, row}, ODA_SELECT);
    if (byUser && (StyleOf(hwnd) & LBS_NOTIFY) && IsWindow(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, ListState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    int32_t last = std::min(Count(s), s.top + RowsInView(hwnd, s) + 1);
    for (int32_t row = s.top; row < last && IsWindow(hwnd); ++row)
        DrawRow(hwnd, dc, s, row, ODA_DRAWENTIRE);
    // Below the last row only plain lists paint white; owner-drawn lists leave that area as it is.
    if (!OwnerDrawn(hwnd) && IsWindow(hwnd)) {
        RECT rest{0, (last - s.top) * s.rowHeight, client.right, client.bottom};
        FillSolid(dc, rest, RGB(255, 255, 255));
    }
    EndPaint(hwnd, &ps);
}

// Searches from the row after the selection and wraps, ending on the selected row itself. With 5
// rows and row 3 selected, the order is 4, 0, 1, 2, 3; with none selected it starts at row 0. The
// match ignores letter case and looks only at the first byte.
int32_t StartingWith(const ListState& s, char letter) {
    int32_t n = Count(s);
    for (int32_t i = 1; i <= n; ++i) {
        int32_t row = (std::max(s.selected, -1) + i + n) % n;
        const std::string& t = s.rows[static_cast<size_t>(row)].text;
        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) ==
                              std::toupper(static_cast<unsigned char>(letter)))
            return row;
    }
    return -1;
}

void KeyDown(HWND hwnd, ListState& s, uint32_t vk) {
    // The parent's answer decides first: -2 ends handling, 0 or more selects that row, and any
    // other negative value lets the list act. With no selection the high word carries 0xFFFF.
    if (StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) {
        HWND parent = GetParent(hwnd);
        LRESULT answer =
            parent ? SendMessage(parent, WM_VKEYTOITEM,
                                 MAKEWPARAM(static_cast<uint16_t>(vk), static_cast<uint16_t>(s.selected)),
                                 reinterpret_cast<LPARAM>(hwnd))
                   : -1;
        if (!IsWindow(hwnd) || answer == -2) return;
        if (answer >= 0) {
            Select(hwnd, s, static_cast<int32_t>(answer), true);
            return;
        }
    }
    int32_t n = Count(s);
    if (n == 0) return;
    // A page is one row fewer than those in view, at least 1: 6 rows in view move 5.
    int32_t page = std::max(1, RowsInView(hwnd, s) - 1);
    int32_t cur = s.selected;
    int32_t row = cur;
    switch (vk) {
        case VK_UP:
            // With nothing selected, Up and Down both select row 0.
            row = cur < 0 ? 0 : std::max(0, cur - 1);
            break;
        case VK_DOWN:
            row = cur < 0 ? 0 : std::min(n - 1, cur + 1);
            break;
        case VK_HOME:
            row = 0;
            break;
        case VK_END:
            row = n - 1;
            break;
        case VK_PRIOR:
            row = std::max(0, (cur < 0 ? 0 : cur) - page);
            break;
        case VK_NEXT:
            row = std::min(n - 1, (cur < 0 ? 0 : cur) + page);
            break;
        // Other keys change nothing.
        default:
            return;
    }
    Select(hwnd, s, row, true);
}

LRESULT ListProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    auto s = lists.Of(hwnd);
    switch (msg) {
        case WM_NCDESTROY:
            lists.Drop(hwnd);
            return 0;
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // A row height from the default font until WM_SETFONT or the parent says otherwise.
            SIZE base = FontBaseUnits(DefaultControlFont());
            s->rowHeight = base.cy;
            // The control's identifier is in hMenu. The parent's height is clamped to the range 1
            // to 255.
            if (OwnerDrawn(hwnd) && cs && cs->hwndParent) {
                MEASUREITEMSTRUCT mis{ODT_LISTBOX,
                                      static_cast<uint32_t>(cs->hMenu),
                                      0,
                                      static_cast<uint32_t>(std::max(0, cs->cx)),
                                      static_cast<uint32_t>(base.cy),
                                      0};
                SendMessage(cs->hwndParent, WM_MEASUREITEM, cs->hMenu, reinterpret_cast<LPARAM>(&mis));
                s->rowHeight = std::clamp(static_cast<int32_t>(mis.itemHeight), 1, 255);
            }
            return 0;
        }
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            // Owner-drawn lists keep the height the parent measured.
            if (!OwnerDrawn(hwnd)) s->rowHeight = FontBaseUnits(s->font).cy;
            if (lParam) InvalidateRect(hwnd, nullptr, true);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->font);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = msg == WM_SETFOCUS;
            DrawRowsNow(hwnd, *s, {s->selected < 0 ? 0 : s->selected}, ODA_FOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;
            int32_t y = GET_Y_LPARAM(lParam);
            // From top 2 with 16-pixel rows, y = 40 is row 2 + 40 / 16 = 4. A click below the last
            // row takes the focus but selects nothing.
            int32_t row = y < 0 ? -1 : s->top + y / std::max(1, s->rowHeight);
            if (row >= 0 && row < Count(*s)) {
                Select(hwnd, *s, row, true);
                // A double click on the row already selected sends LBN_DBLCLK without
                // LBN_SELCHANGE.
                if (msg == WM_LBUTTONDBLCLK && IsWindow(hwnd) && (StyleOf(hwnd) & LBS_NOTIFY))
                    NotifyParent(hwnd, LBN_DBLCLK);
            }
            return 0;
        }
        case WM_KEYDOWN:
            KeyDown(hwnd, *s, static_cast<uint32_t>(wParam));
            return 0;
        case WM_CHAR:
            // Letters and digits only, and only in lists that keep text.
            if (KeepsText(hwnd) && std::isalnum(static_cast<int>(wParam & 0xFF))) {
                int32_t row = StartingWith(*s, static_cast<char>(wParam & 0xFF));
                if (row >= 0) Select(hwnd, *s, row, true);
            }
            return 0;
        // Appends without sorting and returns the new row's index.
        case LB_ADDSTRING: {
            Row row;
            if (KeepsText(hwnd)) {
                row.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            } else {
                row.data = static_cast<uintptr_t>(lParam);
            }
            s->rows.push_back(std::move(row));
            InvalidateRect(hwnd, nullptr, true);
            return Count(*s) - 1;
        }
        case LB_DELETESTRING: {
            auto row = static_cast<intptr_t>(wParam);
            if (row < 0 || row >= Count(*s)) return LB_ERR;
            s->rows.erase(s->rows.begin() + row);
            // Deleting the selected row clears the selection without notifying; rows below it move
            // up by one index.
            if (s->selected == row) {
                s->selected = -1;
            } else if (s->selected > row) {
                --s->selected;
            }
            s->top = std::clamp(s->top, 0, std::max(0, Count(*s) - 1));
            InvalidateRect(hwnd, nullptr, true);
            return Count(*s);
        }
        case LB_RESETCONTENT:
            s->rows.clear();
            s->selected = -1;
            s->top = 0;
            InvalidateRect(hwnd, nullptr, true);
            return 0;
        case LB_GETCOUNT:
            return Count(*s);
        case LB_GETCURSEL:
            return s->selected < 0 ? LB_ERR : s->selected;
        case LB_SETCURSEL: {
            auto row = static_cast<intptr_t>(wParam);
            // An index outside -1 to count - 1 clears the selection and reports LB_ERR; -1 clears
            // it and also returns LB_ERR. Neither notifies.
            if (row < -1 || row >= Count(*s)) {
                Select(hwnd, *s, -1, false);
                return LB_ERR;
            }
            Select(hwnd, *s, static_cast<int32_t>(row), false);
            return row < 0 ? LB_ERR : row;
        }
        case LB_GETTEXT: {
            auto row = static_cast<intptr_t>(wParam);
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (row < 0 || row >= Count(*s) || !buffer) return LB_ERR;
            const std::string& t = s->rows[static_cast<size_t>(row)].text;
            // Copies the whole text and its terminator, so the buffer must hold LB_GETTEXTLEN + 1
            // bytes.
            std::memcpy(buffer, t.c_str(), t.size() + 1);
            return static_cast<LRESULT>(t.size());
        }
        case LB_GETTEXTLEN: {
            auto row = static_cast<intptr_t>(wParam);
            if (row < 0 || row >= Count(*s)) return LB_ERR;
            return static_cast<LRESULT>(s->rows[static_cast<size_t>(row)].text.size());
        }
        case LB_GETITEMDATA: {
            auto row = static_cast<intptr_t>(wParam);
            if (row < 0 || row >= Count(*s)) return LB_ERR;
            return static_cast<LRESULT>(s->rows[static_cast<size_t>(row)].data);
        }
        case LB_GETITEMHEIGHT:
            return s->rowHeight;
        case LB_GETTOPINDEX:
            return s->top;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

WNDPROC ListBoxClassProc() {
    return ListProc;
}

}  // namespace plat
