#include "gdi_fixtures.h"

namespace testing_support {

plat::LOGPALETTE GameLikeLogPalette() {
    plat::LOGPALETTE lp;
    lp.palNumEntries = 256;
    plat::PALETTEENTRY first[10];
    plat::ResetSystemPalette();
    plat::ReadSystemPaletteEntries(0, 10, first);
    plat::PALETTEENTRY last[10];
    plat::ReadSystemPaletteEntries(246, 10, last);
    for (int i = 0; i < 10; ++i) {
        lp.palPalEntry[i] = first[i];
        lp.palPalEntry[246 + i] = last[i];
    }
    int e = 10;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // Black and white stay only in the static entries, as masks need them there.
                uint8_t cr = static_cast<uint8_t>(r * 51), cg = static_cast<uint8_t>(g * 51),
                        cb = static_cast<uint8_t>(b * 51);
                if (r == g && g == b && (r == 0 || r == 5))
                    cr = cg = cb = static_cast<uint8_t>(r == 0 ? 4 : 250);
                lp.palPalEntry[e++] = plat::PALETTEENTRY{cr, cg, cb, plat::PC_RESERVED};
            }
        }
    }
    for (int k = 0; e < 246; ++k, ++e) {
        const uint8_t v = static_cast<uint8_t>(8 + k * 12);
        lp.palPalEntry[e] = plat::PALETTEENTRY{v, v, v, plat::PC_RESERVED};
    }
    return lp;
}

namespace {

plat::LogicalPalette& Palette() {
    static plat::LogicalPalette palette;
    return palette;
}

}  // namespace

const plat::LogicalPalette& RealiseGameLikePalette() {
    plat::ResetSystemPalette();
    plat::MakeLogicalPalette(GameLikeLogPalette(), Palette());
    plat::RealizeLogicalPalette(Palette(), false);
    return Palette();
}

const plat::LogicalPalette& GameLikePalette() {
    return Palette();
}

plat::DeviceBitmap BlankBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t pixel) {
    plat::DeviceBitmap bitmap;
    plat::MakeDeviceBitmap(width, height, bitsPerPixel, bitmap);
    plat::FillViewRect(bitmap.View(), plat::PixelViewBounds(bitmap.View()),
                       plat::PixelViewBounds(bitmap.View()), pixel);
    return bitmap;
}

uint32_t PixelOf(plat::COLORREF colour, int32_t bitsPerPixel) {
    return plat::ColourToPixel(colour | 0x02000000u, GameLikePalette(), bitsPerPixel);
}

}  // namespace testing_support
