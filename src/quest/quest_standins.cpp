#include "quest/quest_standins.h"

#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/pen_drawing.h"
#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "shell/gfx/view_layer.h"
#include "shell/gfx/view_standins.h"
#include "shell/install_settings.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN plat::HPEN sightPenDim = nullptr;
VELKOR_STANDIN plat::HPEN sightPenBright = nullptr;

namespace {

MapCell* RobotCellAt(const GfxVector& p) {
    return GetMapCell(floorHeader, static_cast<int16_t>(p.x >> 16), static_cast<int16_t>((-p.z) >> 16));
}

}  // namespace

// Until the grid lands: walls (and whatever else holds the mark 255) stop the robot; the
// robot's own mark moves with it.
VELKOR_STANDIN void CheckRobotStep(const GfxVector& position, int16_t* blocked) {
    *blocked = 0;
    const int16_t x = static_cast<int16_t>(position.x >> 16);
    const int16_t z = static_cast<int16_t>((-position.z) >> 16);
    if (x == robotRecord.cellX && z == robotRecord.cellZ) return;
    MapCell* to = GetMapCell(floorHeader, x, z);
    if (!to || to->occupancy == CELL_WALL) {
        *blocked = 1;
        return;
    }
    if (MapCell* from = GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ))
        from->occupancy = static_cast<uint8_t>(robotRecord.savedCellByte);
    robotRecord.savedCellByte = to->occupancy;
    to->occupancy = CELL_WALL;
    robotRecord.cellX = x;
    robotRecord.cellZ = z;
}
VELKOR_STANDIN void OperateDoor(int16_t) {}
VELKOR_STANDIN void TickDoors() {}

// Until the quest scene lands: the library, the tables, an empty scene with the quest camera,
// and the floor with the robot on its start cell.
VELKOR_STANDIN int32_t LoadQuestWorld() {
    if (!OpenGraphicsLibrary()) return 0;
    CopySystemPalette();
    int16_t mode = 0, index = 0, floor = 0;
    std::string path;
    GetQuestStart(&mode, &index, &floor, path);
    if (ReadGlobalTables(path.c_str()) != 0) return 0;
    globalTables.scene = GfxCreateScene();
    robotRecord.camera = GfxCreateCamera(640, 480, 0);
    if (!globalTables.scene || !robotRecord.camera) return 0;
    GfxSetCameraBackground(robotRecord.camera, 0x8000, 0x8000, 0x8000);
    GfxSetCameraViewWindow(robotRecord.camera, GFX_ONE, 0xA000);
    GfxSetCameraPosition(robotRecord.camera, &robotRecord.position);
    GfxSetCameraLookAt(robotRecord.camera, &robotRecord.lookAt);
    if (ReadFloor(path.c_str(), floor) != 0) return 0;
    if (mode != QUEST_START_SAVED) PlaceRobotAtStart();
    sightPenDim = plat::CreatePen(plat::PS_SOLID, 1, plat::RGB(0, 100, 0));
    sightPenBright = plat::CreatePen(plat::PS_SOLID, 1, plat::RGB(0, 255, 0));
    questFrameCount = 0;
    return 1;
}
VELKOR_STANDIN void UnloadQuestWorld() {
    for (plat::HPEN* pen : {&sightPenDim, &sightPenBright}) {
        if (*pen) plat::DeleteObject(*pen);
        *pen = nullptr;
    }
    FreeFloor();
    GfxDestroyCamera(robotRecord.camera);
    robotRecord.camera = {};
    GfxDestroyScene(globalTables.scene);
    globalTables.scene = {};
    CloseGraphicsLibrary();
}

VELKOR_STANDIN void PlayRobotFall() {}

VELKOR_STANDIN void FireWeapon() {}
VELKOR_STANDIN void SelectWeapon(int16_t) {}
VELKOR_STANDIN void TickGun() {}
VELKOR_STANDIN void StepGunSway() {}
VELKOR_STANDIN void PickAtPoint(int32_t, int32_t) {}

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

VELKOR_STANDIN void CreateSaveWnd(plat::HINSTANCE, plat::HWND) {}
VELKOR_STANDIN void CreateLoadWnd(plat::HINSTANCE, plat::HWND) {}
VELKOR_STANDIN void CreateQuitWnd(plat::HINSTANCE, plat::HWND) {}
VELKOR_STANDIN void CreateHelpWnd(plat::HINSTANCE, plat::HWND) {}
VELKOR_STANDIN void CreateOptionsWindow(plat::HINSTANCE, plat::HWND) {}

VELKOR_STANDIN int16_t GetMovieFolder(std::string& folder) {
    folder.clear();
    return GetMoviesPath(folder) == 0 ? 0 : -1;
}
