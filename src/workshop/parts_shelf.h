// The parts shelf "PartsWindow": the 3D view that the workshop shows instead of the assembly view
// while its mode is WORKSHOP_SHELF. Every part of the chosen robot still available stands on it,
// nine to a layer, the layers one behind the other. A right drag turns a part, a left drag moves
// the shelf nearer or further, a double click takes a part into the tray; a part double-clicked
// in the tray while the shelf is shown comes back onto it.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"

constexpr int32_t SHELF_ROOT_TAG = 50;
constexpr int16_t SHELF_LAYER_CELLS = 9;
// The camera's distance 2.0 over the view window 0.5358, plus one: how far it moves back.
constexpr float SHELF_CAMERA_Z = -(2.0f / 0.5358f + 1.0f);
constexpr GfxFixed SHELF_VIEW_WINDOW = 17557;  // 0.2679

struct ShelfCell {
    float x, y, depth;
};
// The place of the k-th shown part is cell k mod 9, the depth 40 lower per full nine before it.
// Corners and centre lie at the layer's front, the edge cells 20 deeper.
constexpr ShelfCell SHELF_CELLS[SHELF_LAYER_CELLS] = {
    {-0.7f, 0.7f, 0}, {0, 0.7f, -20},    {0.7f, 0.7f, 0}, {-0.7f, 0, -20},  {0, 0, 0},
    {0.7f, 0, -20},   {-0.7f, -0.7f, 0}, {0, -0.7f, -20}, {0.8f, -0.8f, 0},
};
constexpr float SHELF_LAYER_DEPTH = 40;

struct ShelfTypeRecord {
    GfxMatrix matrix;    // copy 0's modelling matrix as loaded (a level of the matrix stack)
    GfxVector centroid;  // the mean of copy 0's vertices in that matrix
};

struct PartsShelfState {
    GfxModel shelfRoot;
    ShelfTypeRecord types[50];
    int16_t stackLevels = 0;  // matrix stack levels taken by the model load
    GfxModel selectedShelfPart;
    int32_t shelfDragMode = 0;  // 0 none, 1 turning, 2 moving the shelf
    plat::POINT shelfDragLast{};
};
extern PartsShelfState partsShelf;

// The shelf copy tag of a type's copy (0-based): type x 100 + copy + 1.
int32_t ShelfCopyTag(int16_t type, int16_t copy);
// The cell of the k-th shown part, its depth lowered by the layers before it.
ShelfCell ShelfCellOf(int32_t k);

int CreatePartsShelf();
void DestroyPartsShelf();
int LayoutPartsShelf();
void ResetPartsCamera();
void CreatePartsCamera();
int16_t LoadShelfModels();
void PlaceShelfPart(GfxModel model, int16_t k, int16_t type);
void ComputeModelCentroid(GfxModel model, GfxVector* out);
void PickShelfPart(int32_t x, int32_t y);
int16_t TakeShelfPart(int32_t x, int32_t y);
int ReturnShelfPart(int16_t type);
void ClearShelfSelection();
void RotateShelfPart(float a, float b);
int ZoomPartsCamera(float amount);
GfxModel HideShelfPart(GfxModel model);
void HandleShelfCommand(uint32_t message, plat::WPARAM wParam);
void BeginShelfDrag(plat::HWND window, int32_t x, int32_t y, int32_t mode);
void EndShelfDrag();
void DragShelf(plat::HWND window, int32_t x, int32_t y);
void OnShelfDoubleClick(plat::HWND window, int32_t x, int32_t y);
void RepaintPartsShelf();
const GfxVector* GetShelfTypeCentroid(int16_t index);

plat::LRESULT PartsWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
