#include "gfx3d/gfx_colour.h"

#include <climits>

#include "gfx3d/gfx_objects.h"

void GfxPrepareNearestColours() {
    auto& st = GfxState();
    if (st.nearestPalette == st.paletteVersion && st.nearestColour.size() == GFX_NEAREST_TABLE_SIZE) return;
    st.nearestColour.resize(GFX_NEAREST_TABLE_SIZE);
    for (uint32_t v = 0; v < 65536; ++v) {
        const uint32_t rgb = GfxUnpack565(static_cast<uint16_t>(v));
        const int32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
        int32_t best = 0;
        int32_t bestDistance = INT32_MAX;
        // Lowest index wins a tie, so the table is the same on every machine.
        for (int32_t i = 0; i < 256; ++i) {
            const GfxPaletteEntry& e = st.palette[i];
            const int32_t dr = r - e.red, dg = g - e.green, db = b - e.blue;
            const int32_t d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        st.nearestColour[v] = static_cast<uint8_t>(best);
    }
    st.nearestPalette = st.paletteVersion;
}

uint8_t GfxNearestIndex(uint16_t rgb565) {
    const auto& table = GfxState().nearestColour;
    return table.empty() ? 0 : table[rgb565];
}

uint32_t GfxPaletteRgb(uint8_t index) {
    const GfxPaletteEntry& e = GfxState().palette[index];
    return (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
}
