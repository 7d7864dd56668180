/*
 * Builds the benchmark's quest scene in the Gfx library and renders it. The rooms go out as a text
 * model script and the wall texture as a ".bmp" into a temporary folder, which the library reads
 * back through its search path. Lights, sprites, the camera and its backdrop are made by direct
 * calls. Frame draws into the camera's image, Rgb reads that image back, and the destructor closes
 * the library and deletes the folder.
 */
#include "gfx3d_quest_renderer.h"

#include "gfx3d/gfx_colour.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

GfxFixed Fixed(float f) {
    return GfxRealToFixed(static_cast<double>(f));
}

// One clump per room (tagged with its number from 1), all under one model.
std::string RoomsScript(const QuestScene& s) {
    std::ostringstream out;
    out << "ModelBegin\nClumpBegin\n";
    for (size_t r = 0; r < s.rooms.size(); ++r) {
        const QuestRoom& room = s.rooms[r];
        // Room r is tagged r + 1, the tag that ShowRoomsInViewOnly looks up.
        out << "ClumpBegin\nTag " << r + 1 << "\nTexture wall\nLightSampling Vertex\nSurface " << s.ambient
            << ' ' << s.diffuse << ' ' << s.specular << '\n';
        for (const QuestVertex& v : room.vertices)
            out << "Vertex " << v.x << ' ' << v.y << ' ' << v.z << " UV " << v.u << ' ' << v.v << '\n';
        // Quad corners are written one higher than the stored corner: corner 0 becomes vertex 1.
        for (const QuestQuad& q : room.quads)
            out << "Quad " << q.corner[0] + 1 << ' ' << q.corner[1] + 1 << ' ' << q.corner[2] + 1 << ' '
                << q.corner[3] + 1 << '\n';
        out << "ClumpEnd\n";
    }
    out << "ClumpEnd\nModelEnd\n";
    return out.str();
}

// A 24-bit ".bmp": rows from the bottom, blue first.
void WriteBmp(const std::filesystem::path& path, const QuestPicture& p) {
    std::string s = "BM";
    const auto put = [&](uint32_t v, int n) {  // n bytes, at most 4
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 255));
    };
    // Each row is padded to a multiple of 4 bytes: a width of 321 gives 963 bytes, rounded up to
    // 964.
    const int32_t pitch = (p.width * 3 + 3) & ~3;
    const auto pixels = static_cast<uint32_t>(pitch * p.height);
    // File size: the 54-byte header plus the padded pixel rows; the 54 written two fields later is
    // where the pixels start.
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    // 40 is the size of the info header; then width, height, one plane, 24 bits and no
    // compression.
    put(40, 4);
    put(static_cast<uint32_t>(p.width), 4);
    put(static_cast<uint32_t>(p.height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    s.append(16, '\0');  // resolution and palette sizes
    // Bottom row first; put writes the low byte first, so 0x00RRGGBB comes out as blue, green,
    // red.
    for (int32_t y = p.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < p.width; ++x)
            put(p.At(x, y), 3);
        s.append(static_cast<size_t>(pitch - p.width * 3), '\0');
    }
    std::ofstream(path, std::ios::binary) << s;
}

GfxRaster Raster(const QuestPicture& p) {
    // Packs the pixels as blue, green, red with no row padding, which matches the pitch of width *
    // 3 given below.
    std::vector<uint8_t> bgr(p.rgb.size() * 3);
    for (size_t i = 0; i < p.rgb.size(); ++i)
        for (int c = 0; c < 3; ++c)
            bgr[i * 3 + c] = static_cast<uint8_t>(p.rgb[i] >> (8 * c));
    const GfxBitmapSource source{p.width, p.height, p.width * 3, 24, bgr.data(), nullptr};
    return GfxCreateRasterFromBitmap(18, &source);
}

GfxMaterial FirstMaterial(GfxModel m) {
    // Static, so the callback, which captures nothing, can set it; it holds the material of the
    // latest polygon visited.
    static GfxMaterial found;
    GfxForEachPolygon(m, [](GfxPolygon p) {
        found = GfxGetPolygonMaterial(p);
        return p;
    });
    return found;
}

}  // namespace

