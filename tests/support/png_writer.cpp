/*
 * Turns pixel data into 8-bit RGB PNG files through libpng. Each public writer supplies a row
 * filler, and WritePng calls it once per row, from the top, into one reused buffer of three bytes
 * per pixel. WriteSurfacePng converts every surface pixel to a COLORREF before splitting out its
 * channels, while WriteRgbPng unpacks 0x00RRGGBB words. Both return false when nothing usable can
 * be written.
 */
#include "support/png_writer.h"

#include <png.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace testing_support {

namespace {

// Writes an RGB PNG whose rows the filler gives, three bytes per pixel.
bool WritePng(const std::string& path, int32_t width, int32_t height,
              const std::function<void(int32_t y, std::vector<png_byte>& row)>& fill) {
    // A zero or negative size is refused before any file is created.
    if (width <= 0 || height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One cleanup serves two cases: a failed create, and any later libpng error, which longjmps
    // back here and makes setjmp return nonzero. On that path the half-written file is closed and
    // false is returned.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The product is taken in size_t so a wide image cannot overflow int32; for example, a width
    // of 4 gives a 12-byte row that every fill call overwrites.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int32_t y = 0; y < height; ++y) {
        fill(y, row);
        png_write_row(png, row.data());
    }
    // Finishes the image stream; nullptr means no extra info chunks follow the rows.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace

bool WriteSurfacePng(const plat::Surface& s, const std::string& path) {
    return WritePng(path, s.width, s.height, [&s](int32_t y, std::vector<png_byte>& row) {
        for (int32_t x = 0; x < s.width; ++x) {
            plat::COLORREF c = plat::PixelToColor(s, plat::ReadPixel(s, x, y));
            row[x * 3] = plat::GetRValue(c);
            row[x * 3 + 1] = plat::GetGValue(c);
            row[x * 3 + 2] = plat::GetBValue(c);
        }
    });
}

bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
    // The vector must hold exactly width times height words, so a 4 x 3 image needs 12; otherwise
    // no file is opened.
    if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    return WritePng(path, width, height, [&](int32_t y, std::vector<png_byte>& row) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y) * width + x];
            // Red comes from bits 16 to 23, green from bits 8 to 15 and blue from the low byte,
            // with the cast dropping higher bits: 0x00123456 gives 0x12, 0x34, 0x56.
            row[x * 3] = static_cast<png_byte>(c >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(c);
        }
    });
}

}  // namespace testing_support
