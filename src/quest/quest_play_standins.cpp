#include "quest/quest_play_standins.h"

#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/stage_data.h"
#include "shell/install_settings.h"

#define VELKOR_STANDIN __attribute__((weak))

namespace {

MapCell* RobotCellAt(const GfxVector& p) {
    return GetMapCell(floorHeader, static_cast<int16_t>(p.x >> 16), static_cast<int16_t>((-p.z) >> 16));
}

}  // namespace

VELKOR_STANDIN void PlayRobotFall() {}

VELKOR_STANDIN void FireWeapon() {}
VELKOR_STANDIN void SelectWeapon(int16_t) {}
VELKOR_STANDIN void TickGun() {}
VELKOR_STANDIN void StepGunSway() {}

VELKOR_STANDIN void CollectPickup() {}
VELKOR_STANDIN int32_t DispatchFloorEvent(int16_t) {
    return 0;
}
VELKOR_STANDIN void AddScore(int32_t) {}
VELKOR_STANDIN void RefreshQuestStatus() {}
VELKOR_STANDIN void TickShield() {}
VELKOR_STANDIN void VanishVisibleEnemies() {}
VELKOR_STANDIN void RestoreRobot() {}

VELKOR_STANDIN void TickTextureAnimations() {}
// Until the hazards land: only the next-floor mark acts, so that a floor can be left.
VELKOR_STANDIN int16_t CheckCellTrigger() {
    MapCell* cell = RobotCellAt(robotRecord.position);
    if (!cell || cell->trigger != TRIGGER_NEXT_FLOOR) return 0;
    cell->trigger = 255;
    GoToFloor(static_cast<int16_t>(floorHeader.floorNumber + 1));
    return -1;
}
VELKOR_STANDIN void TickFlames() {}
VELKOR_STANDIN void TickFloorEffects() {}

VELKOR_STANDIN void TickBoss() {}
VELKOR_STANDIN void TickStingers() {}
VELKOR_STANDIN void TickGhosts() {}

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

VELKOR_STANDIN void CreateQuitWnd(plat::HINSTANCE, plat::HWND) {}
VELKOR_STANDIN void CreateHelpWnd(plat::HINSTANCE, plat::HWND) {}
VELKOR_STANDIN void CreateOptionsWindow(plat::HINSTANCE, plat::HWND) {}

VELKOR_STANDIN int16_t GetMovieFolder(std::string& folder) {
    folder.clear();
    return GetMoviesPath(folder) == 0 ? 0 : -1;
}