Gfx3dQuestRenderer::Gfx3dQuestRenderer(const QuestScene& d, int32_t width, int32_t height, int32_t depth)
    : description_(d) {
    GfxSetDisplayDepth(depth);
    GfxOpenLibrary("MSWindows", nullptr);
    GfxPushMatrix();
    folder_ = std::filesystem::temp_directory_path() / "gfx3d_bench";
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "rooms.rwx") << RoomsScript(d);
    WriteBmp(folder_ / "wall.bmp", d.wall);
    // The folder replaces the search path, so GfxReadModel and the script's "Texture wall" find
    // the two files written just above.
    GfxSetSearchPath(folder_.string().c_str(), GFX_PATH_REPLACE);
    scene_ = GfxCreateScene();
    for (const QuestLight& l : d.lights)
        GfxAddLightToScene(scene_, GfxCreateLight(GFX_LIGHT_DIRECTIONAL, Fixed(l.x), Fixed(l.y), Fixed(l.z),
                                                  Fixed(l.brightness)));
    rooms_ = GfxReadModel("rooms.rwx");
    GfxAddModelToScene(scene_, rooms_);
    // A single texture and mask are shared by every sprite.
    GfxTexture sprite = GfxCreateTextureFromRaster(Raster(d.sprite));
    GfxSetTextureMask(sprite, Raster(d.spriteMask));
    GfxMatrix m = GfxCreateMatrix();
    for (const QuestSprite& q : d.sprites) {
        GfxModel s = GfxCreateSpriteModel(sprite);
        GfxTranslateMatrix(m, Fixed(q.x), Fixed(q.y), Fixed(q.z), GFX_REPLACE);
        GfxTransformModel(s, m, GFX_REPLACE);
        // Opacity is changed only for sprites below full opacity.
        if (q.opacity < 1) GfxSetMaterialOpacity(FirstMaterial(s), Fixed(q.opacity));
        GfxAddModelToScene(scene_, s);
    }
    camera_ = GfxCreateCamera(width, height, 0);
    // The view height keeps the pixel aspect: at 640 x 480 it is 0.75 of viewWidth, and at 320 x
    // 200 it is 0.625.
    GfxSetCameraViewWindow(camera_, Fixed(d.viewWidth),
                           GfxFixedDivide(Fixed(d.viewWidth) * height, GFX_ONE * width));
    GfxSetCameraBackdrop(camera_, Raster(QuestBackdrop(width, height)));
    GfxSetCameraPosition(camera_, Fixed(d.eye[0]), Fixed(d.eye[1]), Fixed(d.eye[2]));
    GfxSetCameraLookAt(camera_, Fixed(d.look[0]), Fixed(d.look[1]), Fixed(d.look[2]));
}

Gfx3dQuestRenderer::~Gfx3dQuestRenderer() {
    GfxCloseLibrary();
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
}

void Gfx3dQuestRenderer::ShowRoomsInViewOnly() {
    for (size_t r = 0; r < description_.rooms.size(); ++r)
        GfxSetModelState(GfxFindChildModel(rooms_, static_cast<int32_t>(r) + 1),
                         description_.rooms[r].inView ? GFX_SHOWN : GFX_HIDDEN);
}

void Gfx3dQuestRenderer::Frame() {
    GfxBeginCameraUpdate(camera_, nullptr);
    GfxClearCamera(camera_);
    GfxRenderScene(scene_);
    GfxEndCameraUpdate(camera_);
}

std::vector<uint32_t> Gfx3dQuestRenderer::Rgb() const {
    const GfxImage& im = Image();
    // GfxGetPixel is read for each pixel to fill the rows from the top in 0x00RRGGBB.
    std::vector<uint32_t> out(static_cast<size_t>(im.width) * im.height);
    for (int32_t y = 0; y < im.height; ++y)
        for (int32_t x = 0; x < im.width; ++x)
            out[static_cast<size_t>(y) * im.width + x] = GfxGetPixel(im, x, y);
    return out;
}
