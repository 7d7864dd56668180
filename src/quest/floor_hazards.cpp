// Every trigger fires once: its byte is cleared before it acts, so that the floor saved
// afterwards holds it cleared too. The water surface is the camera's own plane moved down to
// the water's height, so it follows the robot without being part of the floor; without its
// model the water still rises, drains, sounds and drowns.
#include "quest/floor_hazards.h"

#include <cmath>
#include <iterator>

#include "audio/effect_names.h"
#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/attack_effects.h"
#include "quest/effect_frames.h"
#include "quest/floor_boss.h"
#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest/world_files.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"

namespace {

// Values of TextureAnimRecord::kind: kind 1 advances on every acting tick and kind 2 plays in
// bursts. Any other kind is passed over.
constexpr int16_t TEXTURE_ANIM_ALWAYS = 1;
constexpr int16_t TEXTURE_ANIM_BURSTS = 2;
// This is the period, not a kind. TickTextureAnimations acts on one call in three, once the phase
// has counted 0, 1, 2.
constexpr int16_t TEXTURE_ANIM_EVERY = 3;
// The mask has two bits set, so GfxRandom() & 10 is zero only when both bits are clear. An idle
// burst animation therefore starts on about one acting tick in four.
constexpr int32_t BURST_CHANCE_MASK = 10;  // one chance in four
// Length the look vector is scaled to before it pushes the water plane ahead of the camera. Only
// its x and z parts are used, so the shift is horizontal.
constexpr GfxFixed WATER_AHEAD = 3932;     // 0.06
constexpr int16_t WATER_EYE_LEVEL = 1000;
constexpr GfxFixed DIMMED_DIFFUSE = 52428;  // 0.8
// Lighting modes handed to GfxSetMaterialLightingMode by DimPolygon and BrightenPolygon.
constexpr int32_t LIGHTING_DIM = 3;
constexpr int32_t LIGHTING_NORMAL = 2;
constexpr int32_t TEXTURE_MODE_PLAIN = 1;

// The picture list, the frame counts below and both texture arrays are all indexed
// 0..TRAP_FLASH_COUNT-1, so a picture added without its count fails to build.
static_assert(std::size(TRAP_FLASH_PICTURES) == TRAP_FLASH_COUNT);
// Copied into trapFlashFrames on each load. PlayTrapFlash runs its loop from 0 up to this count
// inclusive.
constexpr int16_t TRAP_FLASH_FRAME_COUNTS[TRAP_FLASH_COUNT] = {13, 10};

int16_t textureAnimPhase = 0;
// Flips on each water tick, so the water texture moves on one frame every second tick.
int32_t waterFrameToggle = 0;
// Owned from LoadTrapFlashTextures to FreeTrapFlashTextures. The slot PlayTrapFlash picks at
// random must be loaded by then.
GfxTexture trapFlashTextures[TRAP_FLASH_COUNT];
int16_t trapFlashFrames[TRAP_FLASH_COUNT] = {};
// The next-floor mark fires at every tick the robot stands on it while the floor cannot change:
// the player is told why once a stay, not at every tick.
bool stuckOnNextFloorMark = false;

plat::HWND Cockpit() {
    return questView.cockpitWindow;
}

// The game over is posted rather than sent, so the tick that finds the robot dead runs on to its
// end. A hazard that stays deadly posts again on later ticks.
void PostGameOver() {
    plat::PostMessage(Cockpit(), MSG_GAME_OVER, 0, 0);
}

// Only textured materials change; an untextured polygon is returned as it is. The polygon is
// returned so the function fits the callback of GfxForEachPolygon.
GfxPolygon DimPolygon(GfxPolygon polygon) {
    const GfxMaterial material = GfxGetPolygonMaterial(polygon);
    if (!GfxGetMaterialTexture(material)) return polygon;
    GfxSetMaterialLightingMode(material, LIGHTING_DIM);
    GfxSetMaterialTextureMode(material, TEXTURE_MODE_PLAIN);
    GfxSetMaterialDiffuse(material, DIMMED_DIFFUSE);
    return polygon;
}

GfxPolygon BrightenPolygon(GfxPolygon polygon) {
    const GfxMaterial material = GfxGetPolygonMaterial(polygon);
    if (!GfxGetMaterialTexture(material)) return polygon;
    GfxSetMaterialLightingMode(material, LIGHTING_NORMAL);
    GfxSetMaterialTextureMode(material, TEXTURE_MODE_PLAIN);
    return polygon;
}

GfxModel DimModelPolygons(GfxModel model) {
    GfxForEachPolygon(model, DimPolygon);
    return model;
}

GfxModel BrightenModelPolygons(GfxModel model) {
    GfxForEachPolygon(model, BrightenPolygon);
    return model;
}

// The rooms' children (with what hangs under them) and the door panels take a look.
void SetFloorLook(GfxModelCallback forModel, GfxPolygonCallback forPanel) {
    // Each loop stops at the smaller of the header's count and the vector's size, so a count
    // larger than what was read reaches no element past the vector.
    FloorHeader& f = floorHeader;
    for (int16_t i = 0; i < f.roomCount && static_cast<size_t>(i) < f.rooms.size(); ++i)
        GfxForEachChildModel(f.rooms[static_cast<size_t>(i)].model, forModel);
    for (int16_t i = 0; i < f.doorCount && static_cast<size_t>(i) < f.doors.size(); ++i)
        GfxForEachPolygon(f.doors[static_cast<size_t>(i)].panelModel, forPanel);
}

// The water model first takes the camera's matrix outright, so nothing of its last placement
// remains. The offset ahead and down is then combined with it.
void PlaceWaterSurface() {
    FloorHeader& f = floorHeader;
    const GfxCamera camera = robotRecord.camera;
    const GfxMatrix m = GetScratchMatrixA();
    GfxGetCameraMatrix(camera, m);
    GfxTransformModel(f.waterModel, m, GFX_REPLACE);
    GfxVector look{};
    GfxGetCameraLookAt(camera, &look);
    GfxNormaliseVector(&look, &look);
    GfxScaleVector(&look, &look, WATER_AHEAD);
    // Example: waterLevel 250 gives (1000 - 250) * 0.001 = 0.75 units, truncated in fixed point
    // and applied as a downward shift.
    const auto drop = static_cast<GfxFixed>(std::trunc((WATER_EYE_LEVEL - f.waterLevel) * 0.001 * GFX_ONE));
    GfxTranslateMatrix(m, look.x, -drop, look.z, GFX_REPLACE);
    GfxTransformModel(f.waterModel, m, GFX_AFTER);
}

// Walls and doors stop a flame. The robot's cell does not: the flame moves onto it and burns.
bool IsBlockedClass(int16_t cls) {
    return cls == CELL_CLASS_BLOCKED || cls == CELL_CLASS_DOOR;
}

void BurnRobot(FlameRecord& flame, const FlameKind& kind) {
    RobotRecord& r = robotRecord;
    // The shield blocks the energy loss, but the opacity is refreshed either way. Damage 5 costs 5
    // * 0.02 = 0.1 energy per tick of contact.
    if (!r.shieldOn) r.energy -= GfxFixedMultiply(kind.damage * GFX_ONE, FLAME_BURN);
    ApplyRobotOpacity(r.energy);
    // At exactly 0 energy, both the last gauge update and the game over go out.
    if (r.energy >= 0)
        plat::SendMessage(Cockpit(), MSG_SET_ENERGY, static_cast<plat::WPARAM>(EnergyGaugeLevel(r.energy)),
                          0);
    if (r.energy <= 0) PostGameOver();
    // The sound plays once per contact, because MoveFlame clears touching on the first tick the
    // flame is off the robot's cell.
    if (flame.touching == 0) {
        PlayEffect("flame.wav");
        flame.touching = 1;
    }
}

void MoveFlame(FlameRecord& flame, const FlameKind& kind, GfxModel roomModel, GfxMatrix scratch) {
    // A flame runs on one axis only: axis 0 moves it along x, any other value along z. Its y never
    // changes.
    GfxFixed& along = kind.axis == 0 ? flame.position.x : flame.position.z;
    auto candidateAt = [&](GfxFixed step) {
        GfxVector c = flame.position;
        (kind.axis == 0 ? c.x : c.z) = along + step;
        return c;
    };
    // The step is 0.1 per unit of speed and takes the sign of speed: speed -3 gives a step of -0.3
    // units.
    GfxFixed step = GfxFixedMultiply(FLAME_STEP, flame.speed * GFX_ONE);
    GfxVector candidate = candidateAt(step);
    int16_t cls = ClassifyCell(candidate);
    // When the way ahead is blocked, the flame turns round and tries the other way. If that is
    // blocked too, it stays put with its speed left reversed, so the next tick tries the first way
    // again.
    if (IsBlockedClass(cls)) {
        flame.speed = static_cast<int16_t>(-flame.speed);
        step = GfxFixedMultiply(FLAME_STEP, flame.speed * GFX_ONE);
        candidate = candidateAt(step);
        cls = ClassifyCell(candidate);
        if (IsBlockedClass(cls)) candidate = flame.position;
    }
    // cls belongs to the cell finally chosen. When both ways are blocked it is a blocked class, so
    // touching is cleared.
    if (cls == CELL_CLASS_ROBOT)
        BurnRobot(flame, kind);
    else
        flame.touching = 0;
    flame.position.x = candidate.x;
    flame.position.z = candidate.z;
    // The sprite hangs under its room: its place in the world taken into the room's frame.
    GfxGetModelWorldMatrix(roomModel, scratch);
    // scratch comes from TickFlames and is overwritten here on each call.
    GfxInvertMatrix(scratch, scratch);
    const GfxMatrix m = GetScratchMatrixA();
    GfxTranslateMatrix(m, flame.position.x, flame.position.y, flame.position.z, GFX_REPLACE);
    GfxMultiplyMatrix(m, scratch, GFX_AFTER);
    GfxTransformModel(flame.sprite, m, GFX_REPLACE);
}

}  // namespace

