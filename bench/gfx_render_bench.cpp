// The rasteriser on a quest-like scene: about 2,000 textured, lit triangles in sixteen rooms,
// masked sprites and a backdrop, rendered at 320 x 200 and 640 x 480, all rooms drawn or only
// the four seen from the camera's room; and picking in it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"

namespace {

constexpr int ROOMS = 4;      // a 4 x 4 grid of rooms
constexpr double SIZE = 4.0;  // each 4 x 4 units, 2 high
constexpr int SPRITES = 12;

void Face(std::ostringstream& out, int& base, double x0, double y0, double z0, double ux, double uy,
          double uz, double vx, double vy, double vz, int nu, int nv) {
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
            out << "Vertex " << x0 + ux * i / nu + vx * j / nv << ' ' << y0 + uy * i / nu + vy * j / nv << ' '
                << z0 + uz * i / nu + vz * j / nv << " UV " << i << ' ' << j << '\n';
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = base + j * (nu + 1) + i + 1;
            out << "Quad " << a << ' ' << a + 1 << ' ' << a + nu + 2 << ' ' << a + nu + 1 << '\n';
        }
    base += (nu + 1) * (nv + 1);
}

std::string FloorScript() {
    std::ostringstream out;
    out << "ModelBegin\nClumpBegin\n";
    for (int r = 0; r < ROOMS * ROOMS; ++r) {
        const double x = (r % ROOMS) * SIZE, z = -(r / ROOMS) * SIZE;
        int base = 0;
        out << "ClumpBegin\nTag " << r + 1 << "\nTexture wall\nSurface 0.3 0.7 0.1\n";
        Face(out, base, x, 0, z, SIZE, 0, 0, 0, 0, -SIZE, 4, 4);  // floor
        Face(out, base, x, 2, z, SIZE, 0, 0, 0, 0, -SIZE, 4, 4);  // ceiling
        Face(out, base, x, 0, z, SIZE, 0, 0, 0, 2, 0, 4, 2);      // walls
        Face(out, base, x, 0, z - SIZE, SIZE, 0, 0, 0, 2, 0, 4, 2);
        Face(out, base, x, 0, z, 0, 0, -SIZE, 0, 2, 0, 4, 2);
        Face(out, base, x + SIZE, 0, z, 0, 0, -SIZE, 0, 2, 0, 4, 2);
        out << "ClumpEnd\n";
    }
    out << "ClumpEnd\nModelEnd\n";
    return out.str();
}

GfxRaster Raster(int w, int h, bool mask) {
    std::vector<uint8_t> bits(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &bits[(static_cast<size_t>(y) * w + x) * 3];
            const bool on = ((x / 8) + (y / 8)) & 1;
            p[0] = static_cast<uint8_t>(
                mask ? ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * w / 5 ? 255 : 0)
                     : (on ? 200 : 60));
            p[1] = static_cast<uint8_t>(mask ? p[0] : (x * 4) & 255);
            p[2] = static_cast<uint8_t>(mask ? p[0] : (y * 4) & 255);
        }
    const GfxBitmapSource source{w, h, w * 3, 24, bits.data(), nullptr};
    return GfxCreateRasterFromBitmap(18, &source);
}

struct QuestScene {
    GfxScene scene;
    GfxCamera camera;
    GfxModel floor;
    std::filesystem::path folder;

    // Hides every room but those of the column the camera looks along, as the quest shows
    // only the rooms seen from the robot's room.
    void ShowVisibleRoomsOnly() {
        for (int r = 0; r < ROOMS * ROOMS; ++r)
            GfxSetModelState(GfxFindChildModel(floor, r + 1), r % ROOMS == 0 ? GFX_SHOWN : GFX_HIDDEN);
    }

