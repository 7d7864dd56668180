// The quest world is loaded in steps, and any step may fail with the quest view's creation then
// undone by UnloadQuestWorld. So every destroyer here and in the floor build only destroys what
// it finds made, clears each handle as it goes and can run again: an unload after a failed load,
// or a second unload, finds nothing left to do.
#include "quest/quest_scene.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_scene.h"
#include "quest/stage_data.h"
#include "quest/world_files.h"
#include "shell/gfx/model_helpers.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"
#include "shell/resource_archive.h"

// Made by LoadOverlayPlane and released by DestroyOverlayPlane; the material comes from the
// model's first polygon and is only cleared, never passed to a destroy call.
GfxModel overlayPlaneModel;
GfxMaterial overlayPlaneMaterial;
GfxMatrix overlayPlaneMatrix;
// Null whenever no pen exists, so DeleteHudPens can run after a half-made pair or twice.
plat::HPEN sightPenDim = nullptr;
plat::HPEN sightPenBright = nullptr;

namespace {

// Two rows, one directional light each; CreateQuestScene passes a row's three fixed-point values
// to GfxCreateLight in order.
const GfxFixed LIGHT_DIRECTIONS[2][3] = {{-GFX_ONE, -GFX_ONE, GFX_ONE}, {GFX_ONE, GFX_ONE, 0}};

// The first file that failed in the current load; LoadQuestWorld clears it at its start, and
// NoteMissingFile never overwrites it once set.
std::string missingFile;

// The load has failed: a box names the file, so that the player knows what is missing. A step
// that fails on what a file holds rather than on a file it reads names the stage data file.
int16_t FailQuestWorldLoad(const std::string& stageFile) {
    // Because an earlier note wins, the stage file is named only when no failing step noted its
    // own file; the 0 returned is LoadQuestWorld's failure result.
    NoteMissingFile(stageFile.c_str());
    const std::string text = "Missing or damaged file: " + plat::DisplayPath(missingFile);
    std::fprintf(stderr, "velkor: %s\n", text.c_str());
    plat::MessageBox(nullptr, text.c_str(), "ERROR", plat::MB_ICONERROR | plat::MB_OK);
    return 0;
}

}  // namespace

void NoteMissingFile(const char* file) {
    // A null file records an empty name, which leaves the slot open for the next failure to fill.
    if (missingFile.empty()) missingFile = file ? file : "";
}

GfxModel ReadQuestModel(const char* fileName) {
    const GfxModel model = GfxReadModel(fileName);
    if (!model) NoteMissingFile(fileName);
    return model;
}

const std::string& GetQuestWorldMissingFile() {
    return missingFile;
}

void SetModelSearchPaths() {
    std::string path;
    // A non-zero result ends the set-up: when the textures path fails nothing changes, and when
    // only the floors path fails the search path holds the textures folder alone.
    if (GetTexturesPath(path) != 0) return;
    GfxSetSearchPath(path.c_str(), GFX_PATH_REPLACE);
    if (GetFloorsPath(path) != 0) return;
    GfxSetSearchPath(path.c_str(), GFX_PATH_ADD);
}

GfxTexture ReadMaskedTexture(const char* name, std::string* failedFile) {
    // The names come from data files: one too long for "<name>m.bmp" in 20 bytes is refused,
    // not cut to another name.
    if (!name || std::strlen(name) > MASKED_NAME_MAX) {
        *failedFile = name ? name : "(no name)";
        return {};
    }
    // A 13-character name gives 18 characters in "<name>m.bmp", 19 bytes with the terminator,
    // within the 20.
    char file[20];
    std::snprintf(file, sizeof file, "%s.bmp", name);
    const GfxTexture texture = GfxReadTexture(file);
    if (!texture) {
        *failedFile = file;
        return {};
    }
    std::snprintf(file, sizeof file, "%sm.bmp", name);
    const GfxRaster mask = GfxReadRaster(file);
    const bool masked = mask && GfxSetTextureMask(texture, mask);
    // The mask raster is destroyed on success too, and a failed destroy fails the read; on any
    // mask failure the recorded file is "<name>m.bmp", since file now holds that name.
    if (!masked || !GfxDestroyRaster(mask)) {
        *failedFile = file;
        GfxDestroyRaster(mask);
        GfxDestroyTexture(texture);
        return {};
    }
    return texture;
}

GfxTexture LoadMaskedTexture(const char* name) {
    std::string failedFile;
    const GfxTexture texture = ReadMaskedTexture(name, &failedFile);
    if (!texture) NoteMissingFile(failedFile.c_str());
    return texture;
}

GfxTexture LoadArchiveTexture(const char* name) {
    // Notes no missing file, unlike LoadMaskedTexture; both bitmaps are picked by
    // robotRecord.robotType, so the robot record must be read first.
    if (!name || std::strlen(name) > MASKED_NAME_MAX) return {};
    const std::string maskName = std::string(name) + "m";
    plat::HBITMAP picture = LoadNumberedBitmap(name, robotRecord.robotType);
    plat::HBITMAP maskPicture = LoadNumberedBitmap(maskName.c_str(), robotRecord.robotType);
    const GfxRaster raster = CreateRasterFromGdiBitmap(8, picture);
    const GfxRaster mask = CreateRasterFromGdiBitmap(8, maskPicture);
    if (picture) plat::DeleteObject(picture);
    if (maskPicture) plat::DeleteObject(maskPicture);
    GfxTexture texture = raster && mask ? GfxCreateTextureFromRaster(raster) : GfxTexture{};
    if (texture && !GfxSetTextureMask(texture, mask)) {
        GfxDestroyTexture(texture);
        texture = {};
    }
    GfxDestroyRaster(raster);
    GfxDestroyRaster(mask);
    return texture;
}

