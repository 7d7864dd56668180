// The library's value types and object handles.
//
// Every library object is named by a handle: a 4-byte record holding a 32-bit id. Ids are
// handed out from one counter that never restarts while the program runs, so a handle to a
// destroyed object, or to an object of a library that has since been closed, simply finds
// nothing: every call then does nothing and gives null or 0. The game keeps handles inside
// its 4-byte record fields as they stand.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_fixed.h"

template <typename Kind>
struct GfxHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(GfxHandle a, GfxHandle b) = default;
};

using GfxMatrix = GfxHandle<struct GfxMatrixKind>;
using GfxScene = GfxHandle<struct GfxSceneKind>;
using GfxLight = GfxHandle<struct GfxLightKind>;
using GfxModel = GfxHandle<struct GfxModelKind>;
using GfxPolygon = GfxHandle<struct GfxPolygonKind>;
using GfxMaterial = GfxHandle<struct GfxMaterialKind>;
using GfxTexture = GfxHandle<struct GfxTextureKind>;
using GfxRaster = GfxHandle<struct GfxRasterKind>;
using GfxCamera = GfxHandle<struct GfxCameraKind>;

static_assert(sizeof(GfxModel) == 4, "handles fill the game's 4-byte record fields");

struct GfxVector {
    GfxFixed x = 0;
    GfxFixed y = 0;
    GfxFixed z = 0;
};

// Combine codes of the transform calls (row vectors: point' = point x M).
constexpr int32_t GFX_REPLACE = 1;
constexpr int32_t GFX_BEFORE = 2;  // new x present
constexpr int32_t GFX_AFTER = 3;   // present x new

// Model display states.
constexpr int32_t GFX_HIDDEN = 1;
constexpr int32_t GFX_SHOWN = 2;

// Error codes given by GfxGetLastError.
constexpr int32_t GFX_ERROR_NONE = 0;
constexpr int32_t GFX_ERROR_NOT_FOUND = 1;   // no such file along the search path
constexpr int32_t GFX_ERROR_BAD_FORMAT = 2;  // the file does not follow its format
constexpr int32_t GFX_ERROR_NO_MEMORY = 3;   // out of memory
constexpr int32_t GFX_ERROR_BAD_ARGUMENT = 4;

struct GfxPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

// A camera's image: plain pixels that the platform can draw on and show. Depth 8 holds
// palette indices (the device palette, 256 entries), depth 16 holds RGB565.
struct GfxImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;  // bytes from one row to the next
    int32_t depth = 0;  // bits per pixel: 8 or 16
    uint8_t* pixels = nullptr;
    const GfxPaletteEntry* palette = nullptr;  // depth 8 only
};

// What a pick found. kind is 1 when a model was hit, else 0.
struct GfxPickResult {
    int32_t kind = 0;
    GfxModel model;
    GfxPolygon polygon;
    GfxVector point;  // world point of the hit; on a miss the ray's point at GFX_PICK_FAR
};

constexpr int32_t GFX_PICK_MODEL = 1;
constexpr GfxFixed GFX_PICK_FAR = 100 * GFX_ONE;

// The for-each callbacks return the item they were given.
using GfxModelCallback = GfxModel (*)(GfxModel);
using GfxModelIntCallback = GfxModel (*)(GfxModel, int32_t);
using GfxModelFixedCallback = GfxModel (*)(GfxModel, GfxFixed);
using GfxModelPointerCallback = GfxModel (*)(GfxModel, void*);
using GfxPolygonCallback = GfxPolygon (*)(GfxPolygon);
using GfxPolygonIntCallback = GfxPolygon (*)(GfxPolygon, int32_t);
using GfxPolygonPointerCallback = GfxPolygon (*)(GfxPolygon, void*);
using GfxLightFixedCallback = GfxLight (*)(GfxLight, GfxFixed);
