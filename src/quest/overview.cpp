// The overview of the visited rooms and the two sizes of the quest view.
#include "quest/overview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/device_context.h"
#include "platform/system/clock.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "shell/gfx/view_layer.h"
#include "shell/screen_places.h"

using namespace plat;

OverviewState overview;

namespace {

constexpr int32_t BIG_WIDTH = 640;
constexpr int32_t BIG_HEIGHT = 480;
// The small view is where the cockpit places it.
constexpr ScreenPlace SMALL = cockpit_places::VIEW;

constexpr GfxFixed SPIN_RISE = 19660;   // 0.3 a frame
constexpr GfxFixed SPIN_BACK = 16384;   // 0.25 a frame
constexpr uint32_t SPIN_FRAME_MS = 20;  // each frame of the flight is seen for a tick's length
constexpr GfxFixed MAP_TILT = 90 * GFX_ONE;
// Where the map camera stands when the floor has no rooms to frame: over the middle of an
// 80 x 80 map, high enough to take it all in.
constexpr GfxFixed MAP_X = 40 * GFX_ONE;
constexpr GfxFixed MAP_HEIGHT = 65 * GFX_ONE;
constexpr GfxFixed MAP_Z = -40 * GFX_ONE;
constexpr double MAP_MARGIN = 1.0;                   // units left round the rooms in the map's picture
constexpr GfxFixed MARKER_DROP = GFX_ONE / 4;        // below the eye
constexpr GfxFixed MARKER_SQUASH = GFX_ONE * 3 / 4;  // of its height
constexpr int32_t ROBOT_FRAME_TAG = 1;

HWND ViewWindow() {
    return GetView(VIEW_QUEST).window;
}

void ShowVisitedRooms() {
    GfxForEachSceneModel(globalTables.scene, GfxRemoveModelFromScene);
    FloorHeader& floor = floorHeader;
    for (int16_t r = 0; r < floor.roomCount && static_cast<size_t>(r) < floor.rooms.size(); ++r) {
        if (floor.rooms[static_cast<size_t>(r)].visited == 1) ShowRoom(r);
    }
}

void EnterOverviewMode() {
    OverviewState& o = overview;
    const GfxCamera camera = robotRecord.camera;
    o.overviewShown = 1;
    o.savedCameraMatrix = GfxCreateMatrix();
    MoveWindow(ViewWindow(), 0, 0, BIG_WIDTH, BIG_HEIGHT, false);
    o.fullSizeBeforeOverview = IsQuestViewFullSize();
    SetQuestViewFullSize(1);
    GfxGetCameraUp(camera, &o.savedUp);
    GfxGetCameraLookAt(camera, &o.savedLookAt);
    GfxGetCameraPosition(camera, &o.savedPosition);
    GfxGetCameraMatrix(camera, o.savedCameraMatrix);
    GfxSetCameraLookAt(camera, -GFX_ONE, 0, 0);
}

void AddOverviewMarker(const GfxVector& position, int32_t key) {
    OverviewState& o = overview;
    if (key == OVERVIEW_KEY_MAP) {
        o.marker = GfxReadModel("arrow.rwx");
    } else {
        o.marker = GfxDuplicateModel(robotRecord.model);
        GfxSetModelState(GfxFindChildModel(o.marker, ROBOT_FRAME_TAG), GFX_HIDDEN);
        // The copy takes the robot's joint matrix too, which the status overlay's spin has
        // turned: the marker faces by the matrix below alone.
        GfxTransformModelJoint(o.marker, GfxSetMatrixIdentity(GetScratchMatrixB()), GFX_REPLACE);
    }
    if (!o.marker) return;
    const GfxMatrix m = GetScratchMatrixA();
    GfxTranslateMatrix(m, position.x, position.y - MARKER_DROP, position.z, GFX_REPLACE);
    GfxRotateMatrixByCosSin(m, 0, GFX_ONE, 0, -o.savedLookAt.z, -o.savedLookAt.x, GFX_BEFORE);
    GfxRotateMatrix(m, 0, GFX_ONE, 0, 180 * GFX_ONE, GFX_BEFORE);
    GfxScaleMatrix(m, GFX_ONE, MARKER_SQUASH, GFX_ONE, GFX_BEFORE);
    GfxTransformModel(o.marker, m, GFX_REPLACE);
    GfxAddModelToScene(globalTables.scene, o.marker);
}

// The camera rises and draws back from the robot, looking at it, one rendered frame a step.
void SpinOverviewCamera() {
    const GfxCamera camera = robotRecord.camera;
    uint32_t lastFrameAt = GetTickCount();
    for (int32_t frame = 0; frame < OVERVIEW_SPIN_FRAMES; ++frame) {
        GfxMoveCamera(camera, 0, SPIN_RISE, SPIN_BACK);
        GfxPointCameraAt(camera, &overview.savedPosition);
        const uint32_t since = GetTickCount() - lastFrameAt;
        if (frame > 0 && since < SPIN_FRAME_MS) ClockSleep(SPIN_FRAME_MS - since);
        lastFrameAt = GetTickCount();
        RenderOverview();
    }
}

// The world box of every room of the floor, visited or not, so that the map keeps its place
// and scale as rooms are entered; false when no room has any geometry.
bool FloorRoomsBox(GfxVector& lo, GfxVector& hi) {
    const FloorHeader& f = floorHeader;
    bool any = false;
    for (int16_t r = 0; r < f.roomCount && static_cast<size_t>(r) < f.rooms.size(); ++r) {
        GfxVector a{}, b{};
        const GfxModel model = f.rooms[static_cast<size_t>(r)].model;
        // A model without geometry gives its bare origin as its box.
        if (!GfxGetModelBounds(model, &a, &b) || (a.x == b.x && a.z == b.z)) continue;
        lo = any ? GfxVector{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
        hi = any ? GfxVector{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
        any = true;
    }
    return any;
}

// Straight down on the middle of the floor's rooms, from the height at which they fill the
// picture with a unit to spare all round. The picture's height runs along x (the camera looked
// along -x before the tilt), its width along z. For rooms filling an 80 x 80 map this is near
// (40, 65, -40); a smaller floor is seen as near as its size allows, so that its layout reads.
void PlaceMapCamera() {
    const GfxCamera camera = robotRecord.camera;
    GfxTiltCamera(camera, MAP_TILT);
    GfxVector lo{}, hi{};
    GfxFixed across = 0, along = 0;
    GfxGetCameraViewWindow(camera, &across, &along);
    if (!FloorRoomsBox(lo, hi) || across <= 0 || along <= 0) {
        GfxSetCameraPosition(camera, MAP_X, MAP_HEIGHT, MAP_Z);
        return;
    }
    // The box may span more than a fixed-point number holds (the rooms hold whatever lies in
    // them): it is measured in 64 bits and the camera's place kept to what a place can be.
    const int64_t spanX = int64_t{hi.x} - lo.x;
    const int64_t spanZ = int64_t{hi.z} - lo.z;
    const double halfX = spanX / 2.0 / GFX_ONE + MAP_MARGIN;
    const double halfZ = spanZ / 2.0 / GFX_ONE + MAP_MARGIN;
    // Fitted at the top of the walls, the nearest the camera, so that they too stay in.
    const double aboveWalls = std::max(halfX * GFX_ONE / along, halfZ * GFX_ONE / across);
    const auto place = [](double fixed) {
        return static_cast<GfxFixed>(std::clamp(fixed, double{INT32_MIN}, double{INT32_MAX}));
    };
    GfxSetCameraPosition(camera, place(static_cast<double>(lo.x + spanX / 2)),
                         place(hi.y + std::trunc(aboveWalls * GFX_ONE)),
                         place(static_cast<double>(lo.z + spanZ / 2)));
}

void LeaveOverviewMode() {
    OverviewState& o = overview;
    const GfxCamera camera = robotRecord.camera;
    o.overviewShown = 0;
    SetQuestViewFullSize(o.fullSizeBeforeOverview);
    MoveWindow(ViewWindow(), SMALL.x, SMALL.y, SMALL.width, SMALL.height, true);
    GfxTransformCamera(camera, o.savedCameraMatrix, GFX_REPLACE);
    GfxSetCameraUp(camera, 0, GFX_ONE, 0);
    if (o.savedCameraMatrix) GfxDestroyMatrix(o.savedCameraMatrix);
    o.savedCameraMatrix = {};
    GfxForEachSceneModel(globalTables.scene, GfxRemoveModelFromScene);
    UpdateVisibleRooms();
}

}  // namespace

int32_t IsOverviewShown() {
    return overview.overviewShown;
}

int32_t IsBigViewShown() {
    return overview.bigViewShown;
}

void BeginOverview(int32_t key) {
    ShowVisitedRooms();
    EnterOverviewMode();
    // Without a marker (no arrow model, or no copy of the robot) the overview still flies and
    // the keys still reach the cockpit: only the marker is missing from the picture.
    AddOverviewMarker(overview.savedPosition, key);
    if (key == OVERVIEW_KEY_CIRCLE)
        SpinOverviewCamera();
    else
        PlaceMapCamera();
    SetFocus(GetQuestFrame());
}

void RenderOverview() {
    const GfxCamera camera = robotRecord.camera;
    HWND view = ViewWindow();
    GfxBeginCameraUpdate(camera, view);
    GfxClearCamera(camera);
    GfxDamageCameraRect(camera, 0, 0, BIG_WIDTH, BIG_HEIGHT);
    GfxRenderScene(globalTables.scene);
    if (overview.marker) GfxRenderModel(overview.marker);
    GfxEndCameraUpdate(camera);
    if (!view) return;  // a null window's context would be the whole desktop's
    HDC dc = GetDC(view);
    GfxShowCamera(camera, dc);
    ReleaseDC(view, dc);
}

void EndOverview() {
    OverviewState& o = overview;
    // C released after Q (or Q after C) ends the one overview twice: the second has nothing
    // left to restore, and its saved matrix is gone.
    if (!o.overviewShown) return;
    // The view size shown next takes back the detail the player chose, not the overview's full
    // size: the small view the one in force before the overview, the big view the one it saved
    // when it was first shown.
    if (!o.bigViewShown) o.fullSizeBeforeBigView = o.fullSizeBeforeOverview;
    if (o.marker) GfxDestroyModel(o.marker);
    o.marker = {};
    LeaveOverviewMode();
    InvalidateRect(ViewWindow(), nullptr, false);
}

void ShowBigView() {
    OverviewState& o = overview;
    // Shown again after an overview, the big view keeps the choice it saved the first time.
    if (!o.bigViewShown) o.fullSizeBeforeBigView = IsQuestViewFullSize();
    o.bigViewShown = 1;
    SetQuestViewFullSize(0);
    MoveWindow(ViewWindow(), 0, 0, BIG_WIDTH, BIG_HEIGHT, true);
}

void ShowSmallView() {
    OverviewState& o = overview;
    o.bigViewShown = 0;
    SetQuestViewFullSize(o.fullSizeBeforeBigView);
    MoveWindow(ViewWindow(), SMALL.x, SMALL.y, SMALL.width, SMALL.height, true);
}

void DiscardOverview() {
    OverviewState& o = overview;
    if (o.marker) GfxDestroyModel(o.marker);
    if (o.savedCameraMatrix) GfxDestroyMatrix(o.savedCameraMatrix);
    o.marker = {};
    o.savedCameraMatrix = {};
    o.overviewShown = 0;
    questView.overviewKeyHeld = 0;
}

void ResetOverviewState() {
    overview = OverviewState{};
}
