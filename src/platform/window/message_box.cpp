// Message boxes: a modal dialog of our own with a title bar, the icon, the text's lines and an
// OK button, centred on the owner (on the desktop without one). Tests (and headless runs)
// answer through a hook that sees (owner, text, caption, flags). Without a hook the text also
// goes to standard error; when nobody could ever answer (no display, or a display without a
// screen on the real clock) the box is answered with OK at once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls/control_drawing.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/system/clock.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace {

// The hook installed by SetMessageBoxHook; while it is set, MessageBox passes every call to it and
// shows nothing.
MessageBoxHook messageBoxHook;

// These are pixel sizes shared by Layout and Paint: the title strip, the margin between all parts,
// the square that DrawIcon paints into (32 by 32), and the OK button.
constexpr int32_t TITLE_HEIGHT = 18;
constexpr int32_t GAP = 12;
constexpr int32_t ICON_SIZE = 32;
constexpr int32_t BUTTON_WIDTH = 75;
constexpr int32_t BUTTON_HEIGHT = 23;

// This holds everything one box needs while it is up. MessageBox keeps it on its stack and passes
// its address through the dialog's init parameter, so it must outlive DialogBoxIndirectParam.
struct BoxContent {
    std::string caption;
    std::vector<std::string> lines;
    uint32_t icon = 0;  // MB_ICON... or 0
    // MessageBox creates this font and deletes it after the dialog returns; Layout and Paint only
    // measure with it and select it.
    HFONT titleFont = nullptr;
    // Layout, client coordinates.
    int32_t lineHeight = 13;
    // Layout computes these top-left corners and Paint uses them, in client coordinates below the
    // title strip.
    POINT iconAt{0, 0};
    POINT textAt{0, 0};
};

// Splits at each newline and drops carriage returns, so "a\r\nb" gives {"a", "b"}. The vector
// starts with one empty line, so empty text gives one empty line and a trailing newline adds a
// final empty one.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back() += c;
        }
    }
    return lines;
}

// Keeps only the icon bits of the flags and returns them when they name one of the three icons
// DrawIcon knows. Any other value, including none, gives 0, so Layout leaves no icon room.
uint32_t IconOf(uint32_t flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
        case MB_ICONWARNING:
        case MB_ICONINFORMATION:
            return flags & 0xF0;
        default:
            return 0;
    }
}

// A filled disc of radius r about (cx, cy), row by row.
void FillDisc(HDC dc, double cx, double cy, double r, COLORREF colour) {
    // For each pixel row, the half-width comes from the chord at the row's centre (y + 0.5), and
    // rows whose centre lies outside r are skipped. Example: cx 16, cy 16, r 15.5; row 16 has dy
    // 0.5 and half about 15.49, so it spans lround(0.51) = 1 to lround(31.49) = 31.
    for (int32_t y = static_cast<int32_t>(cy - r); y <= static_cast<int32_t>(cy + r); ++y) {
        double dy = y + 0.5 - cy;
        if (std::fabs(dy) > r) continue;
        double half = std::sqrt(r * r - dy * dy);
        FillSolid(dc,
                  RECT{static_cast<int32_t>(std::lround(cx - half)), y,
                       static_cast<int32_t>(std::lround(cx + half)), y + 1},
                  colour);
    }
}