    QuestScene(int width, int height) {
        GfxOpenLibrary("MSWindows", nullptr);
        GfxPushMatrix();
        folder = std::filesystem::temp_directory_path() / "gfx3d_bench";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "floor.rwx") << FloorScript();
        WriteBmp(folder / "wall.bmp", 64, 64);
        GfxSetSearchPath(folder.string().c_str(), GFX_PATH_REPLACE);
        scene = GfxCreateScene();
        GfxAddLightToScene(scene, GfxCreateLight(1, GfxRealToFixed(0.3), GfxRealToFixed(-0.6), -GFX_ONE,
                                                 GfxRealToFixed(0.7)));
        GfxAddLightToScene(scene, GfxCreateLight(1, -GFX_ONE, GfxRealToFixed(-0.2), GfxRealToFixed(0.4),
                                                 GfxRealToFixed(0.4)));
        floor = GfxReadModel("floor.rwx");
        GfxAddModelToScene(scene, floor);
        GfxTexture ghost = GfxCreateTextureFromRaster(Raster(32, 32, false));
        GfxSetTextureMask(ghost, Raster(32, 32, true));
        GfxMatrix m = GfxCreateMatrix();
        for (int i = 0; i < SPRITES; ++i) {
            GfxModel s = GfxCreateSpriteModel(ghost);
            GfxTranslateMatrix(m, GfxRealToFixed(1 + (i % 4) * 0.9), GfxRealToFixed(0.8),
                               GfxRealToFixed(-1.0 - i * 0.9), GFX_REPLACE);
            GfxTransformModel(s, m, GFX_REPLACE);
            if (i % 3 == 0) GfxSetMaterialOpacity(FirstMaterial(s), GFX_ONE / 2);
            GfxAddModelToScene(scene, s);
        }
        camera = GfxCreateCamera(width, height, 0);
        GfxSetCameraViewWindow(camera, GFX_ONE, GfxFixedDivide(GFX_ONE * height, GFX_ONE * width));
        GfxSetCameraBackdrop(camera, Raster(width, height, false));
        GfxSetCameraPosition(camera, GfxRealToFixed(0.5), GfxRealToFixed(1.0), GfxRealToFixed(-0.5));
        GfxSetCameraLookAt(camera, GfxRealToFixed(0.35), 0, -GFX_ONE);
    }

    ~QuestScene() {
        GfxCloseLibrary();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static GfxMaterial FirstMaterial(GfxModel m) {
        static GfxMaterial found;
        GfxForEachPolygon(m, [](GfxPolygon p) {
            found = GfxGetPolygonMaterial(p);
            return p;
        });
        return found;
    }

    static void WriteBmp(const std::filesystem::path& path, int w, int h) {
        std::string s = "BM";
        const auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                s.push_back(static_cast<char>((v >> (8 * i)) & 255));
        };
        const uint32_t pixels = static_cast<uint32_t>(w * h * 3);
        put(54 + pixels, 4);
        put(0, 4);
        put(54, 4);
        put(40, 4);
        put(static_cast<uint32_t>(w), 4);
        put(static_cast<uint32_t>(h), 4);
        put(1, 2);
        put(24, 2);
        put(0, 4);
        put(pixels, 4);
        put(0, 16);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool on = ((x / 8) + (y / 8)) & 1;
                s.push_back(static_cast<char>(on ? 180 : 40));
                s.push_back(static_cast<char>(on ? 150 : 70));
                s.push_back(static_cast<char>(on ? 90 : 120));
            }
        std::ofstream(path, std::ios::binary) << s;
    }

    void Frame() {
        GfxBeginCameraUpdate(camera, nullptr);
        GfxClearCamera(camera);
        GfxRenderScene(scene);
        GfxEndCameraUpdate(camera);
    }
};

void BM_RenderQuestScene(benchmark::State& state) {
    QuestScene q(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        q.Frame();
        benchmark::DoNotOptimize(GfxGetCameraImage(q.camera)->pixels[0]);
    }
}
BENCHMARK(BM_RenderQuestScene)->Args({320, 200})->Args({640, 480})->Unit(benchmark::kMillisecond);

void BM_RenderVisibleRooms(benchmark::State& state) {
    QuestScene q(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    q.ShowVisibleRoomsOnly();
    for (auto _ : state) {
        q.Frame();
        benchmark::DoNotOptimize(GfxGetCameraImage(q.camera)->pixels[0]);
    }
}
BENCHMARK(BM_RenderVisibleRooms)->Args({320, 200})->Args({640, 480})->Unit(benchmark::kMillisecond);

void BM_PickQuestScene(benchmark::State& state) {
    QuestScene q(320, 200);
    GfxPickResult r;
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GfxPickScene(q.scene, 100 + (x++ % 120), 100, q.camera, &r));
    }
}
BENCHMARK(BM_PickQuestScene)->Unit(benchmark::kMicrosecond);

}  // namespace
