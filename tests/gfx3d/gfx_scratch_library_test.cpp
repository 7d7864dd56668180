// A scratch library whose making runs out of memory: whichever allocation fails, the program's
// library is back as it was when the exception leaves. The program's operator new is replaced
// here so that the n-th allocation from a chosen moment on throws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_objects.h"
#include "gfx3d/gfx_rwx.h"

namespace {

// Allocations left before one fails; negative while no failure is armed.
long allocationsBeforeFailure = -1;

}  // namespace

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr const char* MODEL =
    "ModelBegin\nClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nPolygon 3 1 2 3\nClumpEnd\n"
    "ModelEnd\n";

TEST(ScratchLibrary, AScratchLibraryThatCannotBeMadeGivesTheProgramsLibraryBack) {
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    GfxSetSearchPath("/nowhere", GFX_PATH_REPLACE);
    const GfxModel model = GfxReadModelText(MODEL);
    ASSERT_TRUE(model);
    EXPECT_FALSE(GfxReadModel("missing.rwx"));
    const int32_t error = GfxGetLastError();
    const size_t objects = GfxState().objects.size();

    // The first allocation of the making fails, then the second, and so on until one is made.
    bool made = false;
    for (long failing = 0; !made && failing < 100; ++failing) {
        SCOPED_TRACE(failing);
        try {
            allocationsBeforeFailure = failing;
            GfxScratchLibrary scratch;
            allocationsBeforeFailure = -1;
            made = true;
        } catch (const std::bad_alloc&) {
            allocationsBeforeFailure = -1;
        }
        EXPECT_EQ(GfxState().open, true);
        EXPECT_EQ(GfxState().objects.size(), objects);
        EXPECT_EQ(GfxGetModelVertexCount(model), 3);
        ASSERT_EQ(GfxState().searchPath.size(), 1u);
        EXPECT_EQ(GfxState().searchPath[0], "/nowhere");
        EXPECT_EQ(GfxGetLastError(), error);
    }
    EXPECT_TRUE(made);
    GfxCloseLibrary();
}

}  // namespace
