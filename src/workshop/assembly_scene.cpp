/*
 * Builds and runs the workshop's 3D assembly view. CreateAssemblyView loads the parts database and
 * the robot model, then creates the camera, scene, lights and saved matrix; DestroyAssemblyView
 * undoes whatever of that exists. The robot's slot children start hidden and are shown as parts
 * fit. A held part is a child of the robot, tagged LOOSE_PART_TAG plus its type. Picking, moving
 * and turning work through assemblyView's selection fields, and each step left in scratch matrix C
 * is handed to FitLoosePart. A timer drives the completion dance, and helpers convert between
 * 16.16 fixed matrices and float arrays.
 */
#include "workshop/assembly_scene.h"

#include <cstdio>
#include <string>

#include "audio/sound_front_end.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/animation_archive.h"
#include "shell/game_random.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"
#include "shell/shell_state.h"
#include "workshop/assembly_fitting.h"
#include "workshop/collision_test.h"
#include "workshop/part_inventory.h"
#include "workshop/parts_database.h"

AssemblyViewState assemblyView;

namespace {

// The block the display driver takes with control code 1000: the view's size and its camera.
struct ViewSizeBlock {
    int32_t width;
    int32_t height;
    GfxCamera camera;
};
// Fixes the block at 12 bytes, the size passed along with it to GfxControlDevice.
static_assert(sizeof(ViewSizeBlock) == 12);

constexpr int32_t DEVICE_SET_VIEW_SIZE = 1000;

// A 16.16 conversion that truncates: 0.5 becomes 32768.
GfxFixed ToFixed(double value) {
    return static_cast<GfxFixed>(value * 65536.0);
}

ViewContext& View() {
    return GetView(VIEW_ASSEMBLY);
}

// The client size as the camera takes it: one more than the client area in each direction.
void MeasureClient(int32_t* w, int32_t* h) {
    plat::RECT client{};
    plat::GetClientRect(View().window, &client);
    *w = client.right - client.left + 1;
    *h = client.bottom - client.top + 1;
}

// The square window is set first and stays when either size is not positive. Otherwise the longer
// side keeps ASSEMBLY_VIEW_SIDE; for example, w 640 and h 480 give a height of side × 480 / 640.
void SetViewWindowForClient(GfxCamera camera, int32_t w, int32_t h) {
    GfxSetCameraViewWindow(camera, ToFixed(ASSEMBLY_VIEW_SIDE), ToFixed(ASSEMBLY_VIEW_SIDE));
    if (w <= 0 || h <= 0) return;
    if (h <= w)
        GfxSetCameraViewWindow(camera, ToFixed(ASSEMBLY_VIEW_SIDE), ToFixed(ASSEMBLY_VIEW_SIDE * h / w));
    else
        GfxSetCameraViewWindow(camera, ToFixed(ASSEMBLY_VIEW_SIDE * w / h), ToFixed(ASSEMBLY_VIEW_SIDE));
}

// Maps a framing distance to a camera z offset. With divisor D, a distance of 2D gives −3, and a
// distance of 0 gives −1.
float FramingMove(float distance) {
    return -(distance / static_cast<float>(ASSEMBLY_FRAMING_DIVISOR) + 1.0f);
}

// Only the robot is hidden and shown for the dance, not its children: a slot child's state is
// the record of a filled slot, and the base frame stays hidden once the robot is complete.
GfxModel SetTopLevelState(GfxModel model, int32_t state) {
    if (!GfxGetModelParent(model)) GfxSetModelState(model, state);
    return model;
}

// The view's 3D objects destroyed and forgotten, so that a second teardown finds nothing.
void TearDownView(ViewContext& view) {
    // DestroyView also receives ready, so the view's ready flag is handled there.
    DestroyView(view.scene, view.camera, view.matrix, view.backdropBitmap, &view.ready);
    view.scene = {};
    view.camera = {};
    view.matrix = {};
    view.backdropBitmap = nullptr;
}

GfxModel SelectedObject() {
    // Anything other than the robot selects the loose model, including SELECTION_NONE. Callers
    // therefore check for NONE first.
    return assemblyView.selectionKind == SELECTION_ROBOT ? assemblyView.robotModel : assemblyView.looseModel;
}

}  // namespace

