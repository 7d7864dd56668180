// The floor's records name models and textures; the build turns them into library objects in
// the quest scene, and every object made is kept in its record's handle at once, so that a build
// that stops half-way leaves nothing the tear-down cannot find.
#include "quest/floor_scene.h"

#include <cmath>

#include "gfx3d/gfx3d.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_hazards.h"
#include "quest/quest_scene.h"
#include "quest/stage_data.h"
#include "quest/world_files.h"
#include "shell/gfx/model_helpers.h"
#include "shell/gfx/view_layer.h"
#include "workshop/workshop_frame.h"

namespace {

constexpr GfxFixed BOSS_SPRITE_HEIGHT = 117964;  // 1.8
constexpr GfxFixed PICKUP_SCALE_HEIGHT = 58982;  // 0.9, pick-ups and flames
constexpr GfxFixed PART_PICKUP_HEIGHT = 0x4000;  // 0.25
constexpr GfxFixed ITEM_PICKUP_HEIGHT = 0x8000;  // 0.5
constexpr GfxFixed VANISHED_OPACITY = 0x8000;
constexpr GfxFixed FLAME_AMBIENT = 0x8000;
constexpr GfxFixed FLAME_DIFFUSE = 36700;
constexpr GfxFixed FLAME_SPECULAR = 51773;
constexpr GfxFixed CARRIED_PART_SCALE = 45875;  // 0.7
constexpr GfxFixed CARRIED_PART_DROP = -22937;  // 0.35 below the stinger
constexpr int16_t GHOST_VANISHED = 3;
constexpr double CEILING_STEP_FACTOR = 0.998;

// A matrix for one step of the build, destroyed when the step ends, however it ends.
struct StepMatrix {
    GfxMatrix m = GfxCreateMatrix();
    StepMatrix() = default;
    StepMatrix(const StepMatrix&) = delete;
    StepMatrix& operator=(const StepMatrix&) = delete;
    ~StepMatrix() {
        if (m) GfxDestroyMatrix(m);
    }
};

GfxModel RoomModel(int16_t room) {
    if (room < 0 || room >= floorHeader.roomCount || static_cast<size_t>(room) >= floorHeader.rooms.size())
        return {};
    return floorHeader.rooms[static_cast<size_t>(room)].model;
}

// Scale (1, height, 1), then translate to p: the matrix of a sprite standing at p.
void PlaceAt(GfxMatrix m, GfxFixed height, const GfxVector& p) {
    GfxScaleMatrix(m, GFX_ONE, height, GFX_ONE, GFX_REPLACE);
    GfxTranslateMatrix(m, p.x, p.y, p.z, GFX_AFTER);
}

int16_t BuildGhostSprites() {
    for (GhostRecord& ghost : floorHeader.ghosts) {
        const GhostKind& kind = globalTables.ghostKinds[ghost.kind];
        ghost.sprite = GfxCreateSpriteModel(kind.texture);
        ghost.polygon = GetFirstPolygon(ghost.sprite);
        ghost.material = GfxGetPolygonMaterial(ghost.polygon);
        if (!ghost.sprite || !ghost.material) return 0;
        GfxSetMaterialOpacity(ghost.material, ghost.state == GHOST_VANISHED ? VANISHED_OPACITY : GFX_ONE);
        const GfxMatrix m = GetScratchMatrixA();
        GfxTranslateMatrix(m, ghost.position.x, ghost.position.y, ghost.position.z, GFX_REPLACE);
        GfxTransformModel(ghost.sprite, m, GFX_REPLACE);
    }
    return 1;
}

// How far a door's panel stands above its closed place, in ticks of movement.
int32_t DoorOpening(const DoorRecord& door) {
    switch (door.state) {
        case DOOR_OPEN:
            return DOOR_MOVE_TICKS;
        case DOOR_OPENING:
            return DOOR_MOVE_TICKS - door.ticks;
        case DOOR_CLOSING:
            return door.ticks;
        default:
            return 0;
    }
}

int16_t DetachFloorParts(GfxModel floorModel) {
    for (RoomRecord& room : floorHeader.rooms) {
        room.model = DetachFloorChild(floorModel, room.modelTag);
        if (!room.model) return 0;
    }
    floorHeader.rooms.at(static_cast<size_t>(floorHeader.currentRoom)).visited = 1;  // checked when read
    for (DoorRecord& door : floorHeader.doors) {
        door.panelModel = DetachFloorChild(floorModel, door.panelTag);
        door.frameModel = DetachFloorChild(floorModel, door.frameTag);
        if (!door.panelModel || !door.frameModel) return 0;
        const GfxMatrix m = GfxGetCurrentMatrix();
        GfxGetModelMatrix(door.panelModel, m);
        GfxTranslateMatrix(m, 0, DoorOpening(door) * DOOR_PANEL_STEP, 0, GFX_AFTER);
        GfxTransformModel(door.panelModel, m, GFX_REPLACE);
    }
    return 1;
}

int16_t BuildFloorGeometry() {
    FloorHeader& floor = floorHeader;
    const GfxModel floorModel = ReadQuestModel(floor.floorModelFile);
    if (!floorModel) return 0;
    int16_t result = SetModelHighlight(floorModel, 0) == 0 && DetachFloorParts(floorModel);
    if (!result) NoteMissingFile(floor.floorModelFile);  // a room or door part is not in it
    if (result) {
        int16_t blocked = 0;
        CheckRobotStep(robotRecord.position, &blocked);
        // Water without its surface model still rises, drains and drowns: the build goes on.
        if (floor.waterDirection != 0) floor.waterModel = GfxReadModel("watern.rwx");
    }
    if (result) {
        UpdateVisibleRooms();
        if (floor.ceilingDirection != 0) {
            const double factor = std::pow(CEILING_STEP_FACTOR, floor.ceilingSteps);
            GfxForEachSceneModelWithFixed(globalTables.scene, ScaleModelHeight, GfxRealToFixed(factor));
        }
        if (floor.lightsOff != 0) LightsOff();
    }
    GfxDestroyModel(floorModel);  // the detached parts live on
    return result;
}

int16_t BuildBossSprite() {
    BossRecord& boss = floorHeader.boss;
    StepMatrix step;
    if (!step.m) return 0;
    boss.spriteTexture = LoadMaskedTexture(boss.spriteTextureFile);
    boss.flashTexture = LoadMaskedTexture(boss.flashTextureFile);
    if (!boss.spriteTexture || !boss.flashTexture) return 0;
    GfxSetTextureFrame(boss.flashTexture, 0);
    if (boss.phase == BOSS_DOWN) ShowBossDown(&boss);
    boss.sprite = GfxCreateSpriteModel(boss.spriteTexture);
    if (!boss.sprite || !GfxSetModelTag(boss.sprite, BOSS_SPRITE_TAG)) return 0;
    boss.polygon = GetFirstPolygon(boss.sprite);
    boss.material = GfxGetPolygonMaterial(boss.polygon);
    if (!boss.material || !GfxSetMaterialTexture(overlayPlaneMaterial, boss.flashTexture)) return 0;
    PlaceAt(step.m, BOSS_SPRITE_HEIGHT, boss.position);
    if (!GfxTransformModel(boss.sprite, step.m, GFX_REPLACE)) return 0;
    // The boss stands in its room; the byte it keeps for its cell may be a doorway's.
    return HangModelUnderRoom(boss.sprite, boss.room);
}

// The model of a pick-up: a copy of the robot's part for a part, else the code's sprite.
GfxModel MakePickupModel(int16_t code, GfxFixed* height) {
    if (code >= FIRST_PART_PICKUP_CODE && code <= LAST_PART_PICKUP_CODE) {
        *height = PART_PICKUP_HEIGHT;
        const GfxModel part =
            GfxFindChildModel(robotRecord.model, code - FIRST_PART_PICKUP_CODE + PART_TAG_OFFSET);
        const GfxModel copy = GfxDuplicateModel(part);
        GfxRemoveChildModel(copy);
        SetModelPolygonMode(copy, GFX_POLYGON_FILLED);
        return copy;
    }
    *height = ITEM_PICKUP_HEIGHT;
    if (code < 0 || code >= PICKUP_CODE_COUNT) return {};
    return GfxCreateSpriteModel(globalTables.pickupTextures[code].texture);
}

bool PlacePickupModel(PickupRecord* pickup) {
    GfxFixed height = 0;
    pickup->model = MakePickupModel(pickup->code, &height);
    if (!pickup->model) return false;
    const GfxMatrix m = GetScratchMatrixA();
    const GfxVector at{pickup->cellX * GFX_ONE + GFX_ONE / 2, height,
                       -(pickup->cellZ * GFX_ONE + GFX_ONE / 2)};
    PlaceAt(m, PICKUP_SCALE_HEIGHT, at);
    GfxTransformModel(pickup->model, m, GFX_REPLACE);
    return HangModelUnderRoom(pickup->model, pickup->room) != 0;
}

int16_t PlacePickups() {
    // A pick-up whose model cannot be made (a code without a texture, a part the robot lacks)
    // fails the build rather than leave a null model in the list.
    for (int16_t i = 0; i < floorHeader.pickups.count; ++i) {
        if (!PlacePickupModel(static_cast<PickupRecord*>(GetPointerAt(&floorHeader.pickups, i)))) return 0;
    }
    return 1;
}

int16_t LoadTextureAnims() {
    for (TextureAnimRecord& anim : floorHeader.textureAnims) {
        anim.texture = GfxLoadNamedTexture(anim.textureName);
        if (!anim.texture) return 0;
    }
    return 1;
}

int16_t BuildFlames() {
    StepMatrix step;
    if (!step.m) return 0;
    for (FlameRecord& flame : floorHeader.flames) {
        flame.sprite = GfxCreateSpriteModel(globalTables.flameKinds[flame.kind].texture);
        const GfxMaterial material = GfxGetPolygonMaterial(GetFirstPolygon(flame.sprite));
        if (!flame.sprite || !material) return 0;
        GfxSetMaterialAmbient(material, FLAME_AMBIENT);
        GfxSetMaterialDiffuse(material, FLAME_DIFFUSE);
        GfxSetMaterialSpecular(material, FLAME_SPECULAR);
        PlaceAt(step.m, PICKUP_SCALE_HEIGHT, flame.position);
        GfxTransformModel(flame.sprite, step.m, GFX_REPLACE);
        // The flame's room is its record's: the cell under it may be a doorway, or held by the
        // robot when a game was saved with the robot in the flame.
        if (!HangModelUnderRoom(flame.sprite, flame.room)) return 0;
    }
    return 1;
}

void PlaceStingerModel(StingerRecord* stinger) {
    stinger->model = GfxDuplicateModel(globalTables.stingerKinds[stinger->kind].model);
    stinger->flapCount = 0;
    if (stinger->carriedPart != -1) AttachCarriedPart(stinger, stinger->carriedPart);
    GfxPrepareModel(stinger->model);
    const GfxMatrix m = GetScratchMatrixA();
    GfxTranslateMatrix(m, stinger->position.x, stinger->position.y, stinger->position.z, GFX_REPLACE);
    GfxTransformModel(stinger->model, m, GFX_REPLACE);
    HangModelUnderRoom(stinger->model, stinger->room);
}

void PlaceStingers() {
    for (int16_t i = 0; i < floorHeader.stingers.count; ++i)
        PlaceStingerModel(static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, i)));
}

