// The model script and image readers: what they build, and what they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx3d/gfx_bmp.h"
#include "gfx_scenes.h"

namespace {

using namespace gfx_test;

// A post clump (tag 1, four vertices, one quad) holds a sign clump (tag 2) moved up 1.5 and
// textured, with a quad and a triangle over the same four vertices.
const char* const SIGN_RWX = R"(# a sign on a post
ModelBegin
ClumpBegin
  Tag 1
  Color 0.5 0.5 0.5
  Surface 0.3 0.7 0
  Vertex -0.05 0 0
  Vertex  0.05 0 0
  Vertex  0.05 2 0
  Vertex -0.05 2 0
  Quad 1 2 3 4
  ClumpBegin
    Tag 2
    Translate 0 1.5 0.01
    Texture sign          # sign.bmp, with signm.bmp as its mask when it exists
    LightSampling Vertex
    Vertex -0.5 -0.25 0 UV 0 1
    Vertex  0.5 -0.25 0 UV 1 1
    Vertex  0.5  0.25 0 UV 1 0
    Vertex -0.5  0.25 0 UV 0 0
    Quad 1 2 3 4
    Triangle 1 2 3
  ClumpEnd
ClumpEnd
ModelEnd
)";

// Each reader test gets a 2-by-2 sign.bmp, so "Texture sign" resolves.
class ReaderTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        folder.Write("sign.bmp", Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    }
};

TEST_F(ReaderTest, ModelScriptBuildsTheHierarchy) {
    folder.Write("sign.rwx", SIGN_RWX);
    // An upper-case name against a lower-case file: the lookup ignores case.
    GfxModel post = GfxReadModel("SIGN.RWX");
    ASSERT_TRUE(post) << GfxGetLastError();
    EXPECT_EQ(GfxGetModelTag(post), 1);
    EXPECT_EQ(GfxGetModelVertexCount(post), 4);
    GfxModel sign = GfxFindChildModel(post, 2);
    ASSERT_TRUE(sign);
    GfxVector pos;
    GfxGetModelPosition(sign, &pos);
    EXPECT_EQ(pos.y, F(1.5));
    GfxVector v;
    // Vertex 2 is the sign clump's second Vertex line, read in the clump's own frame: y is -0.25,
    // not shifted by the Translate.
    GfxGetModelVertex(sign, 2, &v);
    EXPECT_EQ(v.x, F(0.5));
    EXPECT_EQ(v.y, F(-0.25));
    GfxTexture t = GfxFindTexture("sign");
    ASSERT_TRUE(t);
    int polygons = 0;
    // The lambda must capture nothing to convert to the callback pointer, which is why it looks
    // the texture up again instead of using t.
    GfxForEachPolygonWithPointer(
        sign,
        [](GfxPolygon p, void* count) {
            ++*static_cast<int*>(count);
            EXPECT_EQ(GfxGetMaterialTexture(GfxGetPolygonMaterial(p)), GfxFindTexture("sign"));
            return p;
        },
        &polygons);
    EXPECT_EQ(polygons, 2);
    // One surface state, one material.
    GfxPolygon ps[2];
    int n = 0;
    // Packs the array and counter behind the one void pointer. ps holds exactly the two polygons
    // counted above.
    struct Out {
        GfxPolygon* ps;
        int* n;
    } out{ps, &n};
    GfxForEachPolygonWithPointer(
        sign,
        [](GfxPolygon p, void* o) {
            auto* w = static_cast<Out*>(o);
            w->ps[(*w->n)++] = p;
            return p;
        },
        &out);
    EXPECT_EQ(GfxGetPolygonMaterial(ps[0]), GfxGetPolygonMaterial(ps[1]));
    // The texture is shared by a second read and outlives the first model.
    GfxModel again = GfxReadModel("sign.rwx");
    GfxDestroyModel(post);
    EXPECT_EQ(GfxFindTexture("sign"), t);
    GfxDestroyModel(again);
    EXPECT_FALSE(GfxFindTexture("sign"));
}

TEST_F(ReaderTest, SeveralTopClumpsHangUnderAnEmptyModel) {
    // Two top-level clumps hang under a new empty model with tag 0, and the Hidden line makes the
    // second child start hidden.
    folder.Write("two.rwx", "ClumpBegin\nTag 4\nClumpEnd\nClumpBegin\nTag 5\nHidden\nFacing\nClumpEnd\n");
    GfxModel m = GfxReadModel("two.rwx");
    ASSERT_TRUE(m);
    EXPECT_EQ(GfxGetModelTag(m), 0);
    EXPECT_TRUE(GfxFindChildModel(m, 4));
    EXPECT_EQ(GfxGetModelState(GfxFindChildModel(m, 5)), GFX_HIDDEN);
}

