/*
 * Keeps a grid of 16-pixel tiles over each camera's viewport, each caching the smallest stored 1 /
 * distance (the farthest depth) among its pixels, worked out only when asked for. GfxMarkDrawn
 * flags the tiles a draw may have touched as stale. GfxBoxHidden recomputes the stale tiles it
 * visits and answers true only when every tile under the box is at least as near as the box.
 * GfxResetOcclusion marks all tiles as known and empty (0) after the depth buffer is cleared. Each
 * entry point calls FitTiles first, so a changed viewport rebuilds the grid before it is read.
 */
#include "gfx3d/gfx_occlusion.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Tiles at the right and bottom edges may be partial: a viewport 100 wide gives 7 columns, the
// last 4 pixels wide.
constexpr int32_t TILE = 16;

// One setting and one count for the whole program, shared by every camera.
bool skipping = true;
uint64_t skipped = 0;

bool SameRect(const GfxRect& a, const GfxRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Makes the tiles fit the viewport; after a change of viewport nothing is known of them.
void FitTiles(GfxCameraObj* c) {
    // The emptiness test rebuilds on first use even when the viewport equals the default rectangle
    // the tiles start with.
    if (SameRect(c->tileViewport, c->viewport) && !c->tileFarthest.empty()) return;
    c->tileViewport = c->viewport;
    c->tileColumns = (std::max(c->viewport.width, 0) + TILE - 1) / TILE;
    c->tileRows = (std::max(c->viewport.height, 0) + TILE - 1) / TILE;
    const size_t count = static_cast<size_t>(c->tileColumns) * c->tileRows;
    c->tileFarthest.assign(count, 0.0f);
    // Every tile starts stale, so the first query reads the depth buffer itself.
    c->tileStale.assign(count, 1);
}

float FarthestInTile(const GfxCameraObj* c, int32_t column, int32_t row) {
    const GfxRect& v = c->viewport;
    const int32_t x0 = v.x + column * TILE, x1 = std::min(x0 + TILE, v.x + v.width);
    const int32_t y0 = v.y + row * TILE, y1 = std::min(y0 + TILE, v.y + v.height);
    // The depth buffer never holds NaN (a pixel is kept only when nearer), so a plain minimum
    // four at a time gives the same answer.
    float farthest = 3.4e38f;
#if defined(__SSE2__)
    // Only full-width tiles take the four-lane path; short rows at the bottom are fine since rows
    // are looped one by one.
    if (x1 - x0 == TILE) {
        __m128 m = _mm_set1_ps(farthest);
        for (int32_t y = y0; y < y1; ++y) {
            // Rows are as wide as the whole image; x0 already includes the viewport's offset.
            const float* d = c->depth.data() + static_cast<size_t>(y) * c->image.width + x0;
            m = _mm_min_ps(m, _mm_min_ps(_mm_min_ps(_mm_loadu_ps(d), _mm_loadu_ps(d + 4)),
                                         _mm_min_ps(_mm_loadu_ps(d + 8), _mm_loadu_ps(d + 12))));
        }
        // Folds the four lanes into one: high pair against low pair, then lane 1 against lane 0.
        m = _mm_min_ps(m, _mm_movehl_ps(m, m));
        m = _mm_min_ss(m, _mm_shuffle_ps(m, m, 1));
        return _mm_cvtss_f32(m);
    }
#endif
    for (int32_t y = y0; y < y1; ++y) {
        const float* d = c->depth.data() + static_cast<size_t>(y) * c->image.width;
        for (int32_t x = x0; x < x1; ++x)
            farthest = std::min(farthest, d[x]);
    }
    return farthest;
}

}  // namespace

void GfxResetOcclusion(GfxCameraObj* c) {
    FitTiles(c);
    std::fill(c->tileFarthest.begin(), c->tileFarthest.end(), 0.0f);
    std::fill(c->tileStale.begin(), c->tileStale.end(), 0);
}

void GfxMarkDrawn(GfxCameraObj* c, const GfxScreenBox& box) {
    FitTiles(c);
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    // Box coordinates are relative to the viewport: a box spanning x 10 to 40 flags columns 0
    // through 2.
    for (int32_t row = box.y0 / TILE; row <= (box.y1 - 1) / TILE; ++row)
        std::fill_n(c->tileStale.begin() + row * c->tileColumns + box.x0 / TILE,
                    (box.x1 - 1) / TILE - box.x0 / TILE + 1, 1);
}

bool GfxBoxHidden(GfxCameraObj* c, const GfxScreenBox& box) {
    FitTiles(c);
    // An empty box covers no pixel, so it counts as hidden.
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return true;
    for (int32_t row = box.y0 / TILE; row <= (box.y1 - 1) / TILE; ++row)
        for (int32_t column = box.x0 / TILE; column <= (box.x1 - 1) / TILE; ++column) {
            const size_t k = static_cast<size_t>(row) * c->tileColumns + column;
            if (c->tileStale[k]) {
                c->tileFarthest[k] = FarthestInTile(c, column, row);
                c->tileStale[k] = 0;
            }
            // Larger 1 / distance is nearer. An empty tile (0) never hides a box with a positive
            // nearestIz, and the negated test also treats a NaN nearestIz as not hidden.
            if (!(c->tileFarthest[k] >= box.nearestIz)) return false;
        }
    return true;
}

bool GfxSkipHiddenModels(bool on) {
    const bool was = skipping;
    skipping = on;
    return was;
}

bool GfxSkippingHiddenModels() {
    return skipping;
}

uint64_t GfxSkippedModelCount() {
    return skipped;
}

void GfxCountSkippedModel() {
    ++skipped;
}
