/*
 * Compares the harness's current screen, pixel by pixel, with a golden PNG read through libpng's
 * simplified API, and returns an empty string on a match or a message on failure. When the update
 * variable is set, it writes the golden image instead and makes no comparison.
 */
#include "screen_golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gdi/colour.h"
#include "platform/gdi/surface.h"
#include "support/test_paths.h"

namespace testing_support {

std::string CompareScreenWithGolden(const PlatformHarness& harness, const std::string& name,
                                    int channelTolerance, double maxShare) {
    const std::string path = SourceDir() + "/tests/game/golden/" + name + ".png";
    const char* update = std::getenv("VELKOR_UPDATE_GOLDEN");
    // Only a value whose first character is '1' switches to writing the golden image.
    if (update && *update == '1') return harness.WritePng(path) ? "" : "cannot write " + path;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return "no golden image " + path;
    // Asking for RGB gives three bytes per pixel, which is the layout the index below assumes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
    // The image is freed before the read result is checked, so it is released on both paths.
    png_image_free(&image);
    if (!read) return "cannot read " + path;

    int64_t differing = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const plat::COLORREF c = harness.Pixel(x, y);
            // Row-major RGB offset: with x=2, y=1 and w=640 it is (640+2)*3=1926.
            const uint8_t* g = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            const int d[3] = {plat::GetRValue(c) - g[0], plat::GetGValue(c) - g[1],
                              plat::GetBValue(c) - g[2]};
            if (std::abs(d[0]) > channelTolerance || std::abs(d[1]) > channelTolerance ||
                std::abs(d[2]) > channelTolerance)
                ++differing;
        }
    // For a 640x480 golden image, the default maxShare of 0.005 lets up to 1536 pixels differ.
    const double share = static_cast<double>(differing) / (static_cast<double>(w) * h);
    if (share <= maxShare) return "";
    // The write's result is ignored; the message below names the file either way.
    harness.WritePng("/tmp/" + name + "-actual.png");
    return std::to_string(differing) + " pixels differ from " + path + " (see /tmp/" + name + "-actual.png)";
}

}  // namespace testing_support