TEST_F(ReaderTest, MalformedScriptsAreRefusedAndLeaveNothing) {
    struct Case {
        const char* text;
        int32_t error;
    };
    // Each case must fail with its listed error. The causes are missing or unbalanced clump lines,
    // wrong coordinate counts, numbers that fail to parse or are out of range (x, 1e9, nan), bad
    // vertex indices or polygon lists, unknown keywords or values, and a texture with no file.
    const Case cases[] = {
        {"", GFX_ERROR_BAD_FORMAT},
        {"# only a comment\n", GFX_ERROR_BAD_FORMAT},
        {"Vertex 0 0 0\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 0\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 x\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 1e9\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 nan\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 0\nTriangle 1 1 2\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 0\nTriangle 0 1 1\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 0\nPolygon 2 1 1\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nVertex 0 0 0\nPolygon 4 1 1 1\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nTag many\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nWobble 1\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nLightSampling Sometimes\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nSides Three\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nSides\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nClumpEnd\nClumpEnd\n", GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nTexture sign\nVertex 0 0 0\nClumpBegin\nVertex 1 0 0\nTriangle 1 1 "
         "2\nClumpEnd\nClumpEnd\n",
         GFX_ERROR_BAD_FORMAT},
        {"ClumpBegin\nTexture nosuch\nClumpEnd\n", GFX_ERROR_NOT_FOUND},
    };
    // In the case that loads sign before its nested clump fails, the texture read midway must be
    // released.
    for (const Case& c : cases) {
        folder.Write("bad.rwx", c.text);
        EXPECT_FALSE(GfxReadModel("bad.rwx")) << c.text;
        EXPECT_EQ(GfxGetLastError(), c.error) << c.text;
        EXPECT_FALSE(GfxFindTexture("sign")) << c.text;  // nothing read is left behind
    }
    std::string deep;
    // Forty nested empty clumps are refused, although a single empty clump is accepted elsewhere,
    // so nesting depth is limited.
    for (int i = 0; i < 40; ++i)
        deep += "ClumpBegin\n";
    for (int i = 0; i < 40; ++i)
        deep += "ClumpEnd\n";
    folder.Write("deep.rwx", deep);
    EXPECT_FALSE(GfxReadModel("deep.rwx"));
    EXPECT_FALSE(GfxReadModel("nothere.rwx"));
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_NOT_FOUND);
    EXPECT_FALSE(GfxReadModel(nullptr));
}

// Any damage to a valid script or image gives a model or null, never a crash (the
// sanitizer build checks the reads).
TEST_F(ReaderTest, DamagedFilesNeverCrash) {
    // The fixed seed 7 makes any failing round repeat exactly.
    std::mt19937 rng(7);
    const std::string script = SIGN_RWX;
    const std::string image = Bmp8(4, 8, std::vector<uint8_t>(32, 1), {0, 0xFFFFFF});
    for (int i = 0; i < 300; ++i) {
        std::string s = script, b = image;
        for (int k = 0; k < 4; ++k) {
            // Four bytes in each copy are overwritten. Script bytes get one of 20 characters
            // (digits, signs, space, newline, comment mark and a few letters), and image bytes get
            // any value.
            s[rng() % s.size()] = static_cast<char>("0123456789 \n#.-eEUVQ"[rng() % 20]);
            b[rng() % b.size()] = static_cast<char>(rng());
        }
        // Every third round cuts the script short and the next round cuts the image; the length
        // may fall to zero.
        if (i % 3 == 0) s.resize(rng() % s.size());
        if (i % 3 == 1) b.resize(rng() % b.size());
        folder.Write("fuzz.rwx", s);
        GfxModel m = GfxReadModel("fuzz.rwx");
        if (m) GfxDestroyModel(m);
        GfxBmpImage out;
        int32_t error = 0;
        // The decoder's result is ignored; only crashes and bad reads matter here.
        GfxDecodeBmp(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &out, &error);
    }
}

// Writes size bytes of value at offset, least significant byte first. For example, -2 over 4 bytes
// becomes FE FF FF FF.
std::string Patched(std::string bytes, size_t offset, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 255);
    return bytes;
}

