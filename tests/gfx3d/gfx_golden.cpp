/*
 * Compares a camera image with a stored PNG, or rewrites that PNG when VELKOR_UPDATE_GOLDEN is
 * exactly "1". ToRgb first turns the image into packed 8-bit RGB rows. That buffer is then either
 * written through libpng's write structs or compared byte for byte against the golden file, which
 * is read through libpng's simplified API in the same packed RGB layout. Both entry points return
 * an empty string on success and a message naming the path otherwise.
 */
#include "gfx_golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/test_paths.h"

namespace gfx_test {

namespace {

// The image as 8-bit RGB rows: 16-bit pixels widened, 8-bit ones through their palette.
std::vector<uint8_t> ToRgb(const GfxImage& img) {
    std::vector<uint8_t> rgb(static_cast<size_t>(img.width) * img.height * 3);
    for (int32_t y = 0; y < img.height; ++y) {
        const uint8_t* row = img.pixels + static_cast<size_t>(y) * img.pitch;
        for (int32_t x = 0; x < img.width; ++x) {
            uint8_t* out = &rgb[(static_cast<size_t>(y) * img.width + x) * 3];
            if (img.depth == 16) {
                // Pixels are little-endian 5-6-5. Replicating the top bits fills each low byte so
                // that full scale maps to 255: 0xF800 gives r = 31, then (31 << 3) | (31 >> 2) =
                // 255, with green and blue 0.
                const uint32_t v = row[x * 2] | (row[x * 2 + 1] << 8);
                const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
                out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
                out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
            } else {
                // Any depth other than 16 is read as one byte per pixel indexing the palette.
                const GfxPaletteEntry& e = img.palette[row[x]];
                out[0] = e.red;
                out[1] = e.green;
                out[2] = e.blue;
            }
        }
    }
    return rgb;
}

bool WritePng(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so the write structs and the file are released
    // and false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * w * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool ReadPng(const std::string& path, int32_t& w, int32_t& h, std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    w = static_cast<int32_t>(image.width);
    h = static_cast<int32_t>(image.height);
    // With PNG_FORMAT_RGB this is width × height × 3 bytes, the same packed layout as ToRgb, so
    // both buffers can be walked with one offset.
    rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

// Exact match: no channel tolerance and no differing pixels allowed.
std::string CompareWithGolden(const GfxImage& image, const std::string& name) {
    return CompareWithGoldenFile(image, testing_support::SourceDir() + "/tests/gfx3d/golden/" + name + ".png",
                                 0, 0);
}

std::string CompareWithGoldenFile(const GfxImage& image, const std::string& path, int32_t channelTolerance,
                                  size_t allowedPixels) {
    const std::vector<uint8_t> rgb = ToRgb(image);
    const char* update = std::getenv("VELKOR_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
        return WritePng(path, image.width, image.height, rgb) ? std::string{} : "cannot write " + path;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> golden;
    if (!ReadPng(path, w, h, golden)) return "cannot read " + path + " (VELKOR_UPDATE_GOLDEN=1 writes it)";
    // The sizes must agree before the golden buffer is indexed with the image's offsets.
    if (w != image.width || h != image.height) return path + ": the golden image has another size";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        bool same = true;
        for (size_t c = 0; c < 3; ++c)
            same = same && std::abs(rgb[i + c] - golden[i + c]) <= channelTolerance;
        // The post-increment test is true only for the first mismatch, so first keeps its pixel
        // index.
        if (!same && differing++ == 0) first = i / 3;
    }
    if (differing <= allowedPixels) return {};
    // The pixel index splits into column and row by the width: with w = 64, index 130 is (2, 2).
    return path + ": " + std::to_string(differing) + " pixels differ, the first at (" +
           std::to_string(first % static_cast<size_t>(w)) + ", " +
           std::to_string(first / static_cast<size_t>(w)) + ")";
}

}  // namespace gfx_test
