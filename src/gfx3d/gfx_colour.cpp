#include "gfx3d/gfx_colour.h"

#include <algorithm>
#include <array>
#include <climits>

#include "gfx3d/gfx_objects.h"

namespace {

// Colour distances weigh green most and blue least, as the eye does.
constexpr int32_t WEIGHT_RED = 3, WEIGHT_GREEN = 4, WEIGHT_BLUE = 2;
constexpr int64_t PATTERN_WEIGHT = 4, CHROMA_WEIGHT = 2;  // see BestMix and Spread

struct Channels {
    int32_t r, g, b;
};

Channels ChannelsOf(const GfxPaletteEntry& e) {
    return {e.red, e.green, e.blue};
}

int64_t Weighted(int64_t dr, int64_t dg, int64_t db) {
    return dr * dr * WEIGHT_RED + dg * dg * WEIGHT_GREEN + db * db * WEIGHT_BLUE;
}

// How far apart two colours of a mix show, from their difference: a difference of hue counts
// CHROMA_WEIGHT times as much as one of brightness alone, since a pattern of two hues reads as
// coloured dots where one of two brightnesses reads as the surface's grain.
int64_t Spread(int64_t dr, int64_t dg, int64_t db) {
    const int64_t grey =
        (dr * WEIGHT_RED + dg * WEIGHT_GREEN + db * WEIGHT_BLUE) / (WEIGHT_RED + WEIGHT_GREEN + WEIGHT_BLUE);
    return Weighted(dr, dg, db) + (CHROMA_WEIGHT - 1) * Weighted(dr - grey, dg - grey, db - grey);
}

// The best mix for colour c whose nearest palette colour is `first`: a second colour and its
// share of GFX_MIX_SHARES. Each candidate's share is the projection of c on the line from the
// first colour to it, in whole shares. The mix kept has the least error: the distance of its
// mean from c, plus a PATTERN_WEIGHT-th of how far its pixels lie from their mean (share x
// (1 - share) x the spread of its colours), so that a mix of two far colours must bring
// the mean much nearer to be chosen, and the pattern shows as little as it can. Lowest index
// wins a tie; with no better mix the pixel takes the nearest colour alone.
uint32_t BestMix(const Channels& c, int32_t first, const std::array<GfxPaletteEntry, 256>& palette) {
    constexpr int64_t N = GFX_MIX_SHARES;
    const Channels p = ChannelsOf(palette[first]);
    const int64_t er = c.r - p.r, eg = c.g - p.g, eb = c.b - p.b;
    int64_t bestError = Weighted(er, eg, eb) * N * N;
    uint32_t best = static_cast<uint32_t>(first);
    for (int32_t i = 0; i < 256; ++i) {
        const Channels q = ChannelsOf(palette[i]);
        const int64_t qr = q.r - p.r, qg = q.g - p.g, qb = q.b - p.b;
        const int64_t span = Weighted(qr, qg, qb);
        const int64_t along = er * qr * WEIGHT_RED + eg * qg * WEIGHT_GREEN + eb * qb * WEIGHT_BLUE;
        if (span == 0 || along <= 0) continue;
        const int64_t share = std::min<int64_t>((along * N * 2 + span) / (span * 2), N);
        if (share == 0) continue;
        const int64_t error = Weighted(er * N - share * qr, eg * N - share * qg, eb * N - share * qb) +
                              Spread(qr, qg, qb) * share * (N - share) / PATTERN_WEIGHT;
        if (error < bestError) {
            bestError = error;
            best = GfxPackMix(static_cast<uint32_t>(first), static_cast<uint32_t>(i),
                              static_cast<uint32_t>(share));
        }
    }
    return best;
}

}  // namespace

void GfxPrepareNearestColours() {
    auto& st = GfxState();
    if (st.nearestPalette == st.paletteVersion && st.nearestColour.size() == GFX_COLOUR_TABLE_SIZE) return;
    st.nearestColour.resize(GFX_COLOUR_TABLE_SIZE);
    st.mixColour.resize(GFX_COLOUR_TABLE_SIZE);
    for (uint32_t v = 0; v < GFX_COLOUR_TABLE_SIZE; ++v) {
        const uint32_t rgb = GfxUnpack565(static_cast<uint16_t>(v));
        const Channels c{static_cast<int32_t>((rgb >> 16) & 255), static_cast<int32_t>((rgb >> 8) & 255),
                         static_cast<int32_t>(rgb & 255)};
        int32_t best = 0;
        int64_t bestDistance = INT64_MAX;
        // Lowest index wins a tie, so the table is the same on every machine.
        for (int32_t i = 0; i < 256; ++i) {
            const Channels e = ChannelsOf(st.palette[i]);
            const int64_t d = Weighted(c.r - e.r, c.g - e.g, c.b - e.b);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        st.nearestColour[v] = static_cast<uint8_t>(best);
        st.mixColour[v] = bestDistance == 0 ? static_cast<uint32_t>(best) : BestMix(c, best, st.palette);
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
