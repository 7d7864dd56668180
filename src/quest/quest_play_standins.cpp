/*
 * Gives fixed answers for the overview, the view size and the status overlay: the overview and the
 * big view report not shown, and creating the overlay reports success. The other calls do nothing.
 */
#include "quest/quest_play_standins.h"

#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/stage_data.h"
#include "shell/install_settings.h"

// Weak symbols give way at link time to any strong definition of the same function.
#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN int32_t IsOverviewShown() {
    return 0;
}
VELKOR_STANDIN void RenderOverview() {}
VELKOR_STANDIN void BeginOverview(int32_t) {}
VELKOR_STANDIN void EndOverview() {}
VELKOR_STANDIN void ShowBigView() {}
VELKOR_STANDIN void ShowSmallView() {}
VELKOR_STANDIN int32_t IsBigViewShown() {
    return 0;
}

VELKOR_STANDIN int32_t CreateStatusOverlay() {
    return 1;
}
VELKOR_STANDIN void DestroyStatusOverlay() {}
VELKOR_STANDIN void ShowStatusOverlay(int32_t) {}