int16_t CreateHudPens() {
    // Both pens are attempted even when the first fails; whatever was made is left for
    // DeleteHudPens.
    sightPenDim = plat::CreatePen(plat::PS_SOLID, 1, plat::RGB(0, 100, 0));
    sightPenBright = plat::CreatePen(plat::PS_SOLID, 1, plat::RGB(0, 255, 0));
    return sightPenDim && sightPenBright ? 0 : -1;
}

void DeleteHudPens() {
    if (sightPenDim) plat::DeleteObject(sightPenDim);
    if (sightPenBright) plat::DeleteObject(sightPenBright);
    sightPenDim = nullptr;
    sightPenBright = nullptr;
}

int16_t LoadOverlayPlane() {
    overlayPlaneModel = ReadQuestModel(OVERLAY_PLANE_MODEL);
    if (!overlayPlaneModel) return 0;
    GfxSetModelState(overlayPlaneModel, GFX_HIDDEN);
    overlayPlaneMaterial = GfxGetPolygonMaterial(GetFirstPolygon(overlayPlaneModel));
    overlayPlaneMatrix = GfxCreateMatrix();
    // A missing material or matrix returns 0 but leaves the model and matrix for
    // DestroyOverlayPlane.
    return overlayPlaneMaterial && overlayPlaneMatrix ? 1 : 0;
}

void DestroyOverlayPlane() {
    DestroyAndClear(overlayPlaneModel, GfxDestroyModel);
    DestroyAndClear(overlayPlaneMatrix, GfxDestroyMatrix);
    overlayPlaneMaterial = {};
}

int16_t CreateQuestScene() {
    GlobalTables& g = globalTables;
    g.scene = GfxCreateScene();
    if (!g.scene) return -1;
    for (const auto& d : LIGHT_DIRECTIONS) {
        const GfxLight light = GfxCreateLight(GFX_LIGHT_DIRECTIONAL, d[0], d[1], d[2], GFX_ONE);
        if (!light) return -1;
        GfxAddLightToScene(g.scene, light);
    }
    for (GhostKind& k : g.ghostKinds) {
        k.texture = LoadMaskedTexture(k.textureFile);
        if (!k.texture) return -1;
    }
    for (StingerKind& k : g.stingerKinds) {
        k.model = ReadQuestModel(k.modelFile);
        if (!k.model) return -1;
    }
    g.flameKinds[0].texture = LoadMaskedTexture(g.flameKinds[0].textureFile);
    if (!g.flameKinds[0].texture) return -1;
    // Kind 1 reuses kind 0's texture, so its own file name is never read here; DestroyQuestScene
    // relies on this sharing.
    g.flameKinds[1].texture = g.flameKinds[0].texture;
    // Only the listed codes get textures; the other entries stay null, which DestroyAndClear
    // passes over on unload.
    for (int16_t code : LOADED_PICKUP_CODES) {
        PickupTexture& t = g.pickupTextures[code];
        t.texture = LoadMaskedTexture(t.textureFile);
        if (!t.texture) return -1;
    }
    if (!LoadOverlayPlane()) return -1;
    return CreateHudPens();
}

int16_t DestroyQuestScene() {
    GlobalTables& g = globalTables;
    DeleteHudPens();
    for (GhostKind& k : g.ghostKinds) {
        if (!DestroyAndClear(k.texture, GfxDestroyTexture)) return -1;
    }
    for (StingerKind& k : g.stingerKinds) {
        if (!DestroyAndClear(k.model, GfxDestroyModel)) return -1;
    }
    // Kind 1 shares kind 0's texture: destroyed once, both handles cleared.
    g.flameKinds[1].texture = {};
    if (!DestroyAndClear(g.flameKinds[0].texture, GfxDestroyTexture)) return -1;
    for (PickupTexture& t : g.pickupTextures) {
        if (!DestroyAndClear(t.texture, GfxDestroyTexture)) return -1;
    }
    DestroyOverlayPlane();
    if (g.scene && !GfxDestroyScene(g.scene)) return -1;
    g.scene = {};
    floorHeader.floorNumber = 0;
    return 0;
}

int16_t LoadQuestWorld() {
    // Cleared first so that this load's first failing file, not an earlier load's, names the box.
    missingFile.clear();
    if (!OpenGraphicsLibrary()) return 0;  // with its own box
    CopySystemPalette();
    int16_t mode = 0;
    int16_t recordIndex = 0;
    int16_t floor = 0;
    std::string file;
    GetQuestStart(&mode, &recordIndex, &floor, file);
    // The || chain stops at the first failing step; the tables come before the scene because the
    // scene's kinds load the file names they hold.
    if (ReadGlobalTables(file.c_str()) != 0 || CreateQuestScene() != 0 || LoadQuestRobot() != 0 ||
        ReadFloor(file.c_str(), floor) != 0)
        return FailQuestWorldLoad(file);
    // A saved game keeps the robot's position as read; any other start mode places it with
    // PlaceRobotAtStart before the floor scene is built.
    if (mode != QUEST_START_SAVED) PlaceRobotAtStart();
    if (BuildFloorScene() != 1) return FailQuestWorldLoad(file);
    return 1;
}

void UnloadQuestWorld() {
    // Floor first, library last; each step's result is ignored, so one failed destroy does not
    // stop the rest.
    TearDownFloorScene();
    FreeFloor();
    UnloadQuestRobot();
    DestroyQuestScene();
    CloseGraphicsLibrary();
}
