/*
 * Parses the 40-byte bitmap info header and converts 8-bit uncompressed device-independent bitmaps
 * into a PixelView. ConvertDib8 validates the format, size and byte count, builds a 256-entry
 * table from stored byte to device pixel, then maps each view row to its stored row, so both row
 * orders come out top-down.
 */
#include "platform/gdi/bitmap.h"

#include <array>

namespace plat {

namespace {

// Assembles the least significant byte first, so the bytes 28 00 00 00 read as 40.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool ReadBitmapInfoHeader(const uint8_t* bytes, size_t size, BITMAPINFOHEADER& out) {
    if (!bytes || size < BITMAPINFOHEADER_SIZE) return false;
    out.biSize = ReadU32(bytes + 0);
    out.biWidth = static_cast<int32_t>(ReadU32(bytes + 4));
    out.biHeight = static_cast<int32_t>(ReadU32(bytes + 8));
    out.biPlanes = ReadU16(bytes + 12);
    out.biBitCount = ReadU16(bytes + 14);
    out.biCompression = ReadU32(bytes + 16);
    out.biSizeImage = ReadU32(bytes + 20);
    out.biXPelsPerMeter = static_cast<int32_t>(ReadU32(bytes + 24));
    out.biYPelsPerMeter = static_cast<int32_t>(ReadU32(bytes + 28));
    out.biClrUsed = ReadU32(bytes + 32);
    out.biClrImportant = ReadU32(bytes + 36);
    return true;
}

// The product is taken in 64 bits so wide bitmaps cannot overflow, then rounded up to whole 32-bit
// words: width 10 at 8 bits gives (80 + 31) / 32 = 3 words, 12 bytes.
int64_t DibRowBytes(int32_t width, int32_t bitCount) {
    return ((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4;
}

bool ConvertDib8(const BITMAPINFOHEADER& header, const RGBQUAD* colours, const uint8_t* bits, size_t bitsSize,
                 const LogicalPalette& palette, const PixelView& out) {
    if (header.biBitCount != 8 || header.biCompression != BI_RGB || header.biPlanes != 1) return false;
    if (!colours || !bits || !PixelViewValid(out)) return false;
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    if (header.biWidth <= 0 || height == 0 || header.biWidth != out.width || height != out.height)
        return false;
    const uint32_t tableSize = header.biClrUsed == 0 ? 256 : header.biClrUsed;
    if (tableSize > 256) return false;
    // Example: width 10 and height 3 give rowBytes 12, so at least 12 * 2 + 10 = 34 bytes are
    // required.
    const int64_t rowBytes = DibRowBytes(header.biWidth, 8);
    // The last row need not carry its padding.
    if (static_cast<int64_t>(bitsSize) < rowBytes * (height - 1) + header.biWidth) return false;

    // One device pixel per table entry; values past the table show black.
    std::array<uint32_t, 256> pixelOf{};
    const LogicalPalette& matchIn = palette.entries.empty() ? DefaultPalette() : palette;
    std::vector<RgbColour> logical;
    for (const PALETTEENTRY& e : matchIn.entries)
        logical.push_back(RgbColour{e.peRed, e.peGreen, e.peBlue});
    // All 256 entries are filled, not just tableSize, because any byte value can occur in the
    // bits. At 8 bits per pixel the colour is matched into the logical palette (the default one
    // when the given palette is empty) and turned into a system index; at any other depth it is
    // packed as RGB565.
    for (uint32_t i = 0; i < 256; ++i) {
        const RgbColour c = i < tableSize
                                ? RgbColour{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue}
                                : RgbColour{};
        if (out.bitsPerPixel == 8) {
            const uint32_t entry =
                NearestColourIndex(logical.data(), static_cast<uint32_t>(logical.size()), c);
            pixelOf[i] = LogicalToSystemIndex(matchIn, entry);
        } else {
            pixelOf[i] = PackRgb565(c);
        }
    }
    for (int32_t y = 0; y < out.height; ++y) {
        // A positive height stores rows bottom-up, so with height 3 view row 0 reads stored row 2.
        const int64_t stored = header.biHeight > 0 ? height - 1 - y : y;
        const uint8_t* row = bits + stored * rowBytes;
        for (int32_t x = 0; x < out.width; ++x)
            PutViewPixel(out, x, y, pixelOf[row[x]]);
    }
    return true;
}

}  // namespace plat
