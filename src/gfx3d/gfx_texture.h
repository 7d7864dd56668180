// Textures (with frames and masks) and rasters (plain images).
#pragma once

#include "gfx3d/gfx_types.h"

// Reads a ".bmp" image along the search path as a texture; a texture whose height is a
// multiple of its width holds that many square frames stacked from the top. The caller owns
// it until GfxDestroyTexture; it lives on while a material shows it.
GfxTexture GfxReadTexture(const char* fileName);
GfxRaster GfxReadRaster(const char* fileName);
// Black pixels of the mask make the texels at the same place transparent.
GfxTexture GfxSetTextureMask(GfxTexture texture, GfxRaster mask);
int32_t GfxDestroyTexture(GfxTexture texture);
int32_t GfxDestroyRaster(GfxRaster raster);
GfxTexture GfxCreateTextureFromRaster(GfxRaster raster);

// Frames count from 0; the next frame after the last is 0.
GfxTexture GfxSetTextureFrame(GfxTexture texture, int32_t frame);
GfxTexture GfxNextTextureFrame(GfxTexture texture);
int32_t GfxGetTextureFrame(GfxTexture texture);
int32_t GfxGetTextureFrameCount(GfxTexture texture);

// A texture registered under its name (the file name without folder and ".bmp", without
// regard to case) by a model read or an earlier load.
GfxTexture GfxFindTexture(const char* name);
// As GfxFindTexture; when none is registered, reads "<name>.bmp" (and its mask
// "<name>m.bmp" when there is one) and registers it.
GfxTexture GfxLoadNamedTexture(const char* name);

// A bitmap given by the platform: depth 8 (with a 256-entry palette), 16 (RGB565), 24 (BGR)
// or 32 (BGRX), rows from the top. Mode 8 (palette device) and 18 (true colour) are both
// accepted; the raster keeps full colour either way.
struct GfxBitmapSource {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t depth = 0;
    const uint8_t* pixels = nullptr;
    const GfxPaletteEntry* palette = nullptr;
};
GfxRaster GfxCreateRasterFromBitmap(int32_t mode, const GfxBitmapSource* bitmap);
int32_t GfxGetRasterSize(GfxRaster raster, int32_t* width, int32_t* height);