// Clears only this file's counters; the hazard state kept in floorHeader is untouched.
void ResetFloorHazardState() {
    textureAnimPhase = 0;
    waterFrameToggle = 0;
    stuckOnNextFloorMark = false;
}

int16_t GetTextureAnimPhase() {
    return textureAnimPhase;
}

void TickTextureAnimations() {
    // Three calls make one acting tick: the first two only count the phase up.
    if (textureAnimPhase < TEXTURE_ANIM_EVERY - 1) {
        ++textureAnimPhase;
        return;
    }
    FloorHeader& f = floorHeader;
    for (int16_t i = 0; i < f.textureAnimCount && static_cast<size_t>(i) < f.textureAnims.size(); ++i) {
        TextureAnimRecord& anim = f.textureAnims[static_cast<size_t>(i)];
        if (anim.kind == TEXTURE_ANIM_ALWAYS) {
            GfxNextTextureFrame(anim.texture);
        } else if (anim.kind == TEXTURE_ANIM_BURSTS) {
            // A running burst advances until the texture's frame wraps back to 0. A burst does not
            // advance on the tick it starts.
            if (anim.running) {
                GfxNextTextureFrame(anim.texture);
                ++anim.framesPlayed;
                if (GfxGetTextureFrame(anim.texture) == 0) anim.running = 0;
            } else if ((GfxRandom() & BURST_CHANCE_MASK) == 0) {
                anim.running = 1;
                anim.framesPlayed = 0;
            }
        }
    }
    textureAnimPhase = 0;
}