template <class Records, class Field>
bool DestroyModels(Records& records, Field field) {
    bool ok = true;
    for (auto& r : records) {
        if (!DestroyAndClear(r.*field, GfxDestroyModel)) ok = false;
    }
    return ok;
}

// What hung under the rooms went with them; a model that a failed build made but could not hang
// is still alive and goes now. Either way the handles are cleared.
void DestroyRoomChildren() {
    auto destroy = [](GfxModel& m) {
        if (m) GfxDestroyModel(m);
        m = {};
    };
    FloorHeader& floor = floorHeader;
    for (FlameRecord& flame : floor.flames)
        destroy(flame.sprite);
    for (int16_t i = 0; i < floor.pickups.count; ++i)
        destroy(static_cast<PickupRecord*>(GetPointerAt(&floor.pickups, i))->model);
    for (int16_t i = 0; i < floor.stingers.count; ++i) {
        auto* s = static_cast<StingerRecord*>(GetPointerAt(&floor.stingers, i));
        destroy(s->model);
        destroy(s->carriedPartModel);
    }
    destroy(floor.boss.sprite);
    floor.boss.polygon = {};
    floor.boss.material = {};
}

// The boss's moments are values of the frame count, so the count goes on from the one the floor
// was saved at. A floor that holds none (stage data, and saves written before it was kept) has no
// moment of this run to go on from: its boss's waits count from here.
void ResumeQuestClock(FloorHeader& floor) {
    questFrameCount = floor.savedFrameCount;
    if (questFrameCount != 0) return;
    floor.boss.downSince = 0;
    floor.boss.lastActionAt = 0;
    floor.boss.lastWalkSoundAt = 0;
}

}  // namespace

