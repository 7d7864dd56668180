/*
 * Builds and drives the shelf view. At window creation it sets up the camera, scene and light,
 * loads one model per available copy of every part type as children of a single root, and lays the
 * shown copies out in nine-cell layers. The stock counts decide which copies are visible: taking a
 * part lowers a count and re-lays the shelf, and returning one raises it. The per-type matrices
 * are levels of the graphics library's matrix stack, counted in partsShelf.stackLevels so that
 * DestroyPartsShelf pops exactly those. Mouse messages reach the drag, pick and double-click
 * handlers only once the view is ready.
 */
#include "workshop/parts_shelf.h"

#include <cstdio>

#include "audio/sound_front_end.h"
#include "platform/gdi/device_context.h"
#include "shell/application.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "workshop/assembly_scene.h"
#include "workshop/part_inventory.h"
#include "workshop/part_tray.h"
#include "workshop/parts_database.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"

using namespace plat;

PartsShelfState partsShelf;

namespace {

// -(2.0 / 0.5358 + 1) in 16.16.
constexpr GfxFixed SHELF_ROOT_DEPTH = -310164;
// Each shown copy is turned by this angle about the axis (1, 0, 1) before it is placed in its
// cell.
constexpr GfxFixed TURN_DEGREES = 45 * GFX_ONE;

// Converts to 16.16 fixed point by truncation, so 0.7 becomes 45875.
GfxFixed FloatToFixed(float v) {
    return static_cast<GfxFixed>(v * 65536.0f);
}

ViewContext& Shelf() {
    return GetView(VIEW_PARTS);
}

// Clamped to 49 so that types[type - 1] and the copy tags stay in range, whatever count the
// database reports.
int16_t TypeCount() {
    return std::min<int16_t>(GetPartTypeCount(), MAX_PART_TYPES);
}

int16_t Available(int16_t type) {
    int16_t available = 0, referenceSlot = 0;
    GetPartTypeInfo(type, &available, &referenceSlot);
    return available;
}

// Returns a null model unless the pick hit something of kind 1; callers treat null as nothing
// under the cursor.
GfxModel PickAt(int32_t x, int32_t y) {
    GfxPickResult result;
    if (!GfxPickScene(Shelf().scene, x, y, Shelf().camera, &result) || result.kind != 1) return GfxModel{};
    return result.model;
}

}  // namespace

// Type 3 copy 0 gives 301. Dividing by 100 recovers the type while copy + 1 stays below 100, which
// holds for stock up to MAX_INITIAL_STOCK (99).
int32_t ShelfCopyTag(int16_t type, int16_t copy) {
    return type * 100 + copy + 1;
}

ShelfCell ShelfCellOf(int32_t k) {
    // For k = 10 this is cell 1, {0, 0.7, -20}, with its depth lowered by 40 for the one full
    // layer before it, giving -60.
    ShelfCell cell = SHELF_CELLS[k % SHELF_LAYER_CELLS];
    cell.depth -= SHELF_LAYER_DEPTH * static_cast<float>(k / SHELF_LAYER_CELLS);
    return cell;
}

int CreatePartsShelf() {
    ViewContext& v = Shelf();
    // Cleared first, so WM_DESTROY and the commands treat a half-built shelf as not ready.
    v.ready = 0;
    // The library was opened afresh for this workshop: nothing of the last shelf is left on it,
    // its matrix stack levels included.
    partsShelf = PartsShelfState{};
    // The shelf depends on the assembly view and is not built without it. Each failure below calls
    // DestroyPartsShelf, which pops the stack levels taken so far and then calls
    // DestroyAssemblyView.
    if (!IsViewReady(VIEW_ASSEMBLY)) return 0;
    CreatePartsCamera();
    if (!v.camera) {
        DestroyPartsShelf();
        return 0;
    }
    v.scene = GfxCreateScene();
    if (!v.scene) {
        DestroyPartsShelf();
        return 0;
    }
    GfxLight light = GfxCreateLight(1, 0, 0, -GFX_ONE, GFX_ONE);
    if (!light) {
        DestroyPartsShelf();
        return 0;
    }
    GfxAddLightToScene(v.scene, light);
    v.matrix = GfxCreateMatrix();
    // Runs before the models load, and the load creates as many copies per type as Available
    // reports.
    ResetInventory();
    if (!LoadShelfModels()) {
        DestroyPartsShelf();
        return 0;
    }
    ResetPartsCamera();
    partsShelf.selectedShelfPart = GfxModel{};
    v.ready = 1;
    return 1;
}