int CreateAssemblyView() {
    // Runs before any early return, so even a refused view starts from clean stage counters.
    ResetStageDisplay();
    std::string path;
    if (GetResourcePath(path) != 0) {
        // The settings file went while the game ran: the workshop cannot be built, and the
        // player is told why before the program ends.
        ReportInstallSettingsFailure(nullptr, "The workshop cannot be built, and the game ends.");
        return 0;
    }
    path += "\\resource.002";
    if (!LoadPartsDatabase(path.c_str(), GetRobotIndex())) {
        // Without its database the workshop would have no parts, and the robot could never be
        // built: the file is named, as a missing or damaged archive is, and the view is refused.
        std::fprintf(stderr, "velkor: %s\n", GetPartsDatabaseFailure().c_str());
        const std::string text = "Missing or damaged file: " + plat::DisplayPath(path);
        plat::MessageBox(nullptr, text.c_str(), "ERROR", plat::MB_ICONERROR | plat::MB_OK);
        return 0;
    }

    CopySystemPalette();
    CheckColourDepth(VIEW_ASSEMBLY);

    // The reset comes after both failure returns. CreateAssemblyCamera then reads a cameraDistance
    // of 0, giving a z move of −1.
    assemblyView = {};
    CreateAssemblyCamera();
    if (!View().camera) {
        DestroyAssemblyView();
        return 0;
    }
    View().scene = GfxCreateScene();
    if (!View().scene) {
        DestroyAssemblyView();
        return 0;
    }
    // Two lights mirrored in x, both pointing along −y.
    GfxAddLightToScene(View().scene, GfxCreateLight(1, 0, ToFixed(0.5), -GFX_ONE, ToFixed(0.5)));
    GfxAddLightToScene(View().scene, GfxCreateLight(1, 0, ToFixed(-0.5), -GFX_ONE, ToFixed(0.5)));
    View().matrix = GfxCreateMatrix();
    if (!View().matrix) {
        DestroyAssemblyView();
        return 0;
    }
    if (!LoadRobotModel()) {
        DestroyAssemblyView();  // what was made so far would otherwise outlive the view
        return 0;
    }
    // Must follow LoadRobotModel, since it uses the robot model and the matrix saved from it.
    ResetAssemblyCamera();
    assemblyView.complete = 0;
    View().ready = 1;
    return 1;
}

void DestroyAssemblyView() {
    if (assemblyView.dancing) {
        // Leaving the workshop mid-dance: the timer dies with the window, so the animation is
        // freed here, before the library that holds it is closed.
        plat::KillTimer(View().window, DANCE_TIMER_ID);
        FreeAnimation();
        assemblyView.dancing = 0;
        assemblyView.danceModel = {};
    }
    FreePartsDatabase();
    TearDownView(View());
    TearDownView(GetView(VIEW_PARTS));
    assemblyView.holding = 0;
}

void CreateAssemblyCamera() {
    int32_t w = 0;
    int32_t h = 0;
    MeasureClient(&w, &h);
    // The camera is created 5 pixels larger than the client size in each direction.
    const GfxCamera camera = GfxCreateCamera(w + 5, h + 5, 0);
    View().camera = camera;
    if (!camera) return;
    GfxSetCameraBackground(camera, 0, 0, 0);
    GfxMoveCameraLocal(camera, 0, 0, ToFixed(FramingMove(assemblyView.cameraDistance)));
    // MeasureClient adds 1, so h is at least 1 for any client rect whose bottom is not above its
    // top.
    GfxSetCameraViewWindow(camera, ToFixed(w * ASSEMBLY_VIEW_SIDE / h), ToFixed(ASSEMBLY_VIEW_SIDE));
    SetViewBackdrop(VIEW_ASSEMBLY);
    ViewSizeBlock block{w, h, camera};
    GfxControlDevice(DEVICE_SET_VIEW_SIZE, 0, &block, sizeof block);
    GfxSetCameraViewport(camera, 0, 0, w, h);
    GfxSetCameraOutputRect(camera, 0, 0, w, h);
}

