// The small GDI operations with which the screens paint themselves and their owner-drawn
// buttons from archive bitmaps.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/window.h"

// What a button's owner receives with WM_DRAWITEM (lParam points at it).
struct DRAWITEMSTRUCT {
    uint32_t CtlType = 0;
    uint32_t CtlID = 0;
    uint32_t itemID = 0;
    uint32_t itemAction = 0;
    uint32_t itemState = 0;  // ODS_...
    plat::HWND hwndItem = nullptr;
    plat::HDC hDC = nullptr;
    plat::RECT rcItem{};
    uintptr_t itemData = 0;
};
constexpr uint32_t ODT_BUTTON = 4;
constexpr uint32_t ODS_SELECTED = 0x0001;
constexpr uint32_t ODS_FOCUS = 0x0010;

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