int16_t CheckCellTrigger() {
    FloorHeader& f = floorHeader;
    MapCell* cell = GetMapCell(f, robotRecord.cellX, robotRecord.cellZ);
    // With no cell under the robot, nothing fires.
    if (!cell) return 0;
    const uint8_t code = cell->trigger;
    cell->trigger = 255;
    // Any other code, including the cleared 255, ends a stay on the next-floor mark. Standing on
    // the restored mark keeps the flag set; stepping off resets it, so the next stay reports
    // again.
    if (code != TRIGGER_NEXT_FLOOR) stuckOnNextFloorMark = false;
    switch (code) {
        case TRIGGER_WATER:
            PlayTrapFlash(code);
            f.waterDirection = 1;
            break;
        case TRIGGER_DARKNESS:
            PlayTrapFlash(code);
            f.lightsOff = 1;
            break;
        case TRIGGER_CEILING:
            PlayTrapFlash(code);
            PlayEffect("ceildown.wav");
            f.ceilingDirection = 1;
            break;
        case TRIGGER_NEXT_FLOOR:
            // The view running this tick, and the floor with it, are gone when this returns. A
            // change that could not be made leaves the floor running with its way out kept, so
            // that neither this floor nor a game saved on it loses it.
            if (GoToFloor(static_cast<int16_t>(f.floorNumber + 1)) != 0) {
                cell->trigger = TRIGGER_NEXT_FLOOR;
                // The change fails only when the settings file cannot be read. The box stops the
                // quest while it shows, as every box over the cockpit does.
                if (!stuckOnNextFloorMark) {
                    stuckOnNextFloorMark = true;
                    ReportInstallSettingsFailure(Cockpit());
                }
                return 0;
            }
            // -1 tells the caller that the floor it was running is gone.
            return -1;
        default:
            break;
    }
    return 0;
}