int16_t LoadRobotModel() {
    char name[32];
    // Robot index 0 reads "r1.rwx".
    std::snprintf(name, sizeof name, "r%d.rwx", GetRobotIndex() + 1);
    const GfxModel robot = ReadModelFile(name);
    if (!robot) return 0;
    assemblyView.robotModel = robot;
    GfxSetModelTag(robot, ROBOT_MODEL_TAG);
    GfxSetModelState(GfxFindChildModel(robot, BASE_FRAME_TAG), GFX_SHOWN);
    // Every slot child starts hidden, which is how an empty slot is recorded.
    for (int32_t tag = 2; tag <= GetPartSlotCount(); ++tag)
        GfxSetModelState(GfxFindChildModel(robot, tag), GFX_HIDDEN);
    GfxAddModelToScene(View().scene, robot);
    // Saves the robot's initial matrix in View().matrix. ResetAssemblyCamera restores the robot's
    // joint from it.
    GfxGetModelMatrix(robot, View().matrix);
    return 1;
}

void ResetAssemblyCamera() {
    int32_t w = 0;
    int32_t h = 0;
    MeasureClient(&w, &h);
    assemblyView.clientWidth = static_cast<int16_t>(w);
    assemblyView.clientHeight = static_cast<int16_t>(h);

    const GfxModel robot = assemblyView.robotModel;
    const GfxMatrix work = GetScratchMatrixA();
    // Row 3 holds the translation. Applying its negation after the model matrix moves the robot
    // back to the origin.
    GfxGetModelMatrix(robot, work);
    const GfxFixed x = GfxGetMatrixElement(work, 3, 0);
    const GfxFixed y = GfxGetMatrixElement(work, 3, 1);
    const GfxFixed z = GfxGetMatrixElement(work, 3, 2);
    GfxTranslateMatrix(work, -x, -y, -z, GFX_REPLACE);
    GfxTransformModel(robot, work, GFX_AFTER);
    // Replacing the joint with the saved matrix undoes every turn.
    GfxTransformModelJoint(robot, View().matrix, GFX_REPLACE);

    const GfxCamera camera = View().camera;
    GfxResetCamera(camera);
    assemblyView.cameraDistance = static_cast<float>(ASSEMBLY_FRAMING_DISTANCE);
    assemblyView.cameraZ = FramingMove(assemblyView.cameraDistance);
    GfxMoveCameraLocal(camera, 0, 0, ToFixed(assemblyView.cameraZ));
    SetViewWindowForClient(camera, w, h);
}

// Mode 1 refuses when a part is already held or no slot is empty, and always returns 0. Mode 0
// returns the held type recovered from the tag; for example, robot index 1 and type 3 load
// "r2p3.rwx", tagged LOOSE_PART_TAG + 3.
int16_t HoldLoosePart(int16_t mode, int16_t type) {
    if (assemblyView.complete) return 0;
    if (mode == 1) {
        if (assemblyView.holding || FindSlot(1) == 0) return 0;
        char name[32];
        std::snprintf(name, sizeof name, "r%dp%d.rwx", GetRobotIndex() + 1, type);
        const GfxModel part = ReadModelFile(name);
        if (!part) return 0;
        GfxAddChildModel(assemblyView.robotModel, part);
        GfxSetModelTag(part, type + LOOSE_PART_TAG);
        GfxSetModelState(part, GFX_SHOWN);
        assemblyView.looseModel = part;
        PositionLoosePart(part, type);
        SelectPartMesh(static_cast<int16_t>(type - 1));
        assemblyView.holding = 1;
        assemblyView.selectionKind = SELECTION_LOOSE_PART;
        assemblyView.fitRow = FindStageSlotOfType(type);
        return 0;
    }
    if (mode == 0 && assemblyView.holding) {
        const GfxModel part = assemblyView.looseModel;
        const int16_t heldType = static_cast<int16_t>(GfxGetModelTag(part) - LOOSE_PART_TAG);
        GfxRemoveChildModel(part);
        GfxDestroyModel(part);
        assemblyView.looseModel = {};
        // Clears the pick so that no later drag uses the destroyed model.
        if (assemblyView.pickedModel == part) assemblyView.pickedModel = {};
        assemblyView.holding = 0;
        assemblyView.selectionKind = SELECTION_ROBOT;
        assemblyView.fitRow = 0;
        return heldType;
    }
    return 0;
}

