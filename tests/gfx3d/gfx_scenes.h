// Test scenes shared by the rendering, picking and convention tests.
#pragma once

#include <string>

#include "gfx_test_support.h"

namespace gfx_test {

// A unit cube centred on its origin: every face textured with "checker", in one clump.
extern const char* const CUBE_RWX;
// A 2 x 2 square in the xy plane, facing +z, coloured by the clump's own colour line.
std::string SquareRwx(double r, double g, double b, double opacity);

// Writes "checker.bmp" (8 x 8, two colours), "ghost.bmp" (two 8 x 8 frames) with its mask
// "ghostm.bmp" (transparent border), and "cube.rwx".
void WriteSceneFiles(const ScratchFolder& folder);

GfxCamera MakeCamera(int32_t width, int32_t height, double halfHeight);
GfxMatrix Placement(double x, double y, double z, double turnY = 0, double turnX = 0);
void Render(GfxCamera camera, GfxScene scene, bool clear = true);

}  // namespace gfx_test