GfxModel DetachFloorChild(GfxModel floorModel, int32_t tag) {
    const GfxModel child = GfxFindChildModel(floorModel, tag);
    if (child) GfxRemoveChildModel(child);
    return child;
}

int16_t HangModelUnderRoom(GfxModel model, int16_t room) {
    const GfxModel roomModel = RoomModel(room);
    if (!roomModel || !model) return 0;
    const GfxMatrix inverse = GetScratchMatrixB();
    if (!GfxAddChildModel(roomModel, model)) return 0;
    GfxGetModelWorldMatrix(roomModel, inverse);
    GfxInvertMatrix(inverse, inverse);
    GfxTransformModel(model, inverse, GFX_AFTER);
    return 1;
}

int16_t AttachCarriedPart(StingerRecord* stinger, int16_t part) {
    const GfxModel source = GfxFindChildModel(robotRecord.model, part + PART_TAG_OFFSET);
    const GfxModel copy = GfxDuplicateModel(source);
    stinger->carriedPartModel = copy;
    if (!copy) return 0;
    SetModelPolygonMode(source, GFX_POLYGON_OUTLINE);
    GfxRemoveChildModel(copy);
    SetModelPolygonMode(copy, GFX_POLYGON_FILLED);
    const GfxMatrix m = GfxGetCurrentMatrix();
    GfxSetMatrixIdentity(m);
    GfxTransformModel(copy, m, GFX_REPLACE);
    GfxPrepareModel(copy);
    GfxAddChildModel(stinger->model, copy);
    GfxScaleMatrix(m, CARRIED_PART_SCALE, CARRIED_PART_SCALE, CARRIED_PART_SCALE, GFX_REPLACE);
    GfxTranslateMatrix(m, 0, CARRIED_PART_DROP, 0, GFX_AFTER);
    GfxTransformModel(copy, m, GFX_AFTER);
    stinger->carriedPart = part;
    return 1;
}

