/*
 * Turns pixel views into packed RGB bytes and compares them exactly with PNG files stored beside
 * the sources. PNGs are written and read with libpng as 8-bit RGB only, one row at a time.
 * MatchesGolden either rewrites the stored file, when the update variable is "1", or reads it and
 * counts differing pixels. On any mismatch or unreadable golden it also writes "<name>.actual.png"
 * to the working folder for inspection.
 */
#include "golden_image.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/gdi/palette.h"
#include "support/test_paths.h"

namespace testing_support {

namespace {

// Lets FilePtr close the file on every return path, including the false returns taken after libpng
// jumps back to setjmp.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// For example, "text_16" maps to SourceDir() + "/tests/platform/golden/text_16.png".
std::string GoldenPath(const std::string& name) {
    return SourceDir() + "/tests/platform/golden/" + name + ".png";
}

// Only the exact value "1" turns on updating; unset, empty, "0" or "true" all compare instead.
bool UpdateRequested() {
    const char* v = std::getenv("VELKOR_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

}  // namespace

// Pixels are read row by row and converted with the view's own bit depth, giving width × height ×
// 3 bytes in top-down order.
RgbImage ViewToRgb(const plat::PixelView& view) {
    RgbImage image;
    image.width = view.width;
    image.height = view.height;
    image.rgb.reserve(static_cast<size_t>(view.width) * view.height * 3);
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x) {
            const plat::RgbColour c = plat::PixelToRgb(plat::GetViewPixel(view, x, y), view.bitsPerPixel);
            image.rgb.push_back(c.r);
            image.rgb.push_back(c.g);
            image.rgb.push_back(c.b);
        }
    }
    return image;
}

bool WritePng(const std::string& path, const RgbImage& image) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp to this point, so a failed write ends here, frees both
    // structures and returns false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Level 9 trades write time for the smallest files, which are kept with the sources.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int32_t y = 0; y < image.height; ++y) {
        // Row y starts y × width × 3 bytes into the buffer.
        png_write_row(png, image.rgb.data() + static_cast<size_t>(y) * image.width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Accepts only 8-bit RGB images up to 16384 pixels a side, so the buffer stays at most 16384 ×
// 16384 × 3 = 805,306,368 bytes.
bool ReadPng(const std::string& path, RgbImage& image) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Palette, grey, alpha and 16-bit files are refused rather than converted, so every golden
    // must be saved as plain 8-bit RGB.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8 ||
        width > 16384 || height > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The image is changed only after the checks pass, but a later libpng error can still leave it
    // partly filled when false is returned.
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, image.rgb.data() + static_cast<size_t>(y) * width * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const RgbImage& image) {
    // In update mode nothing is compared, so a test can only fail there when the file cannot be
    // written.
    const std::string path = GoldenPath(name);
    if (UpdateRequested()) {
        if (!WritePng(path, image)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    RgbImage golden;
    if (!ReadPng(path, golden)) {
        // The actual image is written even though the golden cannot be read, so a missing golden
        // can be inspected and promoted; this write's own result is ignored.
        WritePng(name + ".actual.png", image);
        return ::testing::AssertionFailure()
               << "cannot read " << path << " (VELKOR_UPDATE_GOLDEN=1 makes it)";
    }
    if (golden.width != image.width || golden.height != image.height) {
        WritePng(name + ".actual.png", image);
        return ::testing::AssertionFailure() << name << ": size " << image.width << "x" << image.height
                                             << ", golden " << golden.width << "x" << golden.height;
    }
    // Counts every differing pixel and keeps the index of the first one for the message.
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        if (image.rgb[i] != golden.rgb[i] || image.rgb[i + 1] != golden.rgb[i + 1] ||
            image.rgb[i + 2] != golden.rgb[i + 2]) {
            if (differing++ == 0) first = i / 3;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    WritePng(name + ".actual.png", image);
    // A pixel index becomes x = index % width and y = index / width: with width 200, index 450 is
    // (50, 2).
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at ("
                                         << first % image.width << ", " << first / image.width << ")";
}

}  // namespace testing_support