void PositionLoosePart(GfxModel model, int16_t type) {
    int16_t available = 0;
    int16_t referenceSlot = 0;
    // The type's reference slot supplies the starting depth.
    GetPartTypeInfo(type, &available, &referenceSlot);
    GfxFixed z = 0;
    const GfxModel reference = GfxFindChildModel(assemblyView.robotModel, referenceSlot);
    if (reference) {  // without the reference slot's child the part starts at depth 0
        const GfxMatrix work = GetScratchMatrixA();
        GfxGetModelMatrix(reference, work);
        z = GfxGetMatrixElement(work, 3, 2);
    }
    if (GetRobotIndex() != 0) {
        const int r = GameRand();
        // For every robot but the first, the depth is random: r = 0 gives (−5 × 65536) / 10 =
        // −32768, and r = 32767 gives 393216 / 10 = 39321.
        z = static_cast<GfxFixed>((r * 11.0 / 32767.0 - 5.0) * 65536.0) / 10;
    }
    const GfxMatrix step = GetScratchMatrixC();
    GfxTranslateMatrix(step, NEW_PART_OFFSET_X, 0, z, GFX_REPLACE);
    GfxTransformModel(model, step, GFX_REPLACE);
}

int16_t PickAssemblyObject(int32_t x, int32_t y) {
    // Saved so that RestoreSelectionKind can bring the selection back after a pick that hits
    // nothing.
    assemblyView.savedSelectionKind = assemblyView.selectionKind;
    assemblyView.selectionKind = SELECTION_NONE;
    GfxPickResult result;
    if (!GfxPickScene(View().scene, x, y, View().camera, &result)) return SELECTION_NONE;
    if (result.kind == GFX_PICK_MODEL && result.model) {
        const int32_t tag = GfxGetModelTag(result.model);
        // Tags at or above LOOSE_PART_TAG mark the held part. Other nonzero tags are robot parts,
        // and tag 0 selects nothing.
        if (tag >= LOOSE_PART_TAG) {
            assemblyView.pickedModel = result.model;
            assemblyView.selectionKind = SELECTION_LOOSE_PART;
        } else if (tag != 0) {
            assemblyView.pickedModel = result.model;  // a slot stands for the whole robot
            assemblyView.selectionKind = SELECTION_ROBOT;
        }
    }
    if (assemblyView.selectionKind != SELECTION_NONE) {
        GfxVector position;
        GfxVector onPlane;
        GfxGetModelPosition(assemblyView.pickedModel, &position);
        ProjectCursorOnPlane(assemblyView.pickedModel, View().camera, x, y, &onPlane);
        // The offset runs from the cursor's point on the view plane to the model's position.
        GfxSubtractVectors(&assemblyView.dragOffset, &position, &onPlane);
    }
    return assemblyView.selectionKind;
}

void RestoreSelectionKind() {
    if (assemblyView.selectionKind == SELECTION_NONE)
        assemblyView.selectionKind = assemblyView.savedSelectionKind;
}

int16_t GetSelectionKind() {
    return assemblyView.selectionKind;
}

