// The library's objects and its one program-wide state. Inside the library only.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gfx3d/gfx_matrix_data.h"
#include "gfx3d/gfx_types.h"

enum class GfxKind : uint8_t { MATRIX, SCENE, LIGHT, MODEL, POLYGON, MATERIAL, TEXTURE, RASTER, CAMERA };

struct GfxObject {
    GfxKind kind;
    uint32_t id = 0;
    explicit GfxObject(GfxKind k) : kind(k) {}
    virtual ~GfxObject() = default;
};

struct GfxMatrixObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::MATRIX;
    using Handle = GfxMatrix;
    GfxMatrixObj() : GfxObject(KIND) {}
    GfxMatrixData m = GfxIdentityData();
};

// 0xAARRGGBB texels; alpha 0 is a transparent (masked) texel, 255 an opaque one.
struct GfxRasterObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::RASTER;
    using Handle = GfxRaster;
    GfxRasterObj() : GfxObject(KIND) {}
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    // The pixels in an image's format, made when first needed: RGB565 for depth 16, palette
    // indices for depth 8 as of palette version shownPalette.
    std::vector<uint16_t> shown16;
    std::vector<uint8_t> shown8;
    uint64_t shownPalette = 0;
};

// Frames are square and stacked vertically; all frames share one current frame.
struct GfxTextureObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::TEXTURE;
    using Handle = GfxTexture;
    GfxTextureObj() : GfxObject(KIND) {}
    std::string name;  // lower case, no extension; empty when unnamed
    int32_t width = 0;
    int32_t frameHeight = 0;
    int32_t frameCount = 1;
    int32_t frame = 0;
    bool masked = false;
    std::vector<uint32_t> texels;
    bool owned = false;    // made by GfxReadTexture and not yet destroyed by its caller
    int32_t useCount = 0;  // materials that show it
};

struct GfxModelObj;

struct GfxMaterialObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::MATERIAL;
    using Handle = GfxMaterial;
    GfxMaterialObj() : GfxObject(KIND) {}
    GfxFixed red = GFX_ONE, green = GFX_ONE, blue = GFX_ONE;
    GfxFixed ambient = GFX_ONE / 4;
    GfxFixed diffuse = GFX_ONE * 3 / 4;
    GfxFixed specular = 0;
    GfxFixed opacity = GFX_ONE;
    int32_t lightingMode = 2;  // 1 unlit, 2 flat, 3 smooth
    int32_t textureMode = 1;   // 1 texture lit, 2 texture at full brightness
    bool oneSided = false;     // drawn only from the side its polygons' normals point to
    GfxTextureObj* texture = nullptr;
};

struct GfxPolygonObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::POLYGON;
    using Handle = GfxPolygon;
    GfxPolygonObj() : GfxObject(KIND) {}
    GfxModelObj* owner = nullptr;
    GfxMaterialObj* material = nullptr;
    int32_t firstCorner = 0;  // into the owner's corner arrays
    int32_t cornerCount = 0;
    int32_t mode = 4;  // 4 filled, 2 outline, 1 not drawn
    GfxVec3 normal;    // in model space
};

struct GfxSceneObj;

struct GfxModelObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::MODEL;
    using Handle = GfxModel;
    GfxModelObj() : GfxObject(KIND) {}
    int32_t tag = 0;
    int32_t state = GFX_SHOWN;
    bool facing = false;  // turned to face the camera whatever its rotation
    GfxMatrixData modelling = GfxIdentityData();
    GfxMatrixData joint = GfxIdentityData();
    GfxModelObj* parent = nullptr;
    std::vector<GfxModelObj*> children;
    GfxSceneObj* scene = nullptr;
    std::vector<GfxVector> vertices;
    std::vector<GfxVec3> vertexNormals;
    std::vector<int32_t> cornerVertex;  // 0-based vertex index of each polygon corner
    std::vector<float> cornerU, cornerV;
    std::vector<GfxPolygonObj*> polygons;
    std::vector<GfxMaterialObj*> materials;
};

struct GfxLightObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::LIGHT;
    using Handle = GfxLight;
    GfxLightObj() : GfxObject(KIND) {}
    int32_t type = 1;
    GfxVector direction;
    GfxFixed brightness = GFX_ONE;
    GfxSceneObj* scene = nullptr;
};

struct GfxSceneObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::SCENE;
    using Handle = GfxScene;
    GfxSceneObj() : GfxObject(KIND) {}
    std::vector<GfxModelObj*> models;  // the members, in the order added
    std::vector<GfxLightObj*> lights;
};

