// The robot in the quest world: its model (never in the scene: the quest camera is its eye, and
// the model is lent to the status overlay and copied for parts on the floor), the quest camera,
// and the four guns with the holder that shows the current one.
#include <cstring>

#include "gfx3d/gfx3d.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/world_files.h"
#include "shell/gfx/model_helpers.h"
#include "workshop/workshop_frame.h"

namespace {

constexpr GfxFixed CAMERA_BACKGROUND = 0x8000;  // grey 0.5
constexpr GfxFixed VIEW_WINDOW_WIDTH = GFX_ONE;
constexpr GfxFixed VIEW_WINDOW_HEIGHT = GFX_ONE * 200 / 320;  // 0.625
constexpr int16_t MISSING_PART_LOOK = GFX_POLYGON_OUTLINE;

GfxCamera CreateQuestCamera() {
    RobotRecord& robot = robotRecord;
    const GfxCamera camera = GfxCreateCamera(QUEST_CAMERA_WIDTH, QUEST_CAMERA_HEIGHT, 0);
    if (!camera) return {};
    GfxSetCameraBackground(camera, CAMERA_BACKGROUND, CAMERA_BACKGROUND, CAMERA_BACKGROUND);
    GfxSetCameraViewWindow(camera, VIEW_WINDOW_WIDTH, VIEW_WINDOW_HEIGHT);
    GfxSetCameraPosition(camera, &robot.position);
    GfxSetCameraLookAt(camera, &robot.lookAt);
    SetQuestCameraViewport(camera);
    return camera;
}

}  // namespace

void SetQuestCameraViewport(GfxCamera camera) {
    GfxWindowSizeBlock block{QUEST_VIEW_WIDTH, QUEST_VIEW_HEIGHT, camera};
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, sizeof block);
    const int32_t divisor = IsQuestViewFullSize() ? 1 : 2;
    const int32_t w = QUEST_VIEW_WIDTH / divisor;
    const int32_t h = QUEST_VIEW_HEIGHT / divisor;
    GfxSetCameraViewport(camera, 0, 0, w, h);
    GfxSetCameraOutputRect(camera, 0, 0, w, h);
}

int16_t LoadQuestRobotModel() {
    RobotRecord& robot = robotRecord;
    robot.score = GetWorkshopScore();
    robot.model = ReadQuestModel(robot.modelFile);
    if (!robot.model) return 0;
    ApplyRobotOpacity(robot.energy);
    for (int16_t i = 0; i < robot.partCount && i < MAX_ROBOT_PARTS; ++i) {
        if (robot.partPresent[i] == 0)
            SetModelPolygonMode(GfxFindChildModel(robot.model, i + 2), MISSING_PART_LOOK);
    }
    robot.camera = CreateQuestCamera();
    return robot.camera ? 1 : 0;
}

int16_t LoadGuns() {
    RobotRecord& robot = robotRecord;
    for (WeaponRecord& w : robot.weapons) {
        w.texture = LoadMaskedTexture(w.textureFile);
        if (!w.texture) return 0;
        GfxSetTextureFrame(w.texture, w.frame);
        // A shot that cannot be read is simply not seen: every call on a null model does nothing.
        w.shotModel = GfxReadModel(w.shotModelFile);
    }
    robot.gunHolderModel = ReadQuestModel(GUN_HOLDER_MODEL);
    if (!robot.gunHolderModel) return 0;
    robot.gunHolderMaterial = GfxGetPolygonMaterial(GetFirstPolygon(robot.gunHolderModel));
    if (!robot.gunHolderMaterial) return 0;
    robot.gunHolderMatrix = GfxCreateMatrix();
    if (!robot.gunHolderMatrix || !GfxGetModelMatrix(robot.gunHolderModel, robot.gunHolderMatrix)) return 0;
    if (robot.currentWeapon >= 0 && robot.currentWeapon < WEAPON_COUNT) {
        GfxSetMaterialTexture(robot.gunHolderMaterial, robot.weapons[robot.currentWeapon].texture);
        GfxSetModelState(robot.gunHolderModel, GFX_SHOWN);
    } else {
        GfxSetModelState(robot.gunHolderModel, GFX_HIDDEN);
    }
    robot.shotTexture =
        GfxGetMaterialTexture(GfxGetPolygonMaterial(GetFirstPolygon(robot.weapons[0].shotModel)));
    return 1;
}

int16_t UnloadGuns() {
    RobotRecord& robot = robotRecord;
    for (WeaponRecord& w : robot.weapons) {
        if (!DestroyAndClear(w.texture, GfxDestroyTexture)) return 0;
    }
    // The shot texture is the first shot model's own: released here, it lives on with the model
    // until the model goes.
    if (!DestroyAndClear(robot.shotTexture, GfxDestroyTexture)) return 0;
    if (!DestroyAndClear(robot.gunHolderMatrix, GfxDestroyMatrix)) return 0;
    robot.gunHolderMaterial = {};
    if (!DestroyAndClear(robot.gunHolderModel, GfxDestroyModel)) return 0;
    for (WeaponRecord& w : robot.weapons) {
        if (!DestroyAndClear(w.shotModel, GfxDestroyModel)) return 0;
    }
    return 1;
}

int16_t DestroyQuestCamera() {
    return DestroyAndClear(robotRecord.camera, GfxDestroyCamera) ? 1 : 0;
}

int16_t LoadQuestRobot() {
    if (!LoadQuestRobotModel()) return -1;
    return LoadGuns() ? 0 : -1;
}

int16_t UnloadQuestRobot() {
    const bool cameraGone = DestroyQuestCamera();
    const bool gunsGone = UnloadGuns();
    const bool modelGone = DestroyAndClear(robotRecord.model, GfxDestroyModel);
    return cameraGone && gunsGone && modelGone ? 0 : -1;
}
