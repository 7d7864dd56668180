/*
 * Weak definitions (a GCC and Clang attribute) of two effect globals and of the shot, frame and
 * scene hooks; any strong definition of the same name in the link replaces each one. The three
 * shot hooks do nothing.
 */
#include "quest/attack_standins.h"

#include "gfx3d/gfx3d.h"
#include "quest/stage_data.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN int32_t overlayEffectShown = 0;
VELKOR_STANDIN GfxModel burstModels[BURST_MODEL_COUNT] = {};

VELKOR_STANDIN void ApplyShotToBoss() {}
VELKOR_STANDIN void ApplyShotToStinger() {}
VELKOR_STANDIN void ApplyShotToGhost() {}

VELKOR_STANDIN void SetBossFrame(BossRecord* boss, int16_t range, int16_t end) {
    // A null boss or a range outside 0 to BOSS_FRAME_RANGES-1 leaves the texture as it was.
    if (!boss || range < 0 || range >= BOSS_FRAME_RANGES) return;
    const BossFrameRange& r = boss->frameRanges[range];
    GfxSetTextureFrame(boss->spriteTexture, end ? r.last : r.first);
}

VELKOR_STANDIN int16_t IsModelInScene(GfxModel model) {
    struct Search {
        GfxModel wanted;
        int16_t found = 0;
    } search{model};
    GfxForEachSceneModelWithPointer(
        globalTables.scene,
        [](GfxModel m, void* s) {
            auto* p = static_cast<Search*>(s);
            if (m == p->wanted) p->found = 1;
            return m;
        },
        &search);
    return search.found;
}
