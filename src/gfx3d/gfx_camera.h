// Cameras: where they look, what they render into and how their image is shown.
//
// A camera's frame: its local +z is the viewing direction, +y up, +x the screen's left (so
// the frame is right-handed like the world). A new or reset camera sits at the origin
// looking along world -z with +y up. The camera matrix maps camera space to world space:
// rows left, up, viewing direction, position.
#pragma once

#include "gfx3d/gfx_types.h"

GfxCamera GfxCreateCamera(int32_t width, int32_t height, int32_t flags);
int32_t GfxDestroyCamera(GfxCamera camera);
GfxCamera GfxResetCamera(GfxCamera camera);

GfxCamera GfxSetCameraPosition(GfxCamera camera, const GfxVector* position);
GfxCamera GfxSetCameraPosition(GfxCamera camera, GfxFixed x, GfxFixed y, GfxFixed z);
// Looks along the direction (any length) keeping the up vector as near as it can.
GfxCamera GfxSetCameraLookAt(GfxCamera camera, const GfxVector* direction);
GfxCamera GfxSetCameraLookAt(GfxCamera camera, GfxFixed x, GfxFixed y, GfxFixed z);
// Tilts the camera about its viewing direction so that its up vector is as near (x, y, z)
// as the viewing direction allows.
GfxCamera GfxSetCameraUp(GfxCamera camera, const GfxVector* up);
GfxCamera GfxSetCameraUp(GfxCamera camera, GfxFixed x, GfxFixed y, GfxFixed z);
GfxCamera GfxPointCameraAt(GfxCamera camera, const GfxVector* point);
GfxCamera GfxGetCameraPosition(GfxCamera camera, GfxVector* out);
GfxCamera GfxGetCameraLookAt(GfxCamera camera, GfxVector* out);  // unit length
GfxCamera GfxGetCameraUp(GfxCamera camera, GfxVector* out);
GfxCamera GfxGetCameraRight(GfxCamera camera, GfxVector* out);  // the screen's right
GfxCamera GfxGetCameraMatrix(GfxCamera camera, GfxMatrix out);
// Combines the matrix with the camera matrix by the combine code (1 sets it).
GfxCamera GfxTransformCamera(GfxCamera camera, GfxMatrix m, int32_t combine);

// Moves along the world axes, or along the camera's own (x left, y up, z forward).
GfxCamera GfxMoveCamera(GfxCamera camera, GfxFixed dx, GfxFixed dy, GfxFixed dz);
GfxCamera GfxMoveCameraLocal(GfxCamera camera, GfxFixed dx, GfxFixed dy, GfxFixed dz);
// Turns about the camera's position, in degrees by the right-hand rule: pan about its up
// axis (positive turns left), tilt about its left axis (positive looks down), roll about
// its viewing direction. GfxTurnCamera turns the orientation by the matrix's rotation.
GfxCamera GfxPanCamera(GfxCamera camera, GfxFixed degrees);
GfxCamera GfxTiltCamera(GfxCamera camera, GfxFixed degrees);
GfxCamera GfxRollCamera(GfxCamera camera, GfxFixed degrees);
GfxCamera GfxTurnCamera(GfxCamera camera, GfxMatrix rotation);

// The view window: the half width and half height of the view at unit distance (the
// tangents of the half angles of view).
GfxCamera GfxSetCameraViewWindow(GfxCamera camera, GfxFixed width, GfxFixed height);
GfxCamera GfxGetCameraViewWindow(GfxCamera camera, GfxFixed* width, GfxFixed* height);
// The rectangle of the image rendered into, and the rectangle of the image shown.
GfxCamera GfxSetCameraViewport(GfxCamera camera, int32_t x, int32_t y, int32_t width, int32_t height);
GfxCamera GfxGetCameraViewport(GfxCamera camera, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
GfxCamera GfxSetCameraOutputRect(GfxCamera camera, int32_t x, int32_t y, int32_t width, int32_t height);
GfxCamera GfxSetCameraBackground(GfxCamera camera, GfxFixed red, GfxFixed green, GfxFixed blue);
GfxCamera GfxSetCameraBackdrop(GfxCamera camera, GfxRaster raster);
GfxRaster GfxGetCameraBackdrop(GfxCamera camera);
GfxCamera GfxSetCameraBackdropOffset(GfxCamera camera, int32_t x, int32_t y);

// One update: begin (the depth is reset, the colour kept), optionally clear (background,
// then the backdrop at its offset), render, end.
GfxCamera GfxBeginCameraUpdate(GfxCamera camera, void* window);
GfxCamera GfxEndCameraUpdate(GfxCamera camera);
GfxCamera GfxClearCamera(GfxCamera camera);
GfxCamera GfxDamageCamera(GfxCamera camera);
GfxCamera GfxDamageCameraRect(GfxCamera camera, int32_t x, int32_t y, int32_t width, int32_t height);
// Shows the output rectangle stretched to the window size given by GfxControlDevice (its
// own size when none was given) through the platform's show hook.
int32_t GfxShowCamera(GfxCamera camera, void* deviceContext);
void* GfxGetCameraDeviceContext(GfxCamera camera);
// The camera's image, for the platform; null for no camera.
const GfxImage* GfxGetCameraImage(GfxCamera camera);
// Stretches the output rectangle to the whole target image (nearest pixel); the target has
// the camera's depth. 1 on success.
int32_t GfxStretchCameraOutput(GfxCamera camera, GfxImage* target);
