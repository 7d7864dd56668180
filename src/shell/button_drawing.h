// The small GDI operations with which the screens paint themselves and their owner-drawn
// buttons from archive bitmaps.
#pragma once

#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/types.h"
#include "platform/window/window.h"

// The owner-draw record of WM_DRAWITEM is the platform's.
using plat::DRAWITEMSTRUCT;
using plat::ODS_FOCUS;
using plat::ODS_SELECTED;
using plat::ODT_BUTTON;

// A memory context holding the bitmap, for one blit; the bitmap goes back out on destruction.
// A memory context holding a bitmap for a few blits; the bitmap goes back out on destruction.
class BitmapContext {
  public:
    BitmapContext(plat::HDC compatible, plat::HBITMAP bitmap);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;
    plat::HDC get() const { return dc_; }

  private:
    plat::HDC dc_;
    plat::HGDIOBJ old_ = nullptr;
};

// A bitmap's size; 0 x 0 for none.
plat::SIZE GetBitmapSize(plat::HBITMAP bitmap);

// Copies the paint rectangle of a window-sized bitmap onto the same rectangle of the paint
// context: the WM_PAINT of every skinned window.
void PaintFromBitmap(const plat::PAINTSTRUCT* paint, plat::HWND hwnd, plat::HBITMAP bitmap);
// A new bitmap of the same format holding the piece at (x, y); null when the bitmap is null or
// the size is not positive.
plat::HBITMAP CutBitmapPiece(plat::HBITMAP bitmap, int16_t x, int16_t y, int16_t width, int16_t height);
// Deletes a bitmap made by these operations; nonzero on success.
int32_t DeleteCountedObject(plat::HGDIOBJ object);
// The pressed bitmap when the item is selected, else the normal one, stretched onto the item.
void DrawButtonBitmap(const DRAWITEMSTRUCT* item, plat::HBITMAP normal, plat::HBITMAP pressed);
// A transparent button: composes off screen, at the background's size, the background, then the
// mask (AND) and the picture (OR) when given, and copies it to the item's top-left corner.
void DrawMaskedButton(const DRAWITEMSTRUCT* item, plat::HBITMAP picture, plat::HBITMAP background,
                      plat::HBITMAP mask);
