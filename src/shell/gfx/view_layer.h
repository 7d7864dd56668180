// The view layer: the table of 3D views (their scene, camera, window and device context),
// opening and closing the graphics library, rendering a view into its window, the quest's
// frame, the workshop views' backdrop, the system palette, model files read with an error box
// and the camera's axes in a model's frame.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/device_context.h"
#include "platform/window/window.h"

constexpr int16_t VIEW_PARTS = 0;     // PartsWindow: the workshop's parts shelf
constexpr int16_t VIEW_ASSEMBLY = 1;  // AssWindow: the workshop's assembly view
constexpr int16_t VIEW_QUEST = 2;     // QuestWindow: only its window, instance and device context
constexpr int16_t VIEW_COUNT = 6;     // 3, 4 and 5 are not used

struct ViewContext {
    GfxScene scene;
    GfxCamera camera;
    plat::HWND window = nullptr;
    plat::HINSTANCE instance = nullptr;
    plat::HDC deviceContext = nullptr;
    int32_t ready = 0;  // 1 once the owner has built the scene and the view may be rendered
    plat::HBITMAP backdropBitmap = nullptr;
    GfxRaster backdropRaster;
    GfxMatrix matrix;  // the owner's, destroyed with the view
};

// The table, written by the views' owners.
ViewContext& GetView(int16_t view);  // view 0..5; others give a spare record of nulls
bool IsViewNumber(int16_t view);

// The shared work matrices of the quest and the workshop; null while the library is closed.
GfxMatrix GetScratchMatrixA();
GfxMatrix GetScratchMatrixB();
GfxMatrix GetScratchMatrixC();
int32_t IsLibraryOpen();

// 1 on success. On failure to open, the "ERROR: Zandrel" box and 0; when a scratch matrix
// cannot be made, 0 with the library left open for CloseGraphicsLibrary.
int32_t OpenGraphicsLibrary();
// Harmless when the library is closed or was never opened.
void CloseGraphicsLibrary();

// Each output that is not null receives the field; for a view outside 0..5 each receives null.
void GetViewContext(int16_t view, GfxScene* scene, GfxCamera* camera, plat::HWND* window,
                    plat::HINSTANCE* instance, plat::HDC* deviceContext);
int32_t IsViewReady(int16_t view);  // 0 for a view outside 0..5

// Renders the view's scene (after a clear) and shows it on the view's device context.
int32_t RenderView(int16_t view);
// The WM_PAINT of a 3D view: renders and shows on the paint device context. The update region
// is validated whatever the state of the view, so WM_PAINT never repeats.
void PaintView(int16_t view);
// One frame of the quest view, drawn over the last one without a clear.
void RenderQuestFrame();

// The notice shown when the view's display has neither 8 nor 16 bits per pixel.
void CheckColourDepth(int16_t view);
// The notice for a display of bits per pixel, owned by owner; nothing for 8 or 16.
void ShowColourDepthNotice(plat::HWND owner, int16_t bits);
// The number of colours the notice gives for a depth: 1 << (bits % 32).
int32_t ColourCountForDepth(int16_t bits);
// A raster (mode 8 or 18) with the pixels of a GDI bitmap; null for no bitmap.
GfxRaster CreateRasterFromGdiBitmap(int32_t mode, plat::HBITMAP bitmap);
// Views 0 and 1 get the "BkAss6" backdrop; others none.
void SetViewBackdrop(int16_t view);
// Destroys the scene and then, only with a scene, the camera's backdrop and the camera; then
// the bitmap and the matrix; ready := 0.
void DestroyView(GfxScene scene, GfxCamera camera, GfxMatrix matrix, plat::HBITMAP bitmap, int32_t* ready);
// The system palette's settable entries into the library's device palette.
void CopySystemPalette();
// GfxReadModel with the "DEBUG" box on failure.
GfxModel ReadModelFile(const char* fileName);
// The camera's up, right and look-at vectors in the frame in which the model is placed.
void GetCameraAxesInModel(GfxCamera camera, GfxModel model, GfxVector* up, GfxVector* right,
                          GfxVector* lookAt);

// The count of rendered quest frames, the quest's clock: the quest frame adds one, a new floor
// starts it at zero.
extern uint32_t questFrameCount;
// The quest's own steps of its frame, defined with the quest: the screen-effect plane kept in
// front of the camera, and the sight cross drawn over the finished image.
void PlaceOverlayPlane();
void DrawSightCrosshair(plat::HDC dc);
