// Opening and closing the library, the display device, the file search path, random
// numbers and the last error.
#pragma once

#include <memory>

#include "gfx3d/gfx_types.h"

// Opens the library on the named display device ("MSWindows"); 1 on success, 0 when it is
// already open or the device is unknown. Closing destroys every object still alive.
int32_t GfxOpenLibrary(const char* device, void* parameter);
void GfxCloseLibrary();
// Frees what the library keeps for speed; everything stays usable.
void GfxCleanUpLibrary();

// A library of its own for a while, to learn whether files read, whatever state the program's
// library is in: while the object lives every call works on a fresh, open library with no search
// path; its end drops everything made in it and gives the program's library back as it was, its
// objects, search path and last error untouched. A making that throws (memory) leaves the
// program's library in place. No handle made in it may be kept.
class GfxScratchLibrary {
  public:
    GfxScratchLibrary();
    ~GfxScratchLibrary();
    GfxScratchLibrary(const GfxScratchLibrary&) = delete;
    GfxScratchLibrary& operator=(const GfxScratchLibrary&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// Device information: code 3 (2 bytes) nonzero when the device draws through a palette;
// 6 and 7 (4 bytes each) the first and last palette entry the program may set. Gives 1
// when the code is known and the buffer large enough, else 0.
constexpr int32_t GFX_INFO_PALETTE = 3;
constexpr int32_t GFX_INFO_FIRST_ENTRY = 6;
constexpr int32_t GFX_INFO_LAST_ENTRY = 7;
int32_t GfxGetDeviceInfo(int32_t code, void* buffer, int32_t size);

// Device control 1000: the size of the window that shows a camera's image, as the block
// below (12 bytes). GfxShowCamera stretches the output rectangle to it.
constexpr int32_t GFX_CONTROL_WINDOW_SIZE = 1000;
struct GfxWindowSizeBlock {
    int32_t width;
    int32_t height;
    GfxCamera camera;
};
static_assert(sizeof(GfxWindowSizeBlock) == 12);
int32_t GfxControlDevice(int32_t code, int32_t argument, void* buffer, int32_t size);

// The device palette (8-bit devices); entries first .. first + count - 1.
int32_t GfxSetPaletteEntries(int32_t first, int32_t count, const GfxPaletteEntry* entries, int32_t flags);

// The bits per pixel of the display the library draws for (8 or 16; 16 unless set). The
// platform sets it before opening; the library draws at the depth in force when it opened.
void GfxSetDisplayDepth(int32_t bits);

// How images reach the screen, given by the platform: show draws the image's rectangle
// stretched to (width, height) on a device context; deviceContext gives a device context
// drawing into a camera's image. Without hooks, show does nothing and gives 1.
struct GfxDeviceHooks {
    int32_t (*show)(void* deviceContext, const GfxImage* image, int32_t x, int32_t y, int32_t width,
                    int32_t height, int32_t windowWidth, int32_t windowHeight) = nullptr;
    void* (*deviceContext)(GfxCamera camera, const GfxImage* image) = nullptr;
};
void GfxSetDeviceHooks(const GfxDeviceHooks* hooks);

// The folders searched for model, texture and image files: mode 1 replaces the path, 2 adds
// a folder at its end. 1 on success.
constexpr int32_t GFX_PATH_REPLACE = 1;
constexpr int32_t GFX_PATH_ADD = 2;
int32_t GfxSetSearchPath(const char* path, int32_t mode);

// A non-negative 31-bit random number; the sequence starts again at every open.
int32_t GfxRandom();
int32_t GfxGetLastError();
// Called from a for-each callback: the walk ends after that callback.
void GfxStopIteration();
