// Pictures for the 3D library's ".bmp" textures (docs/bmp-format.md): a full-colour surface that
// remembers which pixels were painted, written as the texture and, for masked textures, as its
// mask (black where nothing was painted). Multi-frame textures stack square frames from the top:
// frame i of a sheet of side s starts at row i x s.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "art_canvas.h"

namespace mkdata {

// Blends a towards b: 0 gives a, 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);

// A deterministic value 0..1 for a pixel and a seed: grain and speckle that is the same on every run.
double Noise(int32_t x, int32_t y, uint32_t seed);

class Picture {
  public:
    Picture(int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool Painted(int32_t x, int32_t y) const { return painted_[Index(x, y)]; }
    Rgb At(int32_t x, int32_t y) const { return rgb_[Index(x, y)]; }

    void Set(int32_t x, int32_t y, Rgb c);
    void Erase(int32_t x, int32_t y);
    void Fill(Rgb c) { Rect(0, 0, width_, height_, c); }
    void Rect(double x, double y, double w, double h, Rgb c);
    void Ellipse(double cx, double cy, double rx, double ry, Rgb c);
    void Disc(double cx, double cy, double r, Rgb c) { Ellipse(cx, cy, r, r, c); }
    // A filled polygon, corners in pixel coordinates (even-odd rule).
    void Polygon(const std::vector<double>& xy, Rgb c);
    void Line(double x0, double y0, double x1, double y1, double thickness, Rgb c);
    // Capital letters, digits and a few signs in a 5 x 7 font, each dot scale pixels wide.
    void Text(double x, double y, int32_t scale, const std::string& text, Rgb c);
    // Centred on cx.
    void CentredText(double cx, double y, int32_t scale, const std::string& text, Rgb c);
    static int32_t TextWidth(const std::string& text, int32_t scale);

    // Copies the painted pixels of source, each target pixel taking the source pixel at
    // ((tx - dx) / sx, (ty - dy) / sy): the source scaled by (sx, sy) and moved by (dx, dy).
    void Stamp(const Picture& source, double dx, double dy, double sx, double sy);

    std::vector<uint8_t> Bmp() const;
    std::vector<uint8_t> MaskBmp() const;

  private:
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    int32_t width_, height_;
    std::vector<Rgb> rgb_;
    std::vector<bool> painted_;
};

// A 24-bit ".bmp" of width x height pixels (rows top-down, red, green, blue).
std::vector<uint8_t> Bmp24(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

// "<name>.bmp", and with a mask "<name>m.bmp", in the folder.
bool WriteTexture(const std::filesystem::path& folder, const std::string& name, const Picture& p);
bool WriteMaskedTexture(const std::filesystem::path& folder, const std::string& name, const Picture& p);

}  // namespace mkdata