void CreatePartsCamera() {
    ViewContext& v = Shelf();
    RECT r{};
    GetClientRect(v.window, &r);
    // Client width and height counted inclusively. The camera is made 5 pixels larger in each
    // direction, while the viewport and output rectangle use w by h.
    const int32_t w = r.right - r.left + 1;
    const int32_t h = r.bottom - r.top + 1;
    v.camera = GfxCreateCamera(w + 5, h + 5, 0);
    if (!v.camera) return;
    GfxSetCameraBackground(v.camera, 0, 0, 0);
    GfxMoveCameraLocal(v.camera, 0, 0, SHELF_ROOT_DEPTH);
    // The view window's width is the aspect ratio times 0.2679 and its height 0.2679. For 640 by
    // 480 the width is about 0.357, or roughly 23410 in 16.16.
    GfxSetCameraViewWindow(v.camera, FloatToFixed(static_cast<float>(w) / static_cast<float>(h) * 0.2679f),
                           SHELF_VIEW_WINDOW);
    SetViewBackdrop(VIEW_PARTS);
    GfxWindowSizeBlock size{w, h, v.camera};
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &size, sizeof(size));
    GfxSetCameraViewport(v.camera, 0, 0, w, h);
    GfxSetCameraOutputRect(v.camera, 0, 0, w, h);
}

int16_t LoadShelfModels() {
    ViewContext& v = Shelf();
    partsShelf.shelfRoot = GfxCreateEmptyModel();
    if (!partsShelf.shelfRoot) return 0;
    GfxSetModelTag(partsShelf.shelfRoot, SHELF_ROOT_TAG);
    // Captures the root's matrix into the view's matrix. Layout and reset later restore the root's
    // joint from it.
    GfxGetModelMatrix(partsShelf.shelfRoot, v.matrix);
    const int16_t n = TypeCount();
    // Each type's matrix lives on the library's matrix stack for the workshop's life; one more
    // level keeps the calculations above them.
    for (int16_t type = 1; type <= n + 1; ++type) {
        GfxPushMatrix();
        ++partsShelf.stackLevels;
        if (type <= n) partsShelf.types[type - 1] = ShelfTypeRecord{GfxGetCurrentMatrix(), GfxVector{}};
    }
    const int16_t robot = static_cast<int16_t>(GetRobotIndex() + 1);
    for (int16_t type = 1; type <= n; ++type) {
        const int16_t copies = Available(type);
        for (int16_t copy = 0; copy < copies; ++copy) {
            char name[32];
            // Every copy of a type loads the same file, named by the 1-based robot number and the
            // type.
            std::snprintf(name, sizeof(name), "r%dp%d.rwx", robot, type);
            GfxModel model = ReadModelFile(name);
            // A failed read returns at once, leaving the models read so far in place;
            // CreatePartsShelf then destroys the shelf.
            if (!model) return 0;
            GfxSetModelState(model, GFX_SHOWN);
            GfxSetModelTag(model, ShelfCopyTag(type, copy));
            // Only copy 0 sets the type's matrix and centroid, and layout and placement apply them
            // to every copy of the type.
            if (copy == 0) {
                ShelfTypeRecord& t = partsShelf.types[type - 1];
                GfxGetModelMatrix(model, t.matrix);
                ComputeModelCentroid(model, &t.centroid);
            }
            GfxAddChildModel(partsShelf.shelfRoot, model);
        }
    }
    GfxAddModelToScene(v.scene, partsShelf.shelfRoot);
    GfxSetModelTag(partsShelf.shelfRoot, SHELF_ROOT_TAG);
    return 1;
}

