/*
 * Keeps six view records and three shared scratch matrices, and wraps the graphics library's open
 * and close around them. Opening sets the display depth from the desktop, installs the image
 * display hooks, makes the matrices and pushes a matrix that closing pops. Workshop views render
 * from their own record through begin, clear, render, end and show. The quest frame instead uses
 * the robot record's camera and the global scene, and draws over the last image. A view's teardown
 * frees its backdrop raster and forgets the camera image's display surface before the camera goes.
 */
#include "shell/gfx/view_layer.h"

#include <array>
#include <cstdio>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "quest/quest_scene.h"
#include "quest/stage_data.h"
#include "shell/button_drawing.h"
#include "shell/gfx/image_display.h"
#include "shell/resource_archive.h"

uint32_t questFrameCount = 0;

namespace {

std::array<ViewContext, VIEW_COUNT> views;
// Returning this record rather than failing lets callers write into a bad view without touching
// the table; the clearing drops whatever the last such caller left there.
ViewContext spareView;  // handed out for a bad view number; cleared every time

// 1 only between a successful library open and its close; the close checks it before popping the
// matrix and closing the library.
int32_t libraryOpen = 0;
GfxMatrix scratchMatrixA;
GfxMatrix scratchMatrixB;
GfxMatrix scratchMatrixC;

void DestroyScratchMatrix(GfxMatrix& m) {
    if (m) GfxDestroyMatrix(m);
    // Nulling the handle makes a second close, or one after a failed open, destroy nothing.
    m = {};
}

int16_t DeviceBitsPerPixel(plat::HDC dc) {
    return static_cast<int16_t>(plat::GetDeviceCaps(dc, plat::BITSPIXEL));
}

int16_t DesktopBitsPerPixel() {
    // The screen's context, taken for a null window, gives the desktop's depth before any view
    // exists.
    plat::HDC screen = plat::GetDC(nullptr);
    const int16_t bits = DeviceBitsPerPixel(screen);
    plat::ReleaseDC(nullptr, screen);
    return bits;
}

// Begin, clear, render, end and show on dc: a workshop view's whole update.
int32_t RenderViewOn(const ViewContext& v, plat::HDC dc) {
    GfxBeginCameraUpdate(v.camera, v.window);
    // The clear comes between begin and render, so a workshop view never keeps the previous frame,
    // unlike the quest frame.
    GfxClearCamera(v.camera);
    GfxRenderScene(v.scene);
    GfxEndCameraUpdate(v.camera);
    return GfxShowCamera(v.camera, dc);
}

}  // namespace

GfxRaster CreateRasterFromGdiBitmap(int32_t mode, plat::HBITMAP bitmap) {
    if (!bitmap || bitmap->kind != plat::GdiKind::Bitmap) return {};
    const plat::Surface& s = bitmap->surface;
    std::array<GfxPaletteEntry, 256> palette;
    // All 256 surface palette entries are copied with the fourth byte zeroed, whatever the
    // bitmap's depth.
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {s.palette[i].red, s.palette[i].green, s.palette[i].blue, 0};
    GfxBitmapSource source;
    source.width = s.width;
    source.height = s.height;
    source.pitch = s.pitch;
    source.depth = s.bitsPerPixel;
    source.pixels = s.pixels.data();
    source.palette = palette.data();
    return GfxCreateRasterFromBitmap(mode, &source);
}

bool IsViewNumber(int16_t view) {
    return view >= 0 && view < VIEW_COUNT;
}

ViewContext& GetView(int16_t view) {
    if (IsViewNumber(view)) return views[static_cast<size_t>(view)];
    spareView = {};
    return spareView;
}

GfxMatrix GetScratchMatrixA() {
    return scratchMatrixA;
}
GfxMatrix GetScratchMatrixB() {
    return scratchMatrixB;
}
GfxMatrix GetScratchMatrixC() {
    return scratchMatrixC;
}
int32_t IsLibraryOpen() {
    return libraryOpen;
}

int32_t OpenGraphicsLibrary() {
    // Nulled first, so that a failed open leaves the close nothing to destroy.
    scratchMatrixA = {};
    scratchMatrixB = {};
    scratchMatrixC = {};
    GfxSetDisplayDepth(DesktopBitsPerPixel());
    if (!GfxOpenLibrary("MSWindows", nullptr)) {
        plat::MessageBox(nullptr, "Error opening graphic library", "ERROR: Zandrel",
                         plat::MB_ICONERROR | plat::MB_OK);
        libraryOpen = 0;
        return 0;
    }
    libraryOpen = 1;
    InstallImageDisplay();
    scratchMatrixA = GfxCreateMatrix();
    scratchMatrixB = GfxCreateMatrix();
    scratchMatrixC = GfxCreateMatrix();
    if (!scratchMatrixA || !scratchMatrixB || !scratchMatrixC) return 0;
    GfxPushMatrix();
    SetModelSearchPaths();
    return 1;
}