int16_t BuildFloorScene() {
    ResumeQuestClock(floorHeader);
    if (!BuildGhostSprites()) return -1;
    if (!BuildFloorGeometry()) return -1;
    if (!BuildBossSprite()) return -1;
    if (!LoadTrapFlashTextures()) return -1;
    if (!PlacePickups()) return -1;
    if (!LoadTextureAnims()) return -1;
    if (!BuildFlames()) return -1;
    PlaceStingers();
    return 1;
}

int16_t TearDownFloorScene() {
    FloorHeader& floor = floorHeader;
    // Destroying a room destroys what hangs under it: pick-ups, stingers, flames, the boss.
    if (!DestroyModels(floor.rooms, &RoomRecord::model)) return -1;
    DestroyRoomChildren();
    if (!DestroyModels(floor.doors, &DoorRecord::panelModel)) return -1;
    if (!DestroyModels(floor.doors, &DoorRecord::frameModel)) return -1;
    // The animations' textures belong to the floor model's polygons and went with the rooms; a
    // texture named twice is one texture. Their handles are only cleared.
    for (TextureAnimRecord& anim : floor.textureAnims) {
        if (anim.texture) GfxDestroyTexture(anim.texture);
        anim.texture = {};
    }
    if (!DestroyAndClear(floor.boss.spriteTexture, GfxDestroyTexture)) return -1;
    // The overlay plane lets go of the floor's flash, which would otherwise live on with it.
    if (floor.boss.flashTexture && GfxGetMaterialTexture(overlayPlaneMaterial) == floor.boss.flashTexture)
        GfxSetMaterialTexture(overlayPlaneMaterial, {});
    if (!DestroyAndClear(floor.boss.flashTexture, GfxDestroyTexture)) return -1;
    FreeTrapFlashTextures();
    for (GhostRecord& ghost : floor.ghosts) {
        ghost.material = {};
        ghost.polygon = {};
        if (!DestroyAndClear(ghost.sprite, GfxDestroyModel)) return -1;
    }
    return DestroyAndClear(floor.waterModel, GfxDestroyModel) ? 0 : -1;
}
