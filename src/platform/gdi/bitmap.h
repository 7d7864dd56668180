// Device-independent bitmaps and their conversion into device pixels (device-dependent bitmaps
// are Surfaces, surface.h): 8-bit a 40-byte header, a colour table of up to 256 entries, rows
// padded to 4 bytes, bottom-up for a positive height and top-down for a negative one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/palette.h"
#include "platform/gdi/pixel_view.h"

namespace plat {

struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: rows stored bottom-up
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 8;
    uint32_t biCompression = 0;  // BI_RGB
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;  // 0: a full table of 2^biBitCount entries
    uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

constexpr uint32_t BI_RGB = 0;
constexpr size_t BITMAPINFOHEADER_SIZE = 40;

// Reads the header from its 40-byte little-endian file form; false when fewer bytes are given.
bool ReadBitmapInfoHeader(const uint8_t* bytes, size_t size, BITMAPINFOHEADER& out);
// Bytes per stored row of a device-independent bitmap (padded to 4 bytes).
int64_t DibRowBytes(int32_t width, int32_t bitCount);

// Converts an 8-bit BI_RGB bitmap (header, colour table, stored rows of bitsSize bytes) into a
// view of width x |height| pixels. At 8 bits per pixel every colour of the table takes the
// nearest colour of the given (realised) palette, as a system palette index; at 16 bits it
// takes the table's colour. Pixel values past the table's end show black. False, with nothing
// written, for another format, a bad size, a table over 256 entries or too few bytes.
bool ConvertDib8(const BITMAPINFOHEADER& header, const RGBQUAD* colours, const uint8_t* bits, size_t bitsSize,
                 const LogicalPalette& palette, const PixelView& out);

}  // namespace plat
