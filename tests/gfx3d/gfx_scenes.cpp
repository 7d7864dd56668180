/*
 * Writes the textures and model files that the render tests load by name, and gives the helpers
 * they share for making cameras, placing models and running one render pass. WriteSceneFiles must
 * run before any test reads cube.rwx or loads the checker or ghost textures. Placement works on
 * the library's current matrix, pushing one first when there is none, and rebuilds it with
 * GFX_REPLACE on every call, so a placement should be applied before the next one is made.
 */
#include "gfx_scenes.h"

#include <vector>

namespace gfx_test {

// Vertex numbers in the Quad lines count from 1. The texture is named without its extension and is
// read from the checker.bmp file written below.
const char* const CUBE_RWX = R"(# a textured cube
ModelBegin
ClumpBegin
  Tag 7
  Surface 0.3 0.7 0.2
  Texture checker
  Vertex -0.5 -0.5  0.5 UV 0 1
  Vertex  0.5 -0.5  0.5 UV 1 1
  Vertex  0.5  0.5  0.5 UV 1 0
  Vertex -0.5  0.5  0.5 UV 0 0
  Vertex -0.5 -0.5 -0.5 UV 1 1
  Vertex  0.5 -0.5 -0.5 UV 0 1
  Vertex  0.5  0.5 -0.5 UV 0 0
  Vertex -0.5  0.5 -0.5 UV 1 0
  Quad 1 2 3 4
  Quad 6 5 8 7
  Quad 2 6 7 3
  Quad 5 1 4 8
  Quad 4 3 7 8
  Quad 5 6 2 1
ClumpEnd
ModelEnd
)";

// A two-by-two square centred on its origin in the z = 0 plane. std::to_string writes six
// decimals, so 0.5 becomes "0.500000".
std::string SquareRwx(double r, double g, double b, double opacity) {
    return "ClumpBegin\n  Color " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
           "\n  Opacity " + std::to_string(opacity) +
           "\n  Surface 1 0 0\n  Vertex -1 -1 0\n  Vertex 1 -1 0\n  Vertex 1 1 0\n  Vertex -1 1 0\n"
           "  Quad 1 2 3 4\nClumpEnd\n";
}

void WriteSceneFiles(const ScratchFolder& folder) {
    std::vector<uint32_t> checker(64);
    // Row plus column decides the colour, so neighbours always differ: at i = 9 (row 1, column 1)
    // the sum is 2 and the pixel is 0x2040C0.
    for (int i = 0; i < 64; ++i)
        checker[i] = ((i / 8 + i % 8) & 1) ? 0xE0C020 : 0x2040C0;
    folder.Write("checker.bmp", Bmp24(8, 8, checker));
    std::vector<uint8_t> ghost(8 * 16), mask(8 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Two 8 x 8 frames stacked in one bitmap. Taking y % 8 gives each frame its own
            // one-pixel transparent border in the mask.
            ghost[y * 8 + x] = static_cast<uint8_t>(y < 8 ? 1 : 2);
            const int fy = y % 8;
            mask[y * 8 + x] = (x == 0 || x == 7 || fy == 0 || fy == 7) ? 0 : 1;
        }
    }
    folder.Write("ghost.bmp", Bmp8(8, 16, ghost, {0x000000, 0xF0F0F0, 0x30E030}));
    folder.Write("ghostm.bmp", Bmp8(8, 16, mask, {0x000000, 0xFFFFFF}));
    folder.Write("cube.rwx", CUBE_RWX);
}

// The view window's half-width follows the image's shape, so pixels stay square: 160 x 120 with
// 0.3 gives 0.4.
GfxCamera MakeCamera(int32_t width, int32_t height, double halfHeight) {
    GfxCamera c = GfxCreateCamera(width, height, 0);
    GfxSetCameraViewWindow(c, F(halfHeight * width / height), F(halfHeight));
    GfxSetCameraBackground(c, F(0.5), F(0.5), F(0.5));
    return c;
}

GfxMatrix Placement(double x, double y, double z, double turnY, double turnX) {
    GfxMatrix m = GfxGetCurrentMatrix();
    if (!m) {
        GfxPushMatrix();
        m = GfxGetCurrentMatrix();
    }
    // The X turn is applied first, then the Y turn, then the move, so models turn about their own
    // centre before they are placed.
    GfxRotateMatrix(m, GFX_ONE, 0, 0, F(turnX), GFX_REPLACE);
    GfxRotateMatrix(m, 0, GFX_ONE, 0, F(turnY), GFX_AFTER);
    GfxTranslateMatrix(m, F(x), F(y), F(z), GFX_AFTER);
    return m;
}

// With clear false the last frame's colour stays under the new one.
void Render(GfxCamera camera, GfxScene scene, bool clear) {
    GfxBeginCameraUpdate(camera, nullptr);
    if (clear) GfxClearCamera(camera);
    GfxRenderScene(scene);
    GfxEndCameraUpdate(camera);
}

}  // namespace gfx_test
