/*
 * Wraps GDI memory contexts so that archive bitmaps can be copied onto windows and owner-drawn
 * buttons. BitmapContext selects a bitmap into a new compatible context, then puts the context's
 * old object back and deletes the context when it is destroyed. Each drawing function copies
 * through one or more of these contexts, and a bitmap is taken out of every context before it is
 * deleted.
 */
#include "shell/button_drawing.h"

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"

using namespace plat;

namespace {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP b{};
    // A failed or partial GetObject also gives 0 x 0, which the draw functions treat as nothing to
    // draw.
    if (!bitmap || GetObject(bitmap, sizeof b, &b) != static_cast<int32_t>(sizeof b)) return SIZE{0, 0};
    return SIZE{b.bmWidth, b.bmHeight};
}

}  // namespace

BitmapContext::BitmapContext(HDC compatible, HBITMAP bitmap) : dc_(CreateCompatibleDC(compatible)) {
    // old_ stays null when there is no context or no bitmap, and the destructor then only deletes
    // the context.
    if (dc_ && bitmap) old_ = SelectObject(dc_, bitmap);
}

BitmapContext::~BitmapContext() {
    if (!dc_) return;
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
}

SIZE GetBitmapSize(HBITMAP bitmap) {
    return BitmapSize(bitmap);
}

void PaintFromBitmap(const PAINTSTRUCT* paint, HWND, HBITMAP bitmap) {
    if (!paint || !paint->hdc || !bitmap) return;
    BitmapContext from(paint->hdc, bitmap);
    const RECT& r = paint->rcPaint;
    // Source and target share coordinates, so the bitmap's layout must match the window's client
    // area.
    BitBlt(paint->hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, from.get(), r.left, r.top, SRCCOPY);
}

HBITMAP CutBitmapPiece(HBITMAP bitmap, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (!bitmap || width <= 0 || height <= 0) return nullptr;
    // A null context makes both memory contexts compatible with the screen; the returned piece
    // belongs to the caller.
    BitmapContext from(nullptr, bitmap);
    HBITMAP piece = CreateCompatibleBitmap(from.get(), width, height);
    if (!piece) return nullptr;
    BitmapContext to(nullptr, piece);
    BitBlt(to.get(), 0, 0, width, height, from.get(), x, y, SRCCOPY);
    return piece;
}

int32_t DeleteCountedObject(HGDIOBJ object) {
    return DeleteObject(object) ? 1 : 0;
}

void DrawButtonBitmap(const DRAWITEMSTRUCT* item, HBITMAP normal, HBITMAP pressed) {
    if (!item || !item->hDC) return;
    HBITMAP face = (item->itemState & ODS_SELECTED) ? pressed : normal;
    const SIZE size = BitmapSize(face);
    if (size.cx <= 0 || size.cy <= 0) return;
    BitmapContext from(item->hDC, face);
    // Copied from the picture's top-left corner at the rectangle's size, never stretched: the
    // two differ by a pixel or two, and a stretch would squash the picture.
    const RECT& r = item->rcItem;
    BitBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, from.get(), 0, 0, SRCCOPY);
}

void DrawMaskedButton(const DRAWITEMSTRUCT* item, HBITMAP picture, HBITMAP background, HBITMAP mask) {
    if (!item || !item->hDC) return;
    const SIZE size = BitmapSize(background);
    if (size.cx <= 0 || size.cy <= 0) return;
    HBITMAP work = CreateCompatibleBitmap(item->hDC, size.cx, size.cy);
    if (!work) return;
    {
        BitmapContext compose(item->hDC, work);
        {
            BitmapContext from(item->hDC, background);
            BitBlt(compose.get(), 0, 0, size.cx, size.cy, from.get(), 0, 0, SRCCOPY);
        }
        if (mask) {
            BitmapContext from(item->hDC, mask);
            // SRCAND keeps the background only where the mask is white, and SRCPAINT then ORs the
            // picture into what remains.
            BitBlt(compose.get(), 0, 0, size.cx, size.cy, from.get(), 0, 0, SRCAND);
        }
        if (picture) {
            BitmapContext from(item->hDC, picture);
            BitBlt(compose.get(), 0, 0, size.cx, size.cy, from.get(), 0, 0, SRCPAINT);
        }
        // Copies at the background's size, not at the size of the item rectangle.
        BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, size.cx, size.cy, compose.get(), 0, 0,
               SRCCOPY);
    }
    // Deleted only after the compose block has ended and taken work back out of its context.
    DeleteObject(work);
}
