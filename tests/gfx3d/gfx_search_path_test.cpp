// The search path resolves folders and names the way the game writes them: "\" between
// folders, and names in whatever case the data was named with; a scratch library searches a path
// of its own.
#include <gtest/gtest.h>

#include "gfx3d/gfx3d.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* MODEL =
    "ClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nTriangle 1 2 3\nClumpEnd\n";

class SearchPathTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1); }
    void TearDown() override { GfxCloseLibrary(); }
    testing_support::TempFolder root;
};

TEST_F(SearchPathTest, BackslashFoldersAndNamesOfAnotherCaseAreFound) {
    root.Write("Data/textures/Gun.RWX", MODEL);
    root.Write("Data/FLOORS/water.bmp", "not read here");
    ASSERT_EQ(GfxSetSearchPath((root.Path() + "\\DATA\\TEXTURES").c_str(), GFX_PATH_REPLACE), 1);
    ASSERT_EQ(GfxSetSearchPath((root.Path() + "\\data\\Floors").c_str(), GFX_PATH_ADD), 1);
    const GfxModel model = GfxReadModel("gun.rwx");
    EXPECT_TRUE(model);
    EXPECT_EQ(GfxGetModelVertexCount(model), 3);
}

TEST_F(SearchPathTest, LaterFoldersAndSubfoldersWithBackslashesAreSearched) {
    root.Write("TEXTURES/empty.txt", "");
    root.Write("FLOORS/Level1/P2D.rwx", MODEL);
    GfxSetSearchPath((root.Path() + "\\TEXTURES").c_str(), GFX_PATH_REPLACE);
    GfxSetSearchPath((root.Path() + "\\FLOORS").c_str(), GFX_PATH_ADD);
    EXPECT_TRUE(GfxReadModel("LEVEL1\\p2d.rwx"));
}

TEST_F(SearchPathTest, AMissingFileIsNotFound) {
    root.Write("TEXTURES/gun.rwx", MODEL);
    GfxSetSearchPath((root.Path() + "\\TEXTURES").c_str(), GFX_PATH_REPLACE);
    EXPECT_FALSE(GfxReadModel("gunn.rwx"));
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_NOT_FOUND);
    // A folder is not a file.
    EXPECT_FALSE(GfxReadModel("..\\TEXTURES"));
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_NOT_FOUND);
}

// A scratch library reads files on a search path of its own and gives the program's library
// back as it was: its objects, its search path and its last error, or closed when it was.
TEST_F(SearchPathTest, AScratchLibraryLeavesTheProgramsLibraryAsItWas) {
    root.Write("TEXTURES/gun.rwx", MODEL);
    root.Write("FLOORS/floor.rwx", MODEL);
    GfxSetSearchPath((root.Path() + "\\TEXTURES").c_str(), GFX_PATH_REPLACE);
    const GfxModel gun = GfxReadModel("gun.rwx");
    ASSERT_TRUE(gun);
    EXPECT_FALSE(GfxReadModel("floor.rwx"));
    GfxModel scratchModel;
    {
        GfxScratchLibrary scratch;
        EXPECT_FALSE(GfxGetModelVertexCount(gun));  // the program's objects are not there
        EXPECT_FALSE(GfxReadModel("gun.rwx"));      // nor its search path
        GfxSetSearchPath((root.Path() + "\\FLOORS").c_str(), GFX_PATH_REPLACE);
        scratchModel = GfxReadModel("floor.rwx");
        EXPECT_TRUE(scratchModel);
    }
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_NOT_FOUND);
    EXPECT_EQ(GfxGetModelVertexCount(gun), 3);
    EXPECT_EQ(GfxGetModelVertexCount(scratchModel), 0);
    EXPECT_TRUE(GfxReadModel("gun.rwx"));
    EXPECT_FALSE(GfxReadModel("floor.rwx"));

    GfxCloseLibrary();
    { GfxScratchLibrary scratch; }
    EXPECT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);  // it was closed, and is again
}

}  // namespace
