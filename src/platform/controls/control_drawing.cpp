/*
 * Drawing helpers for the controls: each fill makes a solid brush, uses it and deletes it. Fonts
 * are sized from points at 96 dots per inch, and base units are measured on a memory context.
 */
#include "platform/controls/control_drawing.h"

#include <cstring>

#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"

namespace plat {

void FillSolid(HDC hdc, const RECT& rect, COLORREF colour) {
    // Empty or inverted rectangles make no brush.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void DrawEdgePair(HDC hdc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    // Top and left stop one pixel short, so bottom and right cover the corners: in a 10 by 10
    // frame the top row runs x 0 to 8, the bottom row 0 to 9.
    FillSolid(hdc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillSolid(hdc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillSolid(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillSolid(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void DrawFocusFrame(HDC hdc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    auto dot = [&](int32_t x, int32_t y) {
        RECT p{x, y, x + 1, y + 1};
        FillRect(hdc, &p, brush);
    };
    // Every second pixel from each corner; corners may be drawn twice.
    for (int32_t x = r.left; x < r.right; x += 2) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
    DeleteObject(brush);
}

HFONT CreatePointFont(const char* face, int32_t points, bool bold) {
    // Points at 96 dots per inch, as the character height (a negative height).
    int32_t pixels = (points * 96 + 36) / 72;
    return CreateFont(-pixels, 0, 0, 0, bold ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0,
                      face ? face : "MS Sans Serif");
}

HFONT DefaultControlFont() {
    // Made once on the first call and shared by every caller.
    static HFONT font = CreatePointFont("MS Sans Serif", 8, false);
    return font;
}

SIZE FontBaseUnits(HFONT font) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // A memory context measures text without a window; the old font goes back before it is
    // deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : DefaultControlFont());
    SIZE s{0, 0};
    GetTextExtentPoint(dc, letters, static_cast<int32_t>(std::strlen(letters)), &s);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average over both cases, rounded.
    return SIZE{std::max(1, (s.cx / 26 + 1) / 2), std::max(1, s.cy)};
}

void NotifyParent(HWND control, uint16_t code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The id is cut to 16 bits and packed with the code into wParam.
    auto id = static_cast<uint16_t>(GetWindowLong(control, GWL_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace plat