void ComputeModelCentroid(GfxModel model, GfxVector* out) {
    *out = GfxVector{};
    const int16_t n = static_cast<int16_t>(GfxGetModelVertexCount(model));
    if (n <= 0) return;
    GfxMatrix current = GfxGetCurrentMatrix();
    // The model's matrix is written into the current stack matrix, so the vertices are averaged in
    // the model's placed coordinates.
    GfxGetModelMatrix(model, current);
    GfxVector sum;
    // Vertex indices run from 1 to n. The sum is divided by n in fixed point, so four vertices at
    // x = 1, 2, 3, 6 average to 3.
    for (int32_t i = 1; i <= n; ++i) {
        GfxVector vertex, placed;
        GfxGetModelVertex(model, i, &vertex);
        GfxTransformPoint(&placed, &vertex, current);
        sum.x += placed.x;
        sum.y += placed.y;
        sum.z += placed.z;
    }
    const GfxFixed count = n * GFX_ONE;
    *out =
        GfxVector{GfxFixedDivide(sum.x, count), GfxFixedDivide(sum.y, count), GfxFixedDivide(sum.z, count)};
}

GfxModel HideShelfPart(GfxModel model) {
    GfxSetModelState(model, GFX_HIDDEN);
    return model;
}

int LayoutPartsShelf() {
    // Every layout starts from the root's loaded joint, undoing turns left by dragging.
    GfxTransformModelJoint(partsShelf.shelfRoot, Shelf().matrix, GFX_REPLACE);
    GfxForEachChildModel(partsShelf.shelfRoot, HideShelfPart);
    int16_t k = 0;
    const int16_t n = TypeCount();
    // k counts shown copies across all types, so the parts pack into consecutive cells with no
    // gaps between types. Because copies 0 to available - 1 are shown, taking any copy of a type
    // hides its highest-numbered copy.
    for (int16_t type = 1; type <= n; ++type) {
        const int16_t copies = Available(type);
        for (int16_t copy = 0; copy < copies; ++copy) {
            GfxModel model = GfxFindChildModel(partsShelf.shelfRoot, ShelfCopyTag(type, copy));
            // A missing copy is skipped without using up a cell.
            if (!model) continue;
            GfxSetModelState(model, GFX_SHOWN);
            GfxTransformModel(model, partsShelf.types[type - 1].matrix, GFX_REPLACE);
            GfxMatrix turn = GetScratchMatrixA();
            GfxRotateMatrix(turn, GFX_ONE, 0, GFX_ONE, TURN_DEGREES, GFX_REPLACE);
            GfxTransformModelJoint(model, turn, GFX_REPLACE);
            PlaceShelfPart(model, k, type);
            ++k;
        }
    }
    // Rendered only while the workshop shows the shelf; otherwise the layout waits until the next
    // paint.
    if (workshopMode == WORKSHOP_SHELF) RenderView(VIEW_PARTS);
    return 1;
}

void PlaceShelfPart(GfxModel model, int16_t k, int16_t type) {
    const ShelfCell cell = ShelfCellOf(k);
    const GfxVector& c = partsShelf.types[type - 1].centroid;
    GfxMatrix current = GfxGetCurrentMatrix();
    // The centroid is subtracted in x and y only, so each part's vertex mean lands on its cell's
    // x, y; the depth is the cell's alone.
    GfxTranslateMatrix(current, FloatToFixed(cell.x) - c.x, FloatToFixed(cell.y) - c.y,
                       FloatToFixed(cell.depth), GFX_REPLACE);
    GfxTransformModel(model, current, GFX_AFTER);
}

void ResetPartsCamera() {
    GfxMatrix current = GfxGetCurrentMatrix();
    GfxGetModelMatrix(partsShelf.shelfRoot, current);
    // Shifting the root along z by SHELF_ROOT_DEPTH minus this element brings that element to
    // SHELF_ROOT_DEPTH. This undoes the z component of the zoom steps applied to the root.
    const GfxFixed depth = GfxGetMatrixElement(current, 3, 2);
    GfxTranslateMatrix(current, 0, 0, SHELF_ROOT_DEPTH - depth, GFX_REPLACE);
    GfxTransformModel(partsShelf.shelfRoot, current, GFX_AFTER);
    GfxTransformModelJoint(partsShelf.shelfRoot, Shelf().matrix, GFX_REPLACE);
}

