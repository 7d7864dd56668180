// The 3D scene of the workshop's assembly view: the camera and its framing, two lights, the
// robot model with one child per slot (shown = filled), the part the player holds (a child of
// the robot, so that it moves and turns with it), picking under the mouse, moving and turning
// the selection, and the dance of the finished robot.
//
// Model tags: the robot 50, its slot children 1..P (1 the base frame), the held part its type
// + LOOSE_PART_TAG. Turns live in a model's joint matrix and moves in its modelling matrix;
// every move or turn of the held part ends in the fit step (assembly_fitting.h).
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"

constexpr int32_t ROBOT_MODEL_TAG = 50;
constexpr int32_t BASE_FRAME_TAG = 1;
constexpr int32_t LOOSE_PART_TAG = 1000;

constexpr int16_t SELECTION_NONE = 0;
constexpr int16_t SELECTION_ROBOT = 1;
constexpr int16_t SELECTION_LOOSE_PART = 2;

// Fit step results of MoveSelection and RotateSelection.
constexpr int16_t FIT_MOVED = 0;
constexpr int16_t FIT_SNAPPED = 1;
constexpr int16_t FIT_BLOCKED = 2;

constexpr double ASSEMBLY_VIEW_SIDE = 0.2679;        // tan 15 degrees
constexpr double ASSEMBLY_FRAMING_DIVISOR = 0.5358;  // twice the view side
constexpr double ASSEMBLY_FRAMING_DISTANCE = 2.52;
constexpr GfxFixed NEW_PART_OFFSET_X = 52428;  // 0.8
constexpr uint32_t DANCE_TIMER_ID = 1;
constexpr uint32_t DANCE_TICK_MS = 10;

struct AssemblyViewState {
    GfxModel robotModel;
    GfxModel pickedModel;
    GfxModel looseModel;
    int32_t holding = 0;
    int32_t complete = 0;
    int32_t dancing = 0;
    int16_t selectionKind = SELECTION_NONE;
    int16_t savedSelectionKind = SELECTION_NONE;
    int16_t fitRow = 0;  // the slot tag whose fit group a snap is looked for in; 0 none
    GfxModel danceModel;
    int16_t danceTick = 0;
    GfxVector dragOffset;  // picked model's position minus the drag-plane point at the press
    float cameraDistance = 2.52f;
    float cameraZ = 0;
    int16_t clientWidth = 0;
    int16_t clientHeight = 0;
};

extern AssemblyViewState assemblyView;

struct PickRay {
    GfxVector start;
    GfxVector direction;
};

// 1 when built; 0 when it cannot be (no RESOURCE folder, camera, scene, matrix or robot model),
// with everything made so far destroyed. A parts database that is missing or damaged is named
// in a box and on standard error, and the view is not built.
int CreateAssemblyView();
// Stops a running dance, releases the parts database and destroys the 3D objects of both
// workshop views; both become not ready and nothing is held.
void DestroyAssemblyView();
void CreateAssemblyCamera();
int16_t LoadRobotModel();
// The robot back at its origin and unturned, the camera framed on it.
void ResetAssemblyCamera();

// Mode 1 takes a part of the type into the view (nothing while one is held, when the robot is
// complete or has no empty slot, or when the part's model cannot be read); gives 0. Mode 0
// removes the held part and gives its type, 0 when none was held.
int16_t HoldLoosePart(int16_t mode, int16_t type);
void PositionLoosePart(GfxModel model, int16_t type);

// Picks at a client point; gives the new selection kind.
int16_t PickAssemblyObject(int32_t x, int32_t y);
void RestoreSelectionKind();
int16_t GetSelectionKind();

// A world displacement in 16.16, or angles in degrees about the camera's right, up and viewing
// axes; each gives the fit step's result (FIT_MOVED for the robot or no selection).
int16_t MoveSelection(GfxFixed dx, GfxFixed dy, GfxFixed dz);
int16_t RotateSelection(float ax, float ay, float az);

void BuildPickRay(GfxCamera camera, int32_t x, int32_t y, PickRay* ray);
int IntersectRayPlane(const PickRay* ray, const GfxVector* normal, const GfxVector* point, GfxFixed* t);
// The point where the ray through a client point meets the plane through the model's position
// that faces the camera.
void ProjectCursorOnPlane(GfxModel model, GfxCamera camera, int32_t x, int32_t y, GfxVector* out);

void StartDance(const char* name);
void StopDance();
void TickDance();

void GetMatrixFloats(GfxMatrix rotation, GfxMatrix translation, float out[16]);
void FloatsToMatrix(const float values[16], GfxMatrix matrix);
void MatrixToFloats(GfxMatrix matrix, float out[16]);

GfxModel GetRobotModel();
void DamageAssemblyView();
