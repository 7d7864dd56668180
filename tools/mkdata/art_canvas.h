// A drawing surface for the sample art: the platform's GDI on a 16-bit bitmap, then each pixel
// matched to the nearest colour of an archive palette. Pixels drawn smooth (gradients) are
// dithered into the palette so that they show no bands; text, flat fills and the faces of
// rendered models are matched plainly, and small text is drawn without smoothing so that its
// edges stay clean.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace mkdata {

struct Rgb {
    uint8_t r, g, b;
};

// The colour scaled by f: below 1 darker, above 1 towards white.
Rgb Shade(Rgb c, double f);

// 256 archive colours: the 20 static colours in 0-9 and 246-255, a 6x6x6 cube in 10-225, the
// greys between the cube's in 226-233 and a ramp of the theme colour in 234-245. No entry of
// 10-245 repeats white or another full static colour (those are one step below full).
std::array<Rgb, 256> MakeArtPalette(Rgb theme);

// The theme colour shaded by f (as Shade), ordered-dithered at (x, y) between the two steps of
// the palette's theme ramp around it: a smooth shade of the theme without a colour from
// outside the ramp.
Rgb ThemeRampAt(Rgb theme, double f, int32_t x, int32_t y);

// Closes the fonts the canvases opened; call when no canvas is left.
void ReleaseArtFonts();

class Canvas {
  public:
    Canvas(int32_t width, int32_t height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c);
    // One pixel; a smooth one is dithered into the palette.
    void Dot(int32_t x, int32_t y, Rgb c, bool smooth);
    // One pixel of a rendered model's face: matched plainly, so that a face is one clean colour;
    // where two faces fall on one palette colour, the edge between them is drawn darker.
    void ModelDot(int32_t x, int32_t y, Rgb c);
    Rgb At(int32_t x, int32_t y) const;
    // Rows shading from top to bottom over the box, dithered.
    void Gradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb top, Rgb bottom);
    // A face with a two-pixel edge, light above and left when raised, the other way when sunk.
    void Bevel(int32_t x, int32_t y, int32_t w, int32_t h, Rgb face, bool raised);
    // Text centred in the box, at the given pixel size or smaller until it fits; below
    // CRISP_TEXT_SIZE each pixel is either the text's colour or the one beneath.
    void Text(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text, int32_t size, Rgb c);

    // Palette indices, rows top-down; pixels where inside is false become index 0.
    std::vector<uint8_t> Indices(const std::array<Rgb, 256>& palette, const std::vector<bool>* inside) const;

    // The width of the text at the pixel size.
    int32_t TextWidth(const std::string& text, int32_t size);

    static constexpr int32_t CRISP_TEXT_SIZE = 17;

  private:
    int32_t width_, height_;
    enum class Kind : uint8_t { Flat, Smooth, Model };
    std::vector<Kind> kind_;
    plat::HBITMAP bitmap_;
    plat::HDC dc_;
    plat::HGDIOBJ oldBitmap_;
};

}  // namespace mkdata
