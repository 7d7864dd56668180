/*
 * Loads BMP images found along the search path as textures or plain rasters, and builds rasters
 * from platform bitmaps. Every new texture's id goes into a shared list, which the name lookup
 * walks in order and prunes of destroyed ids as it goes. A texture is erased once it is neither
 * owned by the caller nor in use by any material: GfxDestroyTexture clears ownership and
 * GfxReleaseTexture drops a use, and whichever happens last erases it. Masks clear the alpha byte
 * of texels, which the triangle filler then skips.
 */
#include "gfx3d/gfx_texture.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "gfx3d/gfx_bmp.h"
#include "gfx3d/gfx_library.h"
#include "gfx3d/gfx_objects.h"

namespace {

GfxTextureObj* Find(GfxTexture t) {
    return GfxLookup<GfxTextureObj>(t);
}

// Strips the folder (either slash), then a ".bmp" ending in any case, then lowercases the rest:
// "Tex\\Wall.BMP" gives "wall". A name of four characters or fewer keeps its ending, so ".bmp"
// stays ".bmp".
std::string BaseName(const std::string& fileName) {
    std::string n = fileName;
    std::replace(n.begin(), n.end(), '\\', '/');
    const size_t slash = n.rfind('/');
    if (slash != std::string::npos) n = n.substr(slash + 1);
    if (n.size() > 4) {
        std::string ext = n.substr(n.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".bmp") n.resize(n.size() - 4);
    }
    for (char& c : n)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// An image taller than wide, with its height a multiple of its width, becomes square frames. For
// example 64 x 256 gives 4 frames of height 64, while 64 x 100 gives 1 frame of height 100.
GfxTextureObj* NewTexture(int32_t width, int32_t height, std::vector<uint32_t>&& texels) {
    GfxTextureObj* t = GfxNew<GfxTextureObj>();
    if (!t) return nullptr;
    GfxState().textureIds.push_back(t->id);
    t->width = width;
    t->frameCount = height > width && height % width == 0 ? height / width : 1;
    t->frameHeight = height / t->frameCount;
    t->texels = std::move(texels);
    return t;
}

bool ReadImage(const std::string& fileName, GfxBmpImage* image) {
    const std::string path = GfxFindFile(fileName);
    if (path.empty()) {
        GfxSetError(GFX_ERROR_NOT_FOUND);
        return false;
    }
    int32_t error = GFX_ERROR_NONE;
    if (!GfxReadBmpFile(path, image, &error)) {
        GfxSetError(error);
        return false;
    }
    return true;
}

// A mask pixel whose RGB is zero clears the alpha byte of the texel at the same index, and the
// span filler skips texels with zero alpha. Callers check beforehand that the mask has the
// texture's width and texel count, because indexing runs over every texel.
void ApplyMask(GfxTextureObj* t, const std::vector<uint32_t>& mask) {
    for (size_t i = 0; i < t->texels.size(); ++i)
        if ((mask[i] & 0x00FFFFFFu) == 0) t->texels[i] &= 0x00FFFFFFu;
    t->masked = true;
}

}  // namespace

void GfxUseTexture(GfxTextureObj* t) {
    ++t->useCount;
}

void GfxReleaseTexture(GfxTextureObj* t) {
    // Use counts at or below zero count as unused. An owned texture survives its last release
    // until GfxDestroyTexture.
    if (--t->useCount <= 0 && !t->owned) GfxErase(t);
}

GfxTextureObj* GfxFindNamedTexture(const std::string& name) {
    const std::string want = BaseName(name);
    if (want.empty()) return nullptr;
    // Ids grow, so the first alive match is the oldest texture of that name. Ids of textures
    // destroyed since are dropped on the way.
    auto& ids = GfxState().textureIds;
    GfxTextureObj* found = nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto* t = static_cast<GfxTextureObj*>(GfxFindObject(ids[i], GfxKind::TEXTURE));
        if (!t) continue;
        // Copies each live id down over the dead ones in place, so the list keeps its order and,
        // after the resize, holds only live textures.
        ids[kept++] = ids[i];
        if (!found && t->name == want) found = t;
    }
    ids.resize(kept);
    return found;
}