// Stops at the first texture that fails to load and returns 0. Textures loaded before it stay in
// their slots until FreeTrapFlashTextures.
int16_t LoadTrapFlashTextures() {
    for (int i = 0; i < TRAP_FLASH_COUNT; ++i) {
        trapFlashFrames[i] = TRAP_FLASH_FRAME_COUNTS[i];
        trapFlashTextures[i] = LoadMaskedTexture(TRAP_FLASH_PICTURES[i]);
        if (!trapFlashTextures[i]) return 0;
        GfxSetTextureFrame(trapFlashTextures[i], 0);
    }
    return 1;
}

// Clears every slot, loaded or not, and always reports 1.
int16_t FreeTrapFlashTextures() {
    for (GfxTexture& t : trapFlashTextures)
        DestroyAndClear(t, GfxDestroyTexture);
    return 1;
}

void PlayTrapFlash(uint8_t code) {
    RobotRecord& r = robotRecord;
    // Picks one of the two flashes at random, using the low bit.
    const int32_t i = GfxRandom() & 1;
    PlayEffect(GetTrapSoundName(code));
    // The overlay plane and its material are shared with the boss's flash. The plane is added for
    // this flash only, and its texture is put back to the boss's flash texture at the end.
    GfxAddModelToScene(globalTables.scene, overlayPlaneModel);
    PlaceOverlayPlane();
    GfxSetModelState(overlayPlaneModel, GFX_SHOWN);
    GfxSetModelState(r.gunHolderModel, GFX_HIDDEN);
    const GfxTexture texture = trapFlashTextures[i];
    GfxSetMaterialTexture(overlayPlaneMaterial, texture);
    GfxSetTextureFrame(texture, 0);
    overlayEffectShown = 1;
    // For the 13-frame flash, c runs 0..13. That gives 14 frame advances and 14 + 7 = 21 rendered
    // frames, since even steps draw once more before advancing.
    for (int16_t c = 0; c <= trapFlashFrames[i]; ++c) {
        if (c % 2 == 0) RenderEffectFrame();
        GfxNextTextureFrame(texture);
        RenderEffectFrame();
    }
    overlayEffectShown = 0;
    GfxSetModelState(overlayPlaneModel, GFX_HIDDEN);
    GfxSetMaterialTexture(overlayPlaneMaterial, floorHeader.boss.flashTexture);
    GfxRemoveModelFromScene(overlayPlaneModel);
    GfxSetModelState(r.gunHolderModel, GFX_SHOWN);
}

void TickFloorEffects() {
    FloorHeader& f = floorHeader;
    // Each hazard ticks only while its flag is nonzero, so several can run together, always in
    // this order.
    if (f.waterDirection != 0) TickWater();
    if (f.lightsOff != 0) TickDarkness();
    if (f.ceilingDirection != 0) TickCeiling();
}

void TickWater() {
    FloorHeader& f = floorHeader;
    // Drained to its floor, a draining water stops: its level never goes below 0.
    if (f.waterDirection == -1 && f.waterLevel <= 0) {
        DestroyAndClear(f.waterModel, GfxDestroyModel);
        f.waterDirection = 0;
        return;
    }
    // The model is loaded only when rising water starts at level 0. If the read fails, the level
    // still rises without a surface.
    if (f.waterLevel == 0 && f.waterDirection == 1) {
        f.waterModel = GfxReadModel("watern.rwx");
        GfxAddModelToScene(globalTables.scene, f.waterModel);
    }
    f.waterLevel = static_cast<int16_t>(f.waterLevel + f.waterDirection);
    waterFrameToggle = !waterFrameToggle;
    if (waterFrameToggle == 1) GfxNextTextureFrame(GfxFindTexture("water"));
    if (f.waterModel) PlaceWaterSurface();
    // Above WATER_DROWNS_ABOVE, the game over is posted on every rising tick.
    if (f.waterLevel > WATER_DROWNS_ABOVE) {
        PlayEffect("waterend.wav");
        PostGameOver();
    }
    // Draining water sounds once, as it passes level 60 on the way down.
    if (f.waterLevel == WATER_WARNING_LEVEL && f.waterDirection == -1) PlayEffect("waterend.wav");
    // Draining from 1 to 0 removes the surface and stops the water here, one tick before the check
    // at the top would.
    if (f.waterLevel == 0) {
        DestroyAndClear(f.waterModel, GfxDestroyModel);
        f.waterDirection = 0;
    }
}

