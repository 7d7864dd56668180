// A frame allocates nothing once the first frame has been drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gfx_scenes.h"

namespace {
// Counts every call of the replaced global operator new below; it is atomic so allocations made on
// any thread are counted.
std::atomic<long> allocations{0};
}

// Every allocation through the global operator new passes here and bumps the counter; a zero size
// is raised to 1 so malloc still returns a usable pointer, and a failed malloc throws bad_alloc as
// operator new must.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Storage comes from malloc in the replaced operator new, so both delete forms must release it
// with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace gfx_test;

TEST_F(LibraryTest, FramesAfterTheFirstAllocateNothing) {
    WriteSceneFiles(folder);
    GfxScene scene = GfxCreateScene();
    GfxAddLightToScene(scene, GfxCreateLight(1, F(0.3), F(-0.5), F(-1), F(0.8)));
    for (int i = 0; i < 20; ++i) {
        GfxModel cube = GfxReadModel("cube.rwx");
        GfxTransformModel(cube, Placement(i % 5 - 2.0, i / 5 - 2.0, -8, i * 10.0, i * 5.0), GFX_REPLACE);
        GfxAddModelToScene(scene, cube);
    }
    GfxModel sprite = GfxCreateSpriteModel(GfxLoadNamedTexture("ghost"));
    GfxTransformModel(sprite, Placement(0, 0, -4), GFX_REPLACE);
    GfxCamera camera = MakeCamera(160, 100, 0.4);
    GfxPickResult pick;
    const auto frame = [&] {
        GfxBeginCameraUpdate(camera, nullptr);
        GfxClearCamera(camera);
        GfxRenderScene(scene);
        GfxRenderModel(sprite);
        GfxEndCameraUpdate(camera);
        GfxShowCamera(camera, nullptr);
        GfxPickScene(scene, 80, 50, camera, &pick);
    };
    // The first frame may allocate freely; the count taken after it is the baseline.
    frame();
    const long before = allocations.load();
    frame();
    frame();
    // The two later frames, each including a pick at the centre pixel, must not change the count.
    EXPECT_EQ(allocations.load(), before);
}

}  // namespace
