// The system "edit" class: one line of text with a caret. Typing (WM_CHAR) inserts at the
// caret, Backspace and Delete remove, the arrows, Home and End move the caret. With
// ES_UPPERCASE typed letters become capitals (text set by the program stays as given); with
// ES_AUTOHSCROLL the text scrolls to keep the caret in view, without it typing stops at the
// right edge. The parent chooses the colours and the brush through WM_CTLCOLOREDIT.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/controls/control_drawing.h"
#include "platform/controls/controls.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"

namespace plat {
namespace {

// Applied on the left for the text and caret, and on both sides when measuring the room.
constexpr int32_t MARGIN = 2;  // pixels between the client edge and the text

// caret and firstVisible are byte indexes from 0 to text.size(). limit caps typed and set text,
// 30000 unless EM_LIMITTEXT says otherwise. font is only borrowed: it is never deleted here.
struct EditState {
    std::string text;
    size_t caret = 0;
    size_t firstVisible = 0;  // the character at the left edge
    size_t limit = 30000;
    bool focus = false;
    HFONT font = nullptr;
};

// One state per field, dropped on WM_NCDESTROY.
ControlStates<EditState> edits;

uint32_t StyleOf(HWND hwnd) {
    return static_cast<uint32_t>(GetWindowLong(hwnd, GWL_STYLE));
}

// Width in pixels of text[from, to) in the field's font.
int32_t TextWidth(const EditState& s, size_t from, size_t to) {
    if (to <= from) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : DefaultControlFont());
    SIZE size{0, 0};
    GetTextExtentPoint(dc, s.text.data() + from, static_cast<int32_t>(to - from), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// Client width less both margins, never below 0.
int32_t TextRoom(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(0, r.right - 2 * MARGIN);
}

// Scrolls left in one step to the caret, then right one character at a time until the text from
// firstVisible to the caret is narrower than the room. With a room of 100, characters of 10 pixels
// and the caret at 12, firstVisible stops at 3 (width 90).
void KeepCaretInView(HWND hwnd, EditState& s) {
    if (s.caret < s.firstVisible) s.firstVisible = s.caret;
    int32_t room = TextRoom(hwnd);
    while (s.firstVisible < s.caret && TextWidth(s, s.firstVisible, s.caret) >= room)
        ++s.firstVisible;
}

// For changes to the text: scroll, then repaint everything with erasing.
void Changed(HWND hwnd, EditState& s) {
    KeepCaretInView(hwnd, s);
    InvalidateRect(hwnd, nullptr, true);
}

// Printable ASCII (0x20 to 0x7E) and Latin-1 (0xA0 to 0xFF); control codes and 0x7F to 0x9F are
// refused.
bool Printable(int32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

// Backspace removes the byte before the caret and does nothing at position 0. A character refused
// for printability, the limit or the width is dropped without notifying the parent.
void Type(HWND hwnd, EditState& s, int32_t c) {
    if (c == '\b') {
        if (s.caret == 0) return;
        s.text.erase(--s.caret, 1);
    } else {
        if (!Printable(c) || s.text.size() >= s.limit) return;
        char ch = static_cast<char>(c);
        // Only ASCII letters are raised; Latin-1 letters keep their case.
        if ((StyleOf(hwnd) & ES_UPPERCASE) && c < 0x80) ch = static_cast<char>(std::toupper(c));
        s.text.insert(s.caret, 1, ch);
        // Without scrolling the text must fit in the field.
        if (!(StyleOf(hwnd) & ES_AUTOHSCROLL) && TextWidth(s, 0, s.text.size()) > TextRoom(hwnd)) {
            s.text.erase(s.caret, 1);
            return;
        }
        ++s.caret;
    }
    Changed(hwnd, s);
    NotifyParent(hwnd, EN_CHANGE);
}

void Paint(HWND hwnd, EditState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    SetTextColor(dc, RGB(0, 0, 0));
    // Defaults set before WM_CTLCOLOREDIT, so the parent can override them on the DC.
    SetBkColor(dc, RGB(255, 255, 255));
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(hwnd))
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(hwnd)));
    // The parent's handler may destroy the field, so drawing stops there.
    if (!IsWindow(hwnd)) return;
    if (!brush) brush = GetStockObject(WHITE_BRUSH);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : DefaultControlFont());
    SIZE cell{0, 0};
    GetTextExtentPoint(dc, "X", 1, &cell);
    // The text is centred vertically by the height of "X": a client 20 high with a cell of 13
    // gives y = 3.
    int32_t y = std::max(0, (r.bottom - cell.cy) / 2);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    size_t first = std::min(s.firstVisible, s.text.size());
    TextOut(dc, MARGIN, y, s.text.data() + first, static_cast<int32_t>(s.text.size() - first));
    if (s.focus) {
        // The caret: a line of the text's colour before the character at the caret.
        int32_t x = MARGIN + TextWidth(s, first, s.caret);
        // The colour is read back from the DC, so a text colour set by the parent also colours the
        // caret.
        COLORREF colour = dc->textColor;
        FillSolid(dc, RECT{x, y, x + 1, y + cell.cy}, colour);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Returns the last index whose midpoint to the previous boundary is at or left of x. With 10-pixel
// characters and firstVisible 0, the boundaries are at 2, 12 and 22 and the midpoints at 2, 7 and
// 17, so x = 15 gives 1. Indexes past the visible room are not considered.
size_t CaretAt(HWND hwnd, const EditState& s, int32_t x) {
    size_t best = s.firstVisible;
    for (size_t i = s.firstVisible; i <= s.text.size(); ++i) {
        int32_t w = MARGIN + TextWidth(s, s.firstVisible, i);
        if (w > TextRoom(hwnd) + MARGIN) break;
        int32_t prev = MARGIN + (i > s.firstVisible ? TextWidth(s, s.firstVisible, i - 1) : 0);
        if (x >= (prev + w) / 2) best = i;
    }
    return best;
}

LRESULT EditProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    auto s = edits.Of(hwnd);
    switch (msg) {
        case WM_NCDESTROY:
            edits.Drop(hwnd);
            return 0;
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // Taken from the window name as given: not cut to the limit and without EN_CHANGE.
            s->text = cs && cs->lpszName ? cs->lpszName : "";
            return 0;
        }
        // Program text is cut to the limit and kept unchanged by ES_UPPERCASE; the caret and
        // scroll go back to the start, and EN_CHANGE is sent.
        case WM_SETTEXT:
            s->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (s->text.size() > s->limit) s->text.resize(s->limit);
            s->caret = s->firstVisible = 0;
            InvalidateRect(hwnd, nullptr, true);
            NotifyParent(hwnd, EN_CHANGE);
            return 1;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            auto size = static_cast<size_t>(wParam);
            if (!buffer || size == 0) return 0;
            // At most size - 1 bytes are copied, plus the terminator; the count copied is
            // returned.
            size_t n = std::min(size - 1, s->text.size());
            std::memcpy(buffer, s->text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(s->text.size());
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            // The new font does not rescroll the text; lParam only asks for a repaint.
            if (lParam) InvalidateRect(hwnd, nullptr, true);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->font);
        case WM_PAINT:
            Paint(hwnd, *s);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills the whole field
        case WM_SETFOCUS:
            s->focus = true;
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            // Focus handlers may have destroyed the field.
            if (!IsWindow(hwnd)) return 0;
            s->caret = CaretAt(hwnd, *s, GET_X_LPARAM(lParam));
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_CHAR:
            // Only the low byte of the character is used.
            Type(hwnd, *s, static_cast<int32_t>(wParam & 0xFF));
            return 0;
        case WM_KEYDOWN: {
            size_t caret = s->caret;
            switch (wParam) {
                case VK_LEFT:
                    if (caret > 0) --caret;
                    break;
                case VK_RIGHT:
                    if (caret < s->text.size()) ++caret;
                    break;
                case VK_HOME:
                    caret = 0;
                    break;
                case VK_END:
                    caret = s->text.size();
                    break;
                case VK_DELETE:
                    if (caret < s->text.size()) {
                        s->text.erase(caret, 1);
                        Changed(hwnd, *s);
                        NotifyParent(hwnd, EN_CHANGE);
                    }
                    return 0;
                default:
                    return DefWindowProc(hwnd, msg, wParam, lParam);
            }
            // Movement repaints without erasing, and only when the caret actually moved.
            if (caret != s->caret) {
                s->caret = caret;
                KeepCaretInView(hwnd, *s);
                InvalidateRect(hwnd, nullptr, false);
            }
            return 0;
        }
        case EM_GETSEL:
            return static_cast<LRESULT>(
                MAKELPARAM(static_cast<uint16_t>(s->caret), static_cast<uint16_t>(s->caret)));
        case EM_SETSEL: {
            auto to = static_cast<intptr_t>(wParam);
            // Only wParam counts: negative means the end, and a value past the end is clamped to
            // it.
            s->caret = to < 0 ? s->text.size() : std::min(static_cast<size_t>(to), s->text.size());
            KeepCaretInView(hwnd, *s);
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        }
        case EM_LIMITTEXT:
            // A new limit does not trim text already in the field.
            s->limit = wParam ? static_cast<size_t>(wParam) : 30000;
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

WNDPROC EditClassProc() {
    return EditProc;
}

}  // namespace plat