// box takes offsets from the corner at. The error and information icons are a black disc under a
// disc one pixel smaller, which leaves a one-pixel ring. Icon 0 or any unknown value draws
// nothing.
void DrawIcon(HDC dc, uint32_t icon, POINT at) {
    auto box = [&](int32_t l, int32_t t, int32_t r, int32_t b, COLORREF c) {
        FillSolid(dc, RECT{at.x + l, at.y + t, at.x + r, at.y + b}, c);
    };
    double cx = at.x + 16.0, cy = at.y + 16.0;
    switch (icon) {
        case MB_ICONERROR:
            FillDisc(dc, cx, cy, 15.5, RGB(0, 0, 0));
            FillDisc(dc, cx, cy, 14.5, RGB(255, 0, 0));
            for (int32_t i = 0; i < 13; ++i) {  // a white cross, three pixels thick
                box(9 + i, 9 + i, 12 + i, 11 + i, RGB(255, 255, 255));
                box(20 - i, 9 + i, 23 - i, 11 + i, RGB(255, 255, 255));
            }
            return;
        case MB_ICONWARNING:
            for (int32_t y = 1; y < 31; ++y) {  // a yellow triangle with a black edge
                // The triangle widens by one pixel every two rows: row 1 has half 1 and is 2
                // pixels wide, row 29 has half 15 and is 30 wide.
                int32_t half = y / 2 + 1;
                box(16 - half, y, 16 + half, y + 1, RGB(0, 0, 0));
                // The yellow fill is two pixels narrower on each side and skips the first two and
                // the last rows, which leaves the black edge.
                if (y > 2 && y < 30) box(16 - half + 2, y, 16 + half - 2, y + 1, RGB(255, 255, 0));
            }
            box(15, 10, 18, 22, RGB(0, 0, 0));  // the exclamation mark
            box(15, 24, 18, 27, RGB(0, 0, 0));
            return;
        case MB_ICONINFORMATION:
            FillDisc(dc, cx, cy, 15.5, RGB(0, 0, 0));
            FillDisc(dc, cx, cy, 14.5, RGB(255, 255, 255));
            box(14, 6, 18, 10, RGB(0, 0, 255));  // the letter i
            box(12, 12, 18, 14, RGB(0, 0, 255));
            box(14, 14, 18, 24, RGB(0, 0, 255));
            box(12, 24, 20, 26, RGB(0, 0, 255));
            return;
        default:
            return;
    }
}

// Measures on a scratch memory context and puts the previous font back before deleting the
// context.
SIZE Measure(HFONT font, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{0, 0};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int32_t>(text.size()), &s);
    SelectObject(dc, old);
    DeleteDC(dc);
    return s;
}

// Runs once, from WM_INITDIALOG before any painting. It sizes the box to its content, centres it
// and places the OK button.
void Layout(HWND box, BoxContent& c) {
    auto font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0));
    if (!font) font = DefaultControlFont();
    int32_t textWidth = 0;
    // Every line gets the height of one capital letter in the dialog's font.
    c.lineHeight = Measure(font, "X").cy;
    for (const std::string& line : c.lines)
        textWidth = std::max(textWidth, Measure(font, line).cx);
    int32_t textHeight = c.lineHeight * static_cast<int32_t>(c.lines.size());
    int32_t iconRoom = c.icon ? ICON_SIZE + GAP : 0;
    int32_t bodyHeight = std::max(textHeight, c.icon ? ICON_SIZE : 0);
    int32_t width = std::max({GAP + iconRoom + textWidth + GAP, Measure(c.titleFont, c.caption).cx + 2 * GAP,
                              BUTTON_WIDTH + 2 * GAP, 160});
    // Example: an icon and three 13-pixel lines give a body of 39, so the height is
    // 18+12+39+12+23+12 = 116.
    int32_t height = TITLE_HEIGHT + GAP + bodyHeight + GAP + BUTTON_HEIGHT + GAP;
    // The icon and the text are each centred in the body. With a body of 39 and an icon of 32, the
    // icon starts (39-32)/2 = 3 pixels lower.
    c.iconAt = POINT{GAP, TITLE_HEIGHT + GAP + (bodyHeight - (c.icon ? ICON_SIZE : 0)) / 2};
    c.textAt = POINT{GAP + iconRoom, TITLE_HEIGHT + GAP + (bodyHeight - textHeight) / 2};
    // The frame adds one pixel on each side.
    RECT around;
    HWND owner = GetWindow(box, GW_OWNER);
    // The box is centred on the owner's window rectangle. With no owner, or one whose rectangle
    // cannot be read, it is centred on the desktop.
    if (!owner || !GetWindowRect(owner, &around)) GetWindowRect(GetDesktopWindow(), &around);
    int32_t outerW = width + 2, outerH = height + 2;
    MoveWindow(box, (around.left + around.right - outerW) / 2, (around.top + around.bottom - outerH) / 2,
               outerW, outerH, false);
    // The button is placed in client coordinates, centred horizontally with one GAP beneath it.
    MoveWindow(GetDlgItem(box, IDOK), (width - BUTTON_WIDTH) / 2, height - GAP - BUTTON_HEIGHT, BUTTON_WIDTH,
               BUTTON_HEIGHT, false);
}