GfxTextureObj* GfxLoadTextureFile(const std::string& fileName, bool withMask) {
    if (!GfxState().open) return nullptr;
    GfxBmpImage image;
    if (!ReadImage(fileName, &image)) return nullptr;
    GfxTextureObj* t = NewTexture(image.width, image.height, std::move(image.pixels));
    if (!t) return nullptr;
    t->name = BaseName(fileName);
    if (withMask) {
        GfxBmpImage mask;
        // The error is restored after the mask attempt, so a missing or mismatched "<name>m.bmp"
        // leaves the last error as it was before the attempt.
        const int32_t saved = GfxGetLastError();
        // A mask of the wrong size is ignored silently rather than failing the load.
        if (ReadImage(t->name + "m.bmp", &mask) && mask.width == t->width &&
            static_cast<size_t>(mask.width) * mask.height == t->texels.size())
            ApplyMask(t, mask.pixels);
        GfxSetError(saved);  // a texture without a mask is no failure
    }
    return t;
}

GfxTexture GfxReadTexture(const char* fileName) {
    if (!fileName) return {};
    GfxTextureObj* t = GfxLoadTextureFile(fileName, false);
    // Textures read by file name are not looked up by name first, so reading the same file twice
    // gives two textures.
    if (t) t->owned = true;
    return GfxHandleOf(t);
}

GfxRaster GfxReadRaster(const char* fileName) {
    if (!fileName || !GfxState().open) return {};
    GfxBmpImage image;
    if (!ReadImage(fileName, &image)) return {};
    GfxRasterObj* r = GfxNew<GfxRasterObj>();
    r->width = image.width;
    r->height = image.height;
    r->pixels = std::move(image.pixels);
    return GfxHandleOf(r);
}

GfxTexture GfxSetTextureMask(GfxTexture texture, GfxRaster mask) {
    GfxTextureObj* t = Find(texture);
    GfxRasterObj* r = GfxLookup<GfxRasterObj>(mask);
    if (!t || !r || r->width != t->width || r->pixels.size() != t->texels.size()) return {};
    ApplyMask(t, r->pixels);
    return texture;
}

int32_t GfxDestroyTexture(GfxTexture texture) {
    GfxTextureObj* t = Find(texture);
    if (!t) return 0;
    // When materials still use the texture, it stays alive, and the last GfxReleaseTexture erases
    // it.
    t->owned = false;
    if (t->useCount <= 0) GfxErase(t);
    return 1;
}

int32_t GfxDestroyRaster(GfxRaster raster) {
    GfxRasterObj* r = GfxLookup<GfxRasterObj>(raster);
    if (!r) return 0;
    GfxErase(r);
    return 1;
}

GfxTexture GfxCreateTextureFromRaster(GfxRaster raster) {
    GfxRasterObj* r = GfxLookup<GfxRasterObj>(raster);
    if (!r) return {};
    std::vector<uint32_t> texels;
    try {
        // The copy is taken separately so that running out of memory is reported before any
        // texture object is created.
        texels = r->pixels;
    } catch (const std::bad_alloc&) {
        GfxSetError(GFX_ERROR_NO_MEMORY);
        return {};
    }
    GfxTextureObj* t = NewTexture(r->width, r->height, std::move(texels));
    t->owned = true;
    return GfxHandleOf(t);
}

GfxTexture GfxSetTextureFrame(GfxTexture texture, int32_t frame) {
    GfxTextureObj* t = Find(texture);
    if (!t || frame < 0 || frame >= t->frameCount) return {};
    t->frame = frame;
    return texture;
}