int16_t MoveSelection(GfxFixed dx, GfxFixed dy, GfxFixed dz) {
    const int16_t kind = assemblyView.selectionKind;
    if (kind == SELECTION_NONE) return FIT_MOVED;
    GfxVector move{dx, dy, dz};
    if (kind == SELECTION_LOOSE_PART) {  // the part is placed in the robot's frame
        // The move is mapped through the inverse of the robot's world matrix, since the loose part
        // is the robot's child.
        GfxGetModelWorldMatrix(assemblyView.robotModel, GetScratchMatrixA());
        GfxInvertMatrix(GetScratchMatrixA(), GetScratchMatrixB());
        GfxTransformVector(&move, &move, GetScratchMatrixB());
    }
    const GfxMatrix step = GetScratchMatrixC();
    GfxTranslateMatrix(step, move.x, move.y, move.z, GFX_REPLACE);
    GfxTransformModel(SelectedObject(), step, GFX_AFTER);
    return FitLoosePart(kind == SELECTION_ROBOT ? 2 : 0);
}

int16_t RotateSelection(float ax, float ay, float az) {
    const int16_t kind = assemblyView.selectionKind;
    if (kind == SELECTION_NONE) return FIT_MOVED;
    const GfxModel object = SelectedObject();
    GfxVector up;
    GfxVector right;
    GfxVector lookAt;
    GetCameraAxesInModel(View().camera, object, &up, &right, &lookAt);
    const GfxMatrix step = GetScratchMatrixC();
    // The step composes three rotations about the camera's right, up and look-at axes, expressed
    // in the object's frame.
    GfxRotateMatrix(step, right.x, right.y, right.z, ToFixed(ax), GFX_REPLACE);
    GfxRotateMatrix(step, up.x, up.y, up.z, ToFixed(ay), GFX_AFTER);
    GfxRotateMatrix(step, lookAt.x, lookAt.y, lookAt.z, ToFixed(az), GFX_AFTER);
    GfxTransformModelJoint(object, step, GFX_AFTER);
    return FitLoosePart(kind == SELECTION_ROBOT ? 3 : 1);
}

void BuildPickRay(GfxCamera camera, int32_t x, int32_t y, PickRay* ray) {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    GfxGetCameraViewport(camera, &left, &top, &width, &height);
    GfxFixed vw = 0;
    GfxFixed vh = 0;
    GfxGetCameraViewWindow(camera, &vw, &vh);
    // Guards the divisions below against an empty viewport.
    if (width <= 0 || height <= 0) width = height = 1;
    const GfxFixed W = width * GFX_ONE;
    const GfxFixed H = height * GFX_ONE;
    // Maps pixel x to the range −vw/2..vw/2; with width 100, x = 50 gives 0. Y is flipped so that
    // pixel rows count upward.
    const GfxFixed dx = GfxFixedDivide(GfxFixedMultiply(x * GFX_ONE, vw), W) - vw / 2;
    const GfxFixed dy = GfxFixedDivide(GfxFixedMultiply((height - 1 - y) * GFX_ONE, vh), H) - vh / 2;
    ray->start = {0, 0, 0};
    ray->direction = {dx, dy, GFX_ONE / 2};
    GfxPushMatrix();
    const GfxMatrix toWorld = GfxGetCurrentMatrix();
    GfxGetCameraMatrix(camera, toWorld);
    // X is negated before the camera matrix is applied.
    GfxScaleMatrix(toWorld, -GFX_ONE, GFX_ONE, GFX_ONE, GFX_BEFORE);  // screen right is camera left
    GfxTransformVector(&ray->direction, &ray->direction, toWorld);
    GfxTransformPoint(&ray->start, &ray->start, toWorld);
    GfxPopMatrix();
}

int IntersectRayPlane(const PickRay* ray, const GfxVector* normal, const GfxVector* point, GfxFixed* t) {
    const GfxFixed denominator = GfxDotVectors(&ray->direction, normal);
    if (denominator == 0) return 0;
    *t = -GfxFixedDivide(GfxDotVectors(&ray->start, normal) - GfxDotVectors(normal, point), denominator);
    return 1;
}

