// GDI objects: brushes and bitmaps here; pens, fonts and palettes add their own fields and
// kinds. All kinds share one record so that SelectObject and DeleteObject take any of them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace plat {

struct TextFont;
struct LogicalPalette;

enum class GdiKind : uint8_t { Brush, Bitmap, Pen, Font, Palette };

struct GdiObject {
    GdiKind kind = GdiKind::Brush;
    bool stock = false;      // never deleted
    int32_t selections = 0;  // device contexts it is selected into; such an object is not deleted

    // Brush: a solid colour, or hollow (paints nothing).
    bool hollow = false;
    COLORREF color = 0;

    // Bitmap: its pixels.
    Surface surface;

    // Pen: style and width; its colour is color (gdi_draw_calls.h).
    uint32_t penStyle = 0;
    int32_t penWidth = 1;
    // Font: the opened face (gdi_text_calls.h).
    std::shared_ptr<TextFont> font;
    // Palette: its entries and where they were realised (gdi_palette_calls.h).
    std::shared_ptr<LogicalPalette> palette;
};

// Stock objects (our own numbering).
constexpr int32_t WHITE_BRUSH = 0;
constexpr int32_t LTGRAY_BRUSH = 1;
constexpr int32_t GRAY_BRUSH = 2;
constexpr int32_t DKGRAY_BRUSH = 3;
constexpr int32_t BLACK_BRUSH = 4;
constexpr int32_t NULL_BRUSH = 5;
constexpr int32_t HOLLOW_BRUSH = NULL_BRUSH;
constexpr int32_t DEFAULT_BITMAP = 6;  // the 1x1 bitmap a new memory device context holds
// Pens, fonts and the default palette: GetDrawingStockObject (gdi_draw_calls.h) makes them.
constexpr int32_t WHITE_PEN = 7;
constexpr int32_t BLACK_PEN = 8;
constexpr int32_t NULL_PEN = 9;
constexpr int32_t SYSTEM_FONT = 10;
constexpr int32_t DEFAULT_PALETTE = 11;
HGDIOBJ GetDrawingStockObject(int32_t which);

HGDIOBJ GetStockObject(int32_t which);  // null for an unknown number
HBRUSH CreateSolidBrush(COLORREF color);
// A bitmap of the device context's depth (the desktop's for a memory context without one),
// cleared to black; null for a non-positive size.
HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height);
HBITMAP CreateBitmapOfDepth(int32_t width, int32_t height, int32_t bitsPerPixel);
// False for null, for a stock object and for an object still selected into a device context.
bool DeleteObject(HGDIOBJ object);

// GetObject on a bitmap: its size and depth.
struct BITMAP {
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void* bmBits;
};
// Copies the object's description into buffer (for a bitmap: a BITMAP); returns bytes copied.
int32_t GetObject(HGDIOBJ object, int32_t size, void* buffer);

}  // namespace plat
