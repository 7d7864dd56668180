/*
 * Writes a frame of 0x00RRGGBB pixels to a PNG file through libpng, as 8-bit RGB without
 * interlacing, converting one row at a time into a reused byte buffer and handing each to
 * png_write_row.
 */
#include "frame_image.h"

#include <png.h>

#include <cstdio>

bool WriteFramePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
    // Checked before the file is opened, so a zero size or a vector of the wrong length leaves no
    // file behind.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // libpng jumps back here from any failing call below, which then frees its structures, closes
    // the file and returns false.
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
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y) * width + x];
            // The top byte is dropped: 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(c >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a failed close also counts as a failed write.
    return std::fclose(f) == 0;
}