void TickDarkness() {
    FloorHeader& f = floorHeader;
    // The first tick turns the lights off. The 501st, whose count goes above DARKNESS_TICKS, turns
    // them back on.
    if (f.lightsOffTicks == 0) LightsOff();
    ++f.lightsOffTicks;
    if (f.lightsOffTicks > DARKNESS_TICKS) LightsOn();
}

void LightsOff() {
    // Every scene light goes to brightness 0, then the rooms and door panels take the dim look.
    GfxForEachSceneLightWithFixed(globalTables.scene, GfxSetLightBrightness, 0);
    SetFloorLook(DimModelPolygons, DimPolygon);
}

void LightsOn() {
    FloorHeader& f = floorHeader;
    f.lightsOffTicks = 0;
    // Clearing lightsOff stops TickFloorEffects from calling TickDarkness. Resetting
    // lightsOffTicks to 0 lets a later darkness trigger turn the lights off again.
    f.lightsOff = 0;
    GfxForEachSceneLightWithFixed(globalTables.scene, GfxSetLightBrightness, GFX_ONE);
    SetFloorLook(BrightenModelPolygons, BrightenPolygon);
}

void TickCeiling() {
    FloorHeader& f = floorHeader;
    // Back up where it was built, a rising ceiling stops: its steps never go below 0.
    if (f.ceilingDirection == -1 && f.ceilingSteps <= 0) {
        f.ceilingDirection = 0;
        return;
    }
    // Each step scales every top-level model's height by 0.998 when lowering or 1.002 when
    // raising. After 100 lowering steps, heights are about 0.82 of what was built.
    f.ceilingSteps = static_cast<int16_t>(f.ceilingSteps + f.ceilingDirection);
    if (f.ceilingDirection == 1)
        GfxForEachSceneModelWithFixed(globalTables.scene, ScaleModelHeight, CEILING_LOWER_FACTOR);
    else if (f.ceilingDirection == -1)
        GfxForEachSceneModelWithFixed(globalTables.scene, ScaleModelHeight, CEILING_RAISE_FACTOR);
    if (f.ceilingSteps == 0) f.ceilingDirection = 0;
    // The crush check compares the step count, not a height.
    if (f.ceilingSteps >= CEILING_CRUSHES_AT) {
        PlayEffect("crashwh.wav");
        PostGameOver();
    }
}

GfxModel ScaleModelHeight(GfxModel model, GfxFixed factor) {
    // Only top-level models other than the water are scaled; children and the water are returned
    // unchanged.
    if (GfxGetModelParent(model) || model == floorHeader.waterModel) return model;
    const GfxMatrix m = GetScratchMatrixB();
    GfxScaleMatrix(m, GFX_ONE, factor, GFX_ONE, GFX_REPLACE);
    GfxTransformModel(model, m, GFX_AFTER);
    return model;
}

void TickFlames() {
    FloorHeader& f = floorHeader;
    // One work matrix per call, handed to MoveFlame for each flame and destroyed at the end.
    const GfxMatrix scratch = GfxCreateMatrix();
    // Both flame textures advance every tick, whether or not any flame moves.
    GfxNextTextureFrame(globalTables.flameKinds[0].texture);
    GfxNextTextureFrame(globalTables.flameKinds[1].texture);
    for (int16_t i = 0; i < f.flameCount && static_cast<size_t>(i) < f.flames.size(); ++i) {
        FlameRecord& flame = f.flames[static_cast<size_t>(i)];
        // A flame is skipped and keeps its place if its room index is out of range, its room is
        // outside the scene, or its kind is unknown.
        if (flame.room < 0 || static_cast<size_t>(flame.room) >= f.rooms.size()) continue;
        const RoomRecord& room = f.rooms[static_cast<size_t>(flame.room)];
        if (room.inScene == 0) continue;
        if (flame.kind < 0 || flame.kind >= FLAME_KIND_COUNT) continue;
        MoveFlame(flame, globalTables.flameKinds[flame.kind], room.model, scratch);
    }
    GfxDestroyMatrix(scratch);
}
