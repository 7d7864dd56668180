#include "shell/gfx/image_display.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"

namespace {

// GDI draws on surfaces it can address, so each camera image has a surface of the same size
// and depth that mirrors it: filled from the image when GDI is given it, and copied back into
// the image before the image is shown. Kept per image and reused, so a frame allocates nothing.
struct ImageSurface {
    plat::Surface surface;
    plat::HDC dc = nullptr;
    bool drawnOn = false;  // GDI had the surface since the image was last shown
    GfxCamera camera;      // whose image GDI was given
};

std::unordered_map<const GfxImage*, std::unique_ptr<ImageSurface>> surfaces;

ImageSurface* SurfaceFor(const GfxImage* image) {
    if (!image || !image->pixels || image->width <= 0 || image->height <= 0 ||
        (image->depth != 8 && image->depth != 16))
        return nullptr;
    auto& entry = surfaces[image];
    if (!entry) entry = std::make_unique<ImageSurface>();
    ImageSurface& s = *entry;
    if (s.surface.width != image->width || s.surface.height != image->height ||
        s.surface.bitsPerPixel != image->depth) {
        if (s.dc) plat::DeleteDC(s.dc);
        s.dc = nullptr;
        plat::InitSurface(s.surface, image->width, image->height, image->depth);
    }
    if (!s.dc) s.dc = plat::CreateSurfaceDC(&s.surface);
    if (image->depth == 8 && image->palette) {
        for (int i = 0; i < 256; ++i) {
            const GfxPaletteEntry& e = image->palette[i];
            s.surface.palette[static_cast<size_t>(i)] = {e.red, e.green, e.blue, 0};
        }
    }
    return s.dc ? &s : nullptr;
}

void CopyRows(uint8_t* to, int32_t toPitch, const uint8_t* from, int32_t fromPitch, int32_t rowBytes,
              int32_t rows) {
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(to + static_cast<ptrdiff_t>(y) * toPitch, from + static_cast<ptrdiff_t>(y) * fromPitch,
                    static_cast<size_t>(rowBytes));
}

void ImageToSurface(const GfxImage& image, ImageSurface& s) {
    CopyRows(s.surface.pixels.data(), s.surface.pitch, image.pixels, image.pitch,
             image.width * image.depth / 8, image.height);
}

void SurfaceToImage(const ImageSurface& s, const GfxImage& image) {
    CopyRows(image.pixels, image.pitch, s.surface.pixels.data(), s.surface.pitch,
             image.width * image.depth / 8, image.height);
}

int32_t ShowImage(void* deviceContext, const GfxImage* image, int32_t x, int32_t y, int32_t width,
                  int32_t height, int32_t windowWidth, int32_t windowHeight) {
    auto* dc = static_cast<plat::HDC>(deviceContext);
    ImageSurface* s = SurfaceFor(image);
    if (!dc || !s || width <= 0 || height <= 0) return 0;
    // What GDI drew belongs to the image; otherwise the image is the newer of the two.
    // (A camera destroyed while drawn on may have left its entry to a new image at its address.)
    if (s->drawnOn && GfxGetCameraImage(s->camera) == image) {
        SurfaceToImage(*s, *image);
        s->drawnOn = false;
    } else {
        ImageToSurface(*image, *s);
    }
    if (windowWidth <= 0 || windowHeight <= 0) {
        windowWidth = width;
        windowHeight = height;
    }
    return plat::StretchBlt(dc, 0, 0, windowWidth, windowHeight, s->dc, x, y, width, height, plat::SRCCOPY)
               ? 1
               : 0;
}

void* ImageDeviceContext(GfxCamera camera, const GfxImage* image) {
    ImageSurface* s = SurfaceFor(image);
    if (!s) return nullptr;
    if (!s->drawnOn || !(s->camera == camera)) ImageToSurface(*image, *s);
    s->drawnOn = true;
    s->camera = camera;
    return s->dc;
}

}  // namespace

void InstallImageDisplay() {
    GfxDeviceHooks hooks;
    hooks.show = ShowImage;
    hooks.deviceContext = ImageDeviceContext;
    GfxSetDeviceHooks(&hooks);
}

void ForgetImage(const GfxImage* image) {
    const auto it = surfaces.find(image);
    if (it == surfaces.end()) return;
    if (it->second->dc) plat::DeleteDC(it->second->dc);
    surfaces.erase(it);
}

void ReleaseImageDisplay() {
    for (auto& [image, s] : surfaces)
        if (s->dc) plat::DeleteDC(s->dc);
    surfaces.clear();
}