// Fills the face, then draws the title strip with the caption in white, then the lines in black in
// the dialog's font (or the default control font), then the icon.
void Paint(HWND box, const BoxContent& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    FillSolid(dc, client, FACE_COLOUR);
    FillSolid(dc, RECT{0, 0, client.right, TITLE_HEIGHT}, TITLE_COLOUR);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    HGDIOBJ oldFont = SelectObject(dc, c.titleFont);
    SetTextColor(dc, RGB(255, 255, 255));
    SIZE title = Measure(c.titleFont, c.caption);
    // The caption is 4 pixels in from the left and centred vertically in the strip.
    TextOut(dc, 4, (TITLE_HEIGHT - title.cy) / 2, c.caption.c_str(), static_cast<int32_t>(c.caption.size()));
    auto font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0));
    SelectObject(dc, font ? font : DefaultControlFont());
    SetTextColor(dc, RGB(0, 0, 0));
    for (size_t i = 0; i < c.lines.size(); ++i)
        TextOut(dc, c.textAt.x, c.textAt.y + static_cast<int32_t>(i) * c.lineHeight, c.lines[i].c_str(),
                static_cast<int32_t>(c.lines[i].size()));
    SelectObject(dc, oldFont);
    DrawIcon(dc, c.icon, c.iconAt);
    EndPaint(box, &ps);
}

intptr_t MessageBoxProc(HWND box, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // This is read before the switch, so it is null until WM_INITDIALOG stores the lParam that
    // MessageBox passed; a WM_PAINT before that draws nothing.
    auto* content = reinterpret_cast<BoxContent*>(GetWindowLong(box, GWL_USERDATA));
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowLong(box, GWL_USERDATA, lParam);
            Layout(box, *reinterpret_cast<BoxContent*>(lParam));
            return 1;
        case WM_PAINT:
            if (!content) return 0;
            Paint(box, *content);
            return 1;
        case WM_COMMAND:
            // An IDCANCEL command also closes the box with IDOK, so the dialog's result is IDOK
            // whichever command ends it.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(box, IDOK);
            return 1;
        default:
            return 0;
    }
}

// Nobody could answer a box: no display at all, or one without a screen while real time runs.
bool Unanswerable() {
    const DisplayBackend& b = wm::Backend();
    // On the virtual clock this is false whatever the backend, so the dialog runs.
    return !IsVirtualClock() && (!b.present || b.headless);
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    messageBoxHook = std::move(hook);
}

// Null caption and text are replaced before the hook sees them. With a hook nothing is printed.
// Otherwise the text goes to standard error first, and when nobody could answer, IDOK comes back
// without a dialog.
int32_t MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    if (messageBoxHook) return messageBoxHook(owner, text, caption, flags);
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    if (Unanswerable()) return IDOK;
    BoxContent content;
    content.caption = caption;
    content.lines = SplitLines(text);
    content.icon = IconOf(flags);
    content.titleFont = CreatePointFont("MS Sans Serif", 8, true);
    DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME;
    t.caption = caption;
    t.cx = 100;  // the box sizes itself to its text
    t.cy = 50;
    // This is the single OK item; Layout moves and sizes it, so the template's position does not
    // matter.
    t.items.push_back(DialogItemTemplate{"button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 50, 14});
    // An owner that is no longer a window is dropped, so the box is then centred on the desktop.
    intptr_t answer = DialogBoxIndirectParam(nullptr, t, IsWindow(owner) ? owner : nullptr, MessageBoxProc,
                                             reinterpret_cast<LPARAM>(&content));
    if (content.titleFont) DeleteObject(content.titleFont);
    // A result of -1 is reported as IDOK.
    return answer == -1 ? IDOK : static_cast<int32_t>(answer);
}

}  // namespace plat