void CloseGraphicsLibrary() {
    DestroyScratchMatrix(scratchMatrixA);
    DestroyScratchMatrix(scratchMatrixB);
    DestroyScratchMatrix(scratchMatrixC);
    if (libraryOpen != 1) return;
    GfxPopMatrix();
    GfxCloseLibrary();
    ReleaseImageDisplay();
    libraryOpen = 0;
}

void GetViewContext(int16_t view, GfxScene* scene, GfxCamera* camera, plat::HWND* window,
                    plat::HINSTANCE* instance, plat::HDC* deviceContext) {
    const ViewContext& v = GetView(view);
    if (scene) *scene = v.scene;
    if (camera) *camera = v.camera;
    if (window) *window = v.window;
    if (instance) *instance = v.instance;
    if (deviceContext) *deviceContext = v.deviceContext;
}

int32_t IsViewReady(int16_t view) {
    return IsViewNumber(view) ? views[static_cast<size_t>(view)].ready : 0;
}

int32_t RenderView(int16_t view) {
    if (!IsViewNumber(view)) return 0;
    const ViewContext& v = views[static_cast<size_t>(view)];
    return RenderViewOn(v, v.deviceContext);
}

void PaintView(int16_t view) {
    if (!IsViewNumber(view)) return;
    const ViewContext& v = views[static_cast<size_t>(view)];
    plat::PAINTSTRUCT ps{};
    plat::HDC dc = plat::BeginPaint(v.window, &ps);
    GfxDamageCamera(v.camera);
    RenderViewOn(v, dc);
    plat::EndPaint(v.window, &ps);
}

void RenderQuestFrame() {
    ViewContext& v = views[VIEW_QUEST];
    // The quest renders through the robot record's camera and the global scene, not the view
    // record's own; this frame uses the record only for its window and context.
    const GfxCamera camera = robotRecord.camera;
    PlaceOverlayPlane();
    // Counted before drawing, so the count rises even when the window is null and nothing is
    // shown.
    ++questFrameCount;
    GfxBeginCameraUpdate(camera, v.window);
    GfxRenderScene(globalTables.scene);
    if (robotRecord.currentWeapon != -1) GfxRenderModel(robotRecord.gunHolderModel);
    // The sight cross is drawn on the camera's device context between begin and end, so it is part
    // of the image the show then puts on screen.
    DrawSightCrosshair(static_cast<plat::HDC>(GfxGetCameraDeviceContext(camera)));
    GfxEndCameraUpdate(camera);
    if (!v.window) return;  // a null window's context would be the whole desktop's
    // A fresh context is taken for each frame and given back right after the show.
    v.deviceContext = plat::GetDC(v.window);
    GfxShowCamera(camera, v.deviceContext);
    plat::ReleaseDC(v.window, v.deviceContext);
}

// Worked values: 8 bits give 256, 16 give 65536, 24 give 16777216, and 32 wraps to 0 and gives 1.
int32_t ColourCountForDepth(int16_t bits) {
    // 2 to the power of the depth; past 31 bits it would not fit, so the depth counts modulo 32.
    return static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(bits) % 32));
}

void CheckColourDepth(int16_t view) {
    const ViewContext& v = GetView(view);
    ShowColourDepthNotice(v.window, DeviceBitsPerPixel(v.deviceContext));
}

void ShowColourDepthNotice(plat::HWND owner, int16_t bits) {
    if (bits == 8 || bits == 16) return;
    char text[400];
    std::snprintf(text, sizeof text,
                  "Your video adapter is currently running in %ld color mode.\n"
                  "Although this application will operate correctly in this mode,\n"
                  "it is recommend that you change the mode of your video adapter\n"
                  "to 256 color mode (for best performance) or 65536 color mode\n"
                  "(for highest quality rendering).",
                  static_cast<long>(ColourCountForDepth(bits)));
    plat::MessageBox(owner, text, nullptr, plat::MB_ICONINFORMATION | plat::MB_OK);
}