struct GfxRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct GfxCameraObj : GfxObject {
    static constexpr GfxKind KIND = GfxKind::CAMERA;
    using Handle = GfxCamera;
    GfxCameraObj() : GfxObject(KIND) {}
    // Orientation rows in world terms: the camera's left, up and viewing direction.
    GfxVec3 left{-1, 0, 0}, up{0, 1, 0}, forward{0, 0, -1};
    GfxVector position;
    GfxFixed viewWidth = GFX_ONE, viewHeight = GFX_ONE;  // half extents at unit distance
    GfxRect viewport, outputRect;
    int32_t deviceWidth = 0, deviceHeight = 0;  // the window that shows the image
    GfxFixed background[3] = {0, 0, 0};
    GfxRaster backdrop;
    int32_t backdropX = 0, backdropY = 0;
    GfxImage image;
    std::vector<uint8_t> pixels;
    std::vector<float> depth;  // 1 / distance; 0 is empty
    // The depth buffer in tiles of the viewport (see gfx_occlusion.h): the farthest depth in
    // each, and whether pixels may have changed since it was found.
    GfxRect tileViewport;
    int32_t tileColumns = 0, tileRows = 0;
    std::vector<float> tileFarthest;
    std::vector<uint8_t> tileStale;
    void* window = nullptr;
    bool damaged = true;
};

constexpr size_t GFX_COLOUR_TABLE_SIZE = 65536;  // one entry per RGB565 value

struct GfxLibraryState {
    bool open = false;
    std::unordered_map<uint32_t, std::unique_ptr<GfxObject>> objects;
    std::vector<GfxMatrix> stack;
    std::vector<std::string> searchPath;
    std::vector<uint32_t> textureIds;  // every texture made, for lookups by name
    int32_t lastError = GFX_ERROR_NONE;
    uint64_t random = 0;
    int32_t displayDepth = 16;  // as the platform reports it
    int32_t deviceDepth = 16;   // taken from the display when the library opens
    std::array<GfxPaletteEntry, 256> palette{};
    uint64_t paletteVersion = 1;  // counts the changes of the palette
    uint64_t nearestPalette = 0;  // the version nearestColour was made for
    // RGB565 -> palette index.
    std::vector<uint8_t> nearestColour;
    // RGB565 -> the two palette colours that the rasteriser mixes for it (gfx_colour.h).
    std::vector<uint32_t> mixColour;
    bool stopIteration = false;
    int32_t walkDepth = 0;
    // One per nesting level, reused; a deque, so that a walk started inside another one
    // leaves the outer walk's list where it is.
    std::deque<std::vector<uint32_t>> walkLists;
    GfxCamera currentCamera;  // between GfxBeginCameraUpdate and GfxEndCameraUpdate
    GfxScene currentScene;    // the lights GfxRenderModel uses
    GfxModelObj* buildModel = nullptr;
    bool building = false;
    GfxFixed buildColour[3] = {GFX_ONE, GFX_ONE, GFX_ONE};
    GfxFixed buildSurface[3] = {GFX_ONE / 4, GFX_ONE * 3 / 4, 0};
};

GfxLibraryState& GfxState();
struct GfxDeviceHooks;
const GfxDeviceHooks& GfxHooks();
uint32_t GfxNextId();

// Registers an object under a fresh id (the library must be open).
template <typename T>
T* GfxRegister(std::unique_ptr<T> obj) {
    static_assert(std::is_base_of_v<GfxObject, T>);
    obj->id = GfxNextId();
    T* raw = obj.get();
    GfxState().objects.emplace(raw->id, std::move(obj));
    return raw;
}

template <typename T>
T* GfxNew() {
    if (!GfxState().open) return nullptr;
    return GfxRegister(std::make_unique<T>());
}

GfxObject* GfxFindObject(uint32_t id, GfxKind kind);

// The object behind a handle, or null when the library is closed or the handle is stale.
template <typename T>
T* GfxLookup(typename T::Handle h) {
    return static_cast<T*>(GfxFindObject(h.id, T::KIND));
}

template <typename T>
typename T::Handle GfxHandleOf(const T* obj) {
    typename T::Handle h;
    if (obj) h.id = obj->id;
    return h;
}

void GfxErase(GfxObject* obj);
void GfxSetError(int32_t code);

// Walk lists: ids captured before a walk starts, so callbacks may change what is walked.
std::vector<uint32_t>& GfxBeginWalk();
void GfxEndWalk();

// Textures held by materials.
void GfxUseTexture(GfxTextureObj* t);
void GfxReleaseTexture(GfxTextureObj* t);

// Files along the search path: the path of an existing file, or empty.
std::string GfxFindFile(const std::string& name);
// The bytes of the file at path, of at most maxSize: GFX_ERROR_NONE, GFX_ERROR_NOT_FOUND when it
// cannot be read as a regular file (a pipe in its place is not waited on), GFX_ERROR_BAD_FORMAT
// when it is larger, GFX_ERROR_NO_MEMORY.
int32_t GfxReadFileBytes(const std::string& path, size_t maxSize, std::string& bytes);

// Model internals shared by the builders, the reader and rendering.
GfxModelObj* GfxNewModel();
GfxMaterialObj* GfxNewMaterial(GfxModelObj* owner);
GfxPolygonObj* GfxAddPolygon(GfxModelObj* m, GfxMaterialObj* mat, const int32_t* vertices, const float* u,
                             const float* v, int32_t count);
void GfxFinishModel(GfxModelObj* m);  // normals
void GfxDestroyModelObj(GfxModelObj* m);
GfxMatrixData GfxWorldData(const GfxModelObj* m);
GfxTextureObj* GfxFindNamedTexture(const std::string& name);
GfxTextureObj* GfxLoadTextureFile(const std::string& fileName, bool withMask);