TEST(GfxBmpTest, ReadsBothDepthsAndBothRowOrders) {
    GfxBmpImage img;
    int32_t error = -1;
    const std::string b24 = Bmp24(3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203});
    ASSERT_TRUE(GfxDecodeBmp(reinterpret_cast<const uint8_t*>(b24.data()), b24.size(), &img, &error));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels[0], 0xFF102030u);
    EXPECT_EQ(img.pixels[5], 0xFF010203u);

    // Top-down (negative height) 8-bit rows: the first row in the file is the top.
    std::string b8 = Bmp8(2, 2, {0, 1, 2, 3}, {0x111111, 0x222222, 0x333333});
    // Offset 22 holds the height, and -2 makes the rows top-down. The file's first row holds
    // indices 2 and 3 and its second holds 0 and 1, so pixel 0 is index 2 and pixel 3 is index 1.
    const std::string topDown = Patched(b8, 22, static_cast<uint32_t>(-2), 4);
    ASSERT_TRUE(GfxDecodeBmp(reinterpret_cast<const uint8_t*>(topDown.data()), topDown.size(), &img, &error));
    EXPECT_EQ(img.pixels[0], 0xFF333333u);  // the file's first row holds the bottom of Bmp8's picture
    EXPECT_EQ(img.pixels[3], 0xFF222222u);
    ASSERT_TRUE(GfxDecodeBmp(reinterpret_cast<const uint8_t*>(b8.data()), b8.size(), &img, &error));
    EXPECT_EQ(img.pixels[3], 0xFF000000u);  // index 3 is past the palette: black
}

TEST(GfxBmpTest, RefusesWhatDoesNotFit) {
    const std::string good = Bmp8(4, 4, std::vector<uint8_t>(16, 1), {0, 0xFFFFFF});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case damages the field named at its offset (10 pixel offset, 14 header size, 18 width,
    // 22 height, 26 planes, 28 depth, 30 compression, 46 palette count). A height of 40 needs 160
    // pixel bytes against the 16 present, and 0x80000000 cannot be negated in 32 bits.
    const Case cases[] = {
        {"empty", ""},
        {"short header", good.substr(0, 40)},
        {"signature", Patched(good, 0, 'X', 1)},
        {"pixel offset past the end", Patched(good, 10, 100000, 4)},
        {"header size", Patched(good, 14, 12, 4)},
        {"huge header", Patched(good, 14, 0x7FFFFFFF, 4)},
        {"zero width", Patched(good, 18, 0, 4)},
        {"negative width", Patched(good, 18, static_cast<uint32_t>(-4), 4)},
        {"huge height", Patched(good, 22, 100000, 4)},
        {"most negative height", Patched(good, 22, 0x80000000u, 4)},
        {"planes", Patched(good, 26, 2, 2)},
        {"16 bits", Patched(good, 28, 16, 2)},
        {"compressed", Patched(good, 30, 1, 4)},
        {"palette too long", Patched(good, 46, 257, 4)},
        {"palette past the end", Patched(good, 46, 200, 4)},
        {"pixels cut short", good.substr(0, good.size() - 3)},
        {"rows past the end", Patched(good, 22, 40, 4)},
    };
    for (const Case& c : cases) {
        GfxBmpImage img;
        int32_t error = 0;
        EXPECT_FALSE(
            GfxDecodeBmp(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &img, &error))
            << c.what;
        EXPECT_EQ(error, GFX_ERROR_BAD_FORMAT) << c.what;
    }
}

TEST_F(ReaderTest, MalformedImagesGiveNullAndTheReason) {
    // The file starts with "BM", so only deeper checks can reject it. Every path that reads it,
    // including a script's Texture line, fails with bad format.
    folder.Write("broken.bmp", "BM not really an image");
    EXPECT_FALSE(GfxReadTexture("broken.bmp"));
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_BAD_FORMAT);
    EXPECT_FALSE(GfxReadRaster("broken.bmp"));
    EXPECT_FALSE(GfxLoadNamedTexture("broken"));
    folder.Write("useit.rwx", "ClumpBegin\nTexture broken\nClumpEnd\n");
    EXPECT_FALSE(GfxReadModel("useit.rwx"));
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_BAD_FORMAT);
    // A mask of another size is refused.
    GfxTexture t = GfxReadTexture("sign.bmp");
    folder.Write("wide.bmp", Bmp24(4, 2, std::vector<uint32_t>(8, 0)));
    GfxRaster wide = GfxReadRaster("wide.bmp");
    EXPECT_FALSE(GfxSetTextureMask(t, wide));
}

}  // namespace
