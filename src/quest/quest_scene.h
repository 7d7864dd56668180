// The quest world: the graphics library objects the quest view draws. The scene with its two
// lights and the shared textures and models of the kinds and pick-ups, the robot's model and the
// quest camera, the four guns with the gun holder, the overlay plane of the screen effects, the
// sight's pens, and the current floor (floor_scene.h). It exists from the quest view's creation
// to its destruction; the graphics library opens and closes with it.
#pragma once

#include <cstdint>
#include <string>

#include "gfx3d/gfx_types.h"
#include "platform/gdi/gdi_object.h"

constexpr int32_t QUEST_CAMERA_WIDTH = 640;
constexpr int32_t QUEST_CAMERA_HEIGHT = 480;
constexpr int32_t QUEST_VIEW_WIDTH = 320;  // the camera's image at full size
constexpr int32_t QUEST_VIEW_HEIGHT = 200;
constexpr int MASKED_NAME_MAX = 13;  // "<name>m.bmp" fits a 20-byte name

extern GfxModel overlayPlaneModel;        // OVERLAY_PLANE_MODEL, hidden until an effect shows it
extern GfxMaterial overlayPlaneMaterial;  // its first polygon's; the effects set textures on it
extern GfxMatrix overlayPlaneMatrix;      // the screen effects' scratch matrix
extern plat::HPEN sightPenDim;            // the sight's pens: dark green
extern plat::HPEN sightPenBright;         // and bright green

// The quest view's creation: open the library, read the kind tables, build the scene, the robot
// and its guns, read the floor, place the robot (unless a saved game is loaded) and build the
// floor. 1, or 0 at the first failed step, leaving what was made for UnloadQuestWorld.
int16_t LoadQuestWorld();
// The quest view's destruction: everything LoadQuestWorld made, in the reverse order, whatever
// part of it was made; it may run again after it ran once.
void UnloadQuestWorld();

// 0, or -1 at the first file that cannot be loaded (what was loaded stays for DestroyQuestScene).
int16_t CreateQuestScene();
// 0, or -1 at the first destroy that fails. Every handle is cleared as it goes.
int16_t DestroyQuestScene();

// The robot model with its camera, then the guns: 0, or -1.
int16_t LoadQuestRobot();
// The camera, then the guns, then the robot and shot models: 0, or -1.
int16_t UnloadQuestRobot();
// 1 when the model and the camera exist, else 0.
int16_t LoadQuestRobotModel();
// 1, or 0 when a gun texture or the gun holder cannot be made.
int16_t LoadGuns();
int16_t UnloadGuns();
int16_t DestroyQuestCamera();
// Gives the quest camera the viewport and output rectangle of the quest view's size.
void SetQuestCameraViewport(GfxCamera camera);

int16_t LoadOverlayPlane();
void DestroyOverlayPlane();

// The library's search path: the textures folder, then the floors folder.
void SetModelSearchPaths();
// "<name>.bmp" with "<name>m.bmp" as its mask; null when either cannot be read, or when the name
// is longer than MASKED_NAME_MAX.
GfxTexture LoadMaskedTexture(const char* name);
// The same, giving the file that could not be read in *failedFile instead of remembering it.
GfxTexture ReadMaskedTexture(const char* name, std::string* failedFile);
// The same from the bitmap archive: "<name><robot type>" and "<name>m<robot type>".
GfxTexture LoadArchiveTexture(const char* name);

// GfxReadModel, remembering the name of a file that cannot be read for the box that ends a
// failed load of the quest world.
GfxModel ReadQuestModel(const char* fileName);
// Remembers the file as the one that failed, unless one failed before in this load.
void NoteMissingFile(const char* file);
// The file that the quest world's load could not read (empty when none failed since the last
// load began).
const std::string& GetQuestWorldMissingFile();

// Destroys a library object when its handle is set and clears the handle; false when the destroy
// failed (the handle is cleared all the same, so that the next unload goes past it).
template <class Handle>
bool DestroyAndClear(Handle& h, int32_t (*destroy)(Handle)) {
    if (!h) return true;
    const int32_t result = destroy(h);
    h = {};
    return result != 0;
}

// 0, or -1 when a pen cannot be made.
int16_t CreateHudPens();
void DeleteHudPens();