void ProjectCursorOnPlane(GfxModel model, GfxCamera camera, int32_t x, int32_t y, GfxVector* out) {
    GfxVector point;
    GfxVector normal;
    GfxGetModelPosition(model, &point);
    GfxGetCameraLookAt(camera, &normal);
    normal = {-normal.x, -normal.y, -normal.z};
    PickRay ray;
    BuildPickRay(camera, x, y, &ray);
    GfxFixed t = 0;
    // The result is ignored, so a parallel ray keeps t at 0 and yields the ray's start.
    IntersectRayPlane(&ray, &normal, &point, &t);
    GfxVector along;
    GfxScaleVector(&along, &ray.direction, t);
    GfxAddVectors(out, &ray.start, &along);
}

void StartDance(const char* name) {
    StopEffect(nullptr);
    PlayEffect("dance.wav");
    // The dance model copies both the robot's model transform and its joint transform.
    const GfxModel dance = LoadAnimation(name);
    assemblyView.danceModel = dance;
    if (dance) {
        GfxGetModelMatrix(assemblyView.robotModel, GetScratchMatrixA());
        GfxTransformModel(dance, GetScratchMatrixA(), GFX_REPLACE);
        GfxGetModelJointMatrix(assemblyView.robotModel, GetScratchMatrixB());
        GfxTransformModelJoint(dance, GetScratchMatrixB(), GFX_REPLACE);
    }
    plat::SetFocus(View().window);
    plat::SetTimer(View().window, DANCE_TIMER_ID, DANCE_TICK_MS, nullptr);
    // Top-level models are hidden before the dance model is added, so only the dance model stays
    // shown.
    GfxForEachSceneModelWithInt(View().scene, SetTopLevelState, GFX_HIDDEN);
    if (dance) GfxAddModelToScene(View().scene, dance);
    assemblyView.dancing = 1;
    assemblyView.danceTick = 0;
}

void StopDance() {
    if (!assemblyView.dancing) return;
    assemblyView.dancing = 0;
    plat::KillTimer(View().window, DANCE_TIMER_ID);
    FreeAnimation();
    assemblyView.danceModel = {};
    GfxForEachSceneModelWithInt(View().scene, SetTopLevelState, GFX_SHOWN);
    StopEffect(nullptr);
    PlayEffect("smth.wav");
}

void TickDance() {
    if (!assemblyView.dancing) return;
    // The dance runs 2 × frame count ticks, then stops; with 30 frames, tick 60 ends it.
    const int16_t k = assemblyView.danceTick++;
    // Without its model the dance has nothing to show and ends at once.
    if (assemblyView.danceModel && k < 2 * GetAnimationFrameCount())
        StepAnimation(1);
    else
        StopDance();
}

void GetMatrixFloats(GfxMatrix rotation, GfxMatrix translation, float out[16]) {
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            out[row * 4 + column] = static_cast<float>(GfxGetMatrixElement(rotation, row, column)) / 65536.0f;
    // Row 3 from the rotation matrix is overwritten with the translation row.
    for (int32_t column = 0; column < 4; ++column)
        out[12 + column] = static_cast<float>(GfxGetMatrixElement(translation, 3, column)) / 65536.0f;
}

void FloatsToMatrix(const float values[16], GfxMatrix matrix) {
    for (int32_t i = 0; i < 16; ++i)
        GfxSetMatrixElement(matrix, i / 4, i % 4, static_cast<GfxFixed>(values[i] * 65536.0f));
}

void MatrixToFloats(GfxMatrix matrix, float out[16]) {
    for (int32_t i = 0; i < 16; ++i)
        out[i] = static_cast<float>(GfxGetMatrixElement(matrix, i / 4, i % 4)) / 65536.0f;
}

GfxModel GetRobotModel() {
    return assemblyView.robotModel;
}

void DamageAssemblyView() {
    // Marks the assembly camera's output as needing a redraw.
    GfxDamageCamera(View().camera);
}