void SetViewBackdrop(int16_t view) {
    if (!IsViewNumber(view)) return;
    ViewContext& v = views[static_cast<size_t>(view)];
    int16_t palette = 0;
    GfxGetDeviceInfo(GFX_INFO_PALETTE, &palette, sizeof palette);
    // Mode 8 when the device reports a palette, otherwise 18.
    const int32_t mode = palette ? 8 : 18;
    GfxRaster raster;
    if (view == VIEW_PARTS || view == VIEW_ASSEMBLY) {
        v.backdropBitmap = LoadArchiveBitmap("BkAss6");
        // Without the bitmap the view simply has no backdrop.
        v.backdropRaster = CreateRasterFromGdiBitmap(mode, v.backdropBitmap);
        raster = v.backdropRaster;
    }
    GfxSetCameraBackdrop(v.camera, raster);
    GfxSetCameraBackdropOffset(v.camera, 0, 0);
}

void DestroyView(GfxScene scene, GfxCamera camera, GfxMatrix matrix, plat::HBITMAP bitmap, int32_t* ready) {
    // The camera and its backdrop are only torn down when a scene is given; a camera passed alone
    // is left.
    if (scene) {
        GfxDestroyScene(scene);
        if (camera) {
            const GfxRaster backdrop = GfxGetCameraBackdrop(camera);
            if (backdrop) {
                GfxDestroyRaster(backdrop);
                GfxSetCameraBackdrop(camera, {});
            }
            // The image's kept surface goes first, before a new image can take its address as key.
            ForgetImage(GfxGetCameraImage(camera));
            GfxDestroyCamera(camera);
        }
    }
    if (bitmap) DeleteCountedObject(bitmap);
    if (matrix) GfxDestroyMatrix(matrix);
    if (ready) *ready = 0;
}

void CopySystemPalette() {
    int32_t first = 0;
    int32_t last = 0;
    if (!GfxGetDeviceInfo(GFX_INFO_FIRST_ENTRY, &first, sizeof first) ||
        !GfxGetDeviceInfo(GFX_INFO_LAST_ENTRY, &last, sizeof last))
        return;
    // Entries outside 0..255 or an empty range leave the palette as it was.
    if (first < 0 || last > 255 || last < first) return;
    std::array<plat::PALETTEENTRY, 256> system{};
    plat::HDC screen = plat::GetDC(nullptr);
    // All 256 system entries are read but only first..last are passed on: first 10 and last 245
    // give 236 entries starting at entries[10].
    plat::GetSystemPaletteEntries(screen, 0, 256, system.data());
    plat::ReleaseDC(nullptr, screen);
    std::array<GfxPaletteEntry, 256> entries;
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {system[i].peRed, system[i].peGreen, system[i].peBlue, system[i].peFlags};
    GfxSetPaletteEntries(first, last - first + 1, &entries[static_cast<size_t>(first)], 0);
}

GfxModel ReadModelFile(const char* fileName) {
    const GfxModel model = GfxReadModel(fileName);
    if (model) return model;
    char text[300];
    // Only a memory failure names the file; any other error gives the fixed text.
    if (GfxGetLastError() == GFX_ERROR_NO_MEMORY) {
        std::snprintf(text, sizeof text, "Insufficient memory to load script %s", fileName ? fileName : "");
    } else {
        std::snprintf(text, sizeof text, "Error reading resource.001");
    }
    plat::MessageBox(nullptr, text, "DEBUG", plat::MB_ICONWARNING | plat::MB_OK);
    return model;
}

void GetCameraAxesInModel(GfxCamera camera, GfxModel model, GfxVector* up, GfxVector* right,
                          GfxVector* lookAt) {
    GfxGetCameraUp(camera, up);
    GfxGetCameraRight(camera, right);
    GfxGetCameraLookAt(camera, lookAt);
    // Without a parent the model sits in world space and the camera's axes need no change.
    if (GfxGetModelParent(model)) {
        GfxGetModelWorldMatrix(GfxGetModelParent(model), scratchMatrixA);
        // Inverting the parent's world matrix maps world vectors into the parent's frame, where
        // the model is placed.
        GfxInvertMatrix(scratchMatrixA, scratchMatrixB);
    } else {
        GfxSetMatrixIdentity(scratchMatrixB);
    }
    // Null outputs are skipped; each vector is normalised again because the inverse may change its
    // length.
    for (GfxVector* v : {up, right, lookAt}) {
        if (!v) continue;
        GfxTransformVector(v, v, scratchMatrixB);
        GfxNormaliseVector(v, v);
    }
}