void PickShelfPart(int32_t x, int32_t y) {
    GfxModel model = PickAt(x, y);
    if (model) partsShelf.selectedShelfPart = model;
}

int16_t TakeShelfPart(int32_t x, int32_t y) {
    GfxModel model = PickAt(x, y);
    if (!model) return 0;
    // The shelf root's tag, 50, divides to 0 and is rejected by the range check, as is any tag
    // outside 1 to the type count.
    const int16_t type = static_cast<int16_t>(GfxGetModelTag(model) / 100);
    if (type < 1 || type > TypeCount()) return 0;
    // Takes one from the stock before relaying, so the layout shows one copy fewer.
    AddStock(type, -1);
    LayoutPartsShelf();
    return type;
}

int ReturnShelfPart(int16_t type) {
    // An out-of-range type changes no stock, but the shelf is still re-laid.
    if (type >= 1 && type <= TypeCount()) AddStock(type, 1);
    LayoutPartsShelf();
    return 1;
}

void ClearShelfSelection() {
    partsShelf.selectedShelfPart = GfxModel{};
}

void RotateShelfPart(float a, float b) {
    if (!partsShelf.selectedShelfPart) return;
    GfxVector up, right, lookAt;
    GetCameraAxesInModel(Shelf().camera, partsShelf.selectedShelfPart, &up, &right, &lookAt);
    GfxMatrix current = GfxGetCurrentMatrix();
    // a turns about the camera's right axis and b then about its up axis, both measured in the
    // selected part's frame, and the result is applied after the part's joint so turns accumulate.
    GfxRotateMatrix(current, right.x, right.y, right.z, FloatToFixed(a), GFX_REPLACE);
    GfxRotateMatrix(current, up.x, up.y, up.z, FloatToFixed(b), GFX_AFTER);
    GfxTransformModelJoint(partsShelf.selectedShelfPart, current, GFX_AFTER);
}

int ZoomPartsCamera(float amount) {
    GfxVector up, right, lookAt;
    GetCameraAxesInModel(Shelf().camera, partsShelf.shelfRoot, &up, &right, &lookAt);
    // Moves the whole root along the camera's look direction. Dragging 10 pixels gives amount 2.0,
    // a step of twice the look vector.
    const GfxFixed by = FloatToFixed(amount);
    GfxMatrix step = GetScratchMatrixA();
    GfxTranslateMatrix(step, GfxFixedMultiply(lookAt.x, by), GfxFixedMultiply(lookAt.y, by),
                       GfxFixedMultiply(lookAt.z, by), GFX_REPLACE);
    GfxTransformModel(partsShelf.shelfRoot, step, GFX_AFTER);
    return 1;
}

void HandleShelfCommand(uint32_t message, WPARAM wParam) {
    if (!IsViewReady(VIEW_PARTS)) return;
    if (message == MSG_TOOL_RESET_VIEW) {
        PlayEffect("reset.wav");
        ResetPartsCamera();
        LayoutPartsShelf();
    } else if (message == MSG_TAKE_FROM_TRAY) {
        // The tray sends a 0-based type. CountTrayPart is given 0 here, where a shelf double click
        // passes 1.
        const int16_t type = static_cast<int16_t>(wParam + 1);
        ReturnShelfPart(type);
        CountTrayPart(0, type);
        RepaintPartsShelf();
    }
}

void BeginShelfDrag(HWND window, int32_t x, int32_t y, int32_t mode) {
    PickShelfPart(x, y);
    // Capture keeps mouse moves coming to this window while the button is held outside it.
    SetCapture(window);
    POINT p{x, y};
    ClientToScreen(window, &p);
    // Stored in screen coordinates, so drag deltas stay consistent under capture.
    partsShelf.shelfDragLast = p;
    partsShelf.shelfDragMode = mode;
}