GfxTexture GfxNextTextureFrame(GfxTexture texture) {
    GfxTextureObj* t = Find(texture);
    if (!t) return {};
    // Wraps around: with 4 frames, frame 3 is followed by frame 0.
    t->frame = (t->frame + 1) % t->frameCount;
    return texture;
}

int32_t GfxGetTextureFrame(GfxTexture texture) {
    GfxTextureObj* t = Find(texture);
    return t ? t->frame : 0;
}

int32_t GfxGetTextureFrameCount(GfxTexture texture) {
    GfxTextureObj* t = Find(texture);
    return t ? t->frameCount : 0;
}

GfxTexture GfxFindTexture(const char* name) {
    if (!name || !GfxState().open) return {};
    return GfxHandleOf(GfxFindNamedTexture(name));
}

GfxTexture GfxLoadNamedTexture(const char* name) {
    if (!name || !GfxState().open) return {};
    if (GfxTextureObj* t = GfxFindNamedTexture(name)) return GfxHandleOf(t);
    // Only this path loads the mask file, and the name is normalised first, so "Wall" reads
    // "wall.bmp" and its mask "wallm.bmp".
    GfxTextureObj* t = GfxLoadTextureFile(BaseName(name) + ".bmp", true);
    if (t) t->owned = true;
    return GfxHandleOf(t);
}

GfxRaster GfxCreateRasterFromBitmap(int32_t mode, const GfxBitmapSource* b) {
    if (!GfxState().open || !b || (mode != 8 && mode != 18) || !b->pixels) return {};
    if (b->width <= 0 || b->height <= 0 || b->width > GFX_BMP_MAX_SIDE || b->height > GFX_BMP_MAX_SIDE)
        return {};
    const int32_t bytes = b->depth / 8;
    // The pitch must cover a whole row. For example, 10 pixels at depth 24 need a pitch of at
    // least 30 bytes.
    if ((b->depth != 8 && b->depth != 16 && b->depth != 24 && b->depth != 32) || b->pitch < b->width * bytes)
        return {};
    if (b->depth == 8 && !b->palette) return {};
    GfxRasterObj* r = GfxNew<GfxRasterObj>();
    r->width = b->width;
    r->height = b->height;
    try {
        r->pixels.resize(static_cast<size_t>(b->width) * b->height);
    } catch (const std::bad_alloc&) {
        GfxErase(r);
        GfxSetError(GFX_ERROR_NO_MEMORY);
        return {};
    }
    for (int32_t y = 0; y < b->height; ++y) {
        const uint8_t* row = b->pixels + static_cast<size_t>(y) * b->pitch;
        for (int32_t x = 0; x < b->width; ++x) {
            uint32_t rgb = 0;
            if (b->depth == 8) {
                const GfxPaletteEntry& e = b->palette[row[x]];
                rgb = (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
            } else if (b->depth == 16) {
                // The two bytes are read little-endian. Each field is widened by repeating its top
                // bits, so 5-bit 31 gives 255 and 5-bit 16 gives 132.
                const uint32_t v = row[x * 2] | (row[x * 2 + 1] << 8);
                const uint32_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
                rgb = (((r5 << 3) | (r5 >> 2)) << 16) | (((g6 << 2) | (g6 >> 4)) << 8) |
                      ((b5 << 3) | (b5 >> 2));
            } else {
                const uint8_t* p = row + x * bytes;
                // Bytes are read in blue, green, red order, and for depth 32 the fourth byte is
                // ignored.
                rgb = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            }
            // Every pixel is made fully opaque. Transparency can only come later, from a mask.
            r->pixels[static_cast<size_t>(y) * b->width + x] = 0xFF000000u | rgb;
        }
    }
    return GfxHandleOf(r);
}

int32_t GfxGetRasterSize(GfxRaster raster, int32_t* width, int32_t* height) {
    GfxRasterObj* r = GfxLookup<GfxRasterObj>(raster);
    if (!r) return 0;
    if (width) *width = r->width;
    if (height) *height = r->height;
    return 1;
}
