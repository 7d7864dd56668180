#include "quest/quest_standins.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN void PickAtPoint(int32_t, int32_t) {}

VELKOR_STANDIN int16_t LoadTrapFlashTextures() {
    return 1;
}

VELKOR_STANDIN int16_t FreeTrapFlashTextures() {
    return 1;
}

VELKOR_STANDIN void LightsOff() {}

VELKOR_STANDIN GfxModel ScaleModelHeight(GfxModel model, GfxFixed) {
    return model;
}

VELKOR_STANDIN void ApplyRobotOpacity(GfxFixed) {}

VELKOR_STANDIN int32_t GetWorkshopScore() {
    return 0;
}