void DragShelf(HWND window, int32_t x, int32_t y) {
    if (partsShelf.shelfDragMode == 0) return;
    POINT p{x, y};
    ClientToScreen(window, &p);
    const float dx = static_cast<float>(p.x - partsShelf.shelfDragLast.x);
    const float dy = static_cast<float>(p.y - partsShelf.shelfDragLast.y);
    if (partsShelf.shelfDragMode == 1) {
        // The sound is started only if it is not already playing, so continuous moves do not
        // restart it.
        if (!IsEffectPlaying("Rotate.wav")) PlayEffect("Rotate.wav");
        RotateShelfPart(dy, dx);
    } else {
        if (!IsEffectPlaying("zoom.wav")) PlayEffect("zoom.wav");
        ZoomPartsCamera(dy / 5.0f);
    }
    // Deltas are taken from the previous move, not from the drag start.
    partsShelf.shelfDragLast = p;
    RepaintPartsShelf();
}

void EndShelfDrag() {
    StopEffect(nullptr);
    partsShelf.shelfDragMode = 0;
    ReleaseCapture();
    ClearShelfSelection();
}

void OnShelfDoubleClick(HWND window, int32_t x, int32_t y) {
    // A full tray takes no more: the part stays on the shelf.
    if (IsPartTrayFull()) return;
    const int16_t type = TakeShelfPart(x, y);
    if (type == 0) return;
    PlayEffect("match.wav");
    // The parent receives the type 0-based, matching what MSG_TAKE_FROM_TRAY sends back.
    SendMessage(GetParent(window), MSG_TRAY_ADD, static_cast<WPARAM>(type - 1), 0);
    CountTrayPart(1, type);
    LayoutPartsShelf();
    // Blocks until the match sound has finished.
    WaitForEffectEnd("match.wav");
}

void RepaintPartsShelf() {
    ViewContext& v = Shelf();
    SetFocus(v.window);
    // The device context is stored in the view context for RenderView and released right after.
    v.deviceContext = GetDC(v.window);
    if (workshopMode == WORKSHOP_SHELF) RenderView(VIEW_PARTS);
    ReleaseDC(v.window, v.deviceContext);
}

void DestroyPartsShelf() {
    // Pops exactly the levels LoadShelfModels pushed, including those of a partial load.
    for (; partsShelf.stackLevels > 0; --partsShelf.stackLevels)
        GfxPopMatrix();
    DestroyAssemblyView();
}

const GfxVector* GetShelfTypeCentroid(int16_t index) {
    // index is 0-based, one less than the part type; 0 to 48 are valid.
    if (index < 0 || index >= MAX_PART_TYPES) return nullptr;
    return &partsShelf.types[index].centroid;
}

LRESULT PartsWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // Read on entry, so a message handled during creation sees the shelf as not ready.
    const bool ready = IsViewReady(VIEW_PARTS) != 0;
    const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
        case WM_CREATE: {
            ViewContext& v = Shelf();
            v.instance = reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
            v.window = hwnd;
            v.deviceContext = GetDC(hwnd);
            if (CreatePartsShelf())
                LayoutPartsShelf();
            else
                QuitProgramAfterFailure(GetParent(hwnd));
            ReleaseDC(hwnd, v.deviceContext);
            return 0;
        }
        case WM_DESTROY:
            if (ready) DestroyPartsShelf();
            return 0;
        case WM_PAINT:
            if (ready) RepaintPartsShelf();
            PaintView(VIEW_PARTS);
            return 0;
        case WM_SYSCOMMAND:
            // The system close command is swallowed, so the shelf window cannot be closed from its
            // system menu. The low four bits of wParam are masked off before comparing.
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
            break;
        case MSG_TOOL_RESET_VIEW:
        case MSG_TAKE_FROM_TRAY:
            if (ready) HandleShelfCommand(msg, wParam);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDOWN:
            if (ready) {
                // Posts an empty WM_COMMAND to the parent before every drag begins.
                SendMessage(GetParent(hwnd), WM_COMMAND, 0, 0);
                // The right button selects turning (mode 1), the left moving the shelf (mode 2).
                BeginShelfDrag(hwnd, x, y, msg == WM_RBUTTONDOWN ? 1 : 2);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (ready) DragShelf(hwnd, x, y);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (ready) EndShelfDrag();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (ready) OnShelfDoubleClick(hwnd, x, y);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
