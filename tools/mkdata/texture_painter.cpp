/*
 * Paints textures in memory and writes them as 24-bit BMP files. A Picture keeps a colour and a
 * painted flag for each pixel, and every drawing call ends in Set, which drops pixels outside the
 * picture and marks the rest painted. Shapes pick pixels by testing pixel centres, so edges at
 * fractional coordinates land the same way in Rect, Polygon and Ellipse. Bmp and MaskBmp flatten a
 * picture to top-down RGB bytes for Bmp24, and the Write functions save the results.
 */
#include "texture_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "data_tree.h"

namespace mkdata {

namespace {

// 5 x 7 glyphs, one row per entry, the leftmost dot in bit 4.
const std::map<char, std::array<uint8_t, 7>>& Glyphs() {
    // Built once on first use and shared by Text.
    static const std::map<char, std::array<uint8_t, 7>> glyphs = {
        {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
        {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
        {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
        {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
        {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
        {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
        {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
        {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
        {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
        {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
        {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
        {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
        {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
        {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
        {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
        {'+', {0, 4, 4, 31, 4, 4, 0}},       {'-', {0, 0, 0, 31, 0, 0, 0}},
        {'!', {4, 4, 4, 4, 4, 0, 4}},        {'.', {0, 0, 0, 0, 0, 12, 12}},
        {'>', {8, 4, 2, 1, 2, 4, 8}},        {'_', {0, 0, 0, 0, 0, 0, 31}},
    };
    return glyphs;
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
    // x and y promote to int, so y - x may be negative, and the clamp keeps out-of-range t in
    // bounds: 100 towards 200 at t 0.25 gives 125, while t 2 gives 300, which is clamped to 255.
    const auto one = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
    };
    return Rgb{one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

double Noise(int32_t x, int32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps modulo 2^32, so negative coordinates are well defined and the
    // result depends only on x, y and seed.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits divided by 65535 give 0..1 with both ends reachable.
    return (h & 0xFFFF) / 65535.0;
}

// Every pixel starts black and unpainted, so the mask of a fresh picture is all black.
Picture::Picture(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      rgb_(static_cast<size_t>(width) * static_cast<size_t>(height), Rgb{0, 0, 0}),
      painted_(rgb_.size(), false) {}

void Picture::Set(int32_t x, int32_t y, Rgb c) {
    // Off-picture points are dropped quietly, which lets any shape overhang the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    rgb_[Index(x, y)] = c;
    painted_[Index(x, y)] = true;
}

void Picture::Erase(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    rgb_[Index(x, y)] = Rgb{0, 0, 0};
    // Also clears the painted flag, so the pixel leaves the mask and is skipped by Stamp.
    painted_[Index(x, y)] = false;
}

void Picture::Rect(double x, double y, double w, double h, Rgb c) {
    // A pixel is filled when its centre lies in [x, x + w) × [y, y + h). For example, Rect(2.3, 0,
    // 1, 1) fills only column 2 (centre 2.5), and Rect(2.6, 0, 1, 1) fills only column 3, because
    // 2.5 < 2.6.
    for (int32_t py = std::max(0, static_cast<int32_t>(std::floor(y))); py < height_ && py + 0.5 < y + h;
         ++py)
        for (int32_t px = std::max(0, static_cast<int32_t>(std::floor(x))); px < width_ && px + 0.5 < x + w;
             ++px)
            if (px + 0.5 >= x && py + 0.5 >= y) Set(px, py, c);
}

void Picture::Ellipse(double cx, double cy, double rx, double ry, Rgb c) {
    // A zero or negative radius draws nothing rather than dividing by zero.
    if (rx <= 0 || ry <= 0) return;
    // The scan box is one pixel wider than the ellipse, and each pixel centre is tested against
    // the normalised equation.
    for (int32_t py = std::max(0, static_cast<int32_t>(cy - ry - 1)); py <= cy + ry && py < height_; ++py) {
        for (int32_t px = std::max(0, static_cast<int32_t>(cx - rx - 1)); px <= cx + rx && px < width_;
             ++px) {
            const double dx = (px + 0.5 - cx) / rx, dy = (py + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Set(px, py, c);
        }
    }
}

void Picture::Polygon(const std::vector<double>& xy, Rgb c) {
    const size_t n = xy.size() / 2;
    // Fewer than three corners draw nothing, and an odd trailing coordinate is ignored.
    if (n < 3) return;
    double top = xy[1], bottom = xy[1];
    for (size_t i = 0; i < n; ++i) {
        top = std::min(top, xy[2 * i + 1]);
        bottom = std::max(bottom, xy[2 * i + 1]);
    }
    for (int32_t py = std::max(0, static_cast<int32_t>(top)); py <= bottom && py < height_; ++py) {
        const double sy = py + 0.5;
        std::vector<double> crossings;
        for (size_t i = 0; i < n; ++i) {
            const double x0 = xy[2 * i], y0 = xy[2 * i + 1];
            const double x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
            // An edge counts when exactly one end is at or below sy. A corner shared by two edges
            // is therefore counted once, and horizontal edges, whose y1 - y0 is zero, never reach
            // the division.
            if ((y0 <= sy) != (y1 <= sy)) crossings.push_back(x0 + (sy - y0) / (y1 - y0) * (x1 - x0));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up into spans inside the polygon, filled with the same
        // pixel-centre rule as Rect.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int32_t px = std::max(0, static_cast<int32_t>(std::floor(crossings[i])));
                 px < width_ && px + 0.5 < crossings[i + 1]; ++px)
                if (px + 0.5 >= crossings[i]) Set(px, py, c);
    }
}

void Picture::Line(double x0, double y0, double x1, double y1, double thickness, Rgb c) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    // A zero-length segment has no normal, so it becomes a disc whose diameter is the thickness.
    if (length == 0) {
        Disc(x0, y0, thickness / 2, c);
        return;
    }
    // The unit normal is scaled to half the thickness, giving a square-ended rectangle round the
    // segment: (0,0) to (10,0) at thickness 4 has corners at y = ±2.
    const double nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
    Polygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, c);
}

int32_t Picture::TextWidth(const std::string& text, int32_t scale) {
    // Each character takes 5 dots plus a 1-dot gap, and the last gap is dropped, so "AB" at scale
    // 2 is 2 × 6 × 2 − 2 = 22 pixels.
    return text.empty() ? 0 : static_cast<int32_t>(text.size()) * 6 * scale - scale;
}

void Picture::Text(double x, double y, int32_t scale, const std::string& text, Rgb c) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Characters without a glyph, such as space or lower case, draw nothing but still take a
        // cell, since the position follows i.
        auto glyph = Glyphs().find(text[i]);
        if (glyph == Glyphs().end()) continue;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph->second[row] & (16 >> column))
                    Rect(x + (static_cast<double>(i) * 6 + column) * scale, y + row * scale, scale, scale, c);
    }
}

void Picture::CentredText(double cx, double y, int32_t scale, const std::string& text, Rgb c) {
    // The left edge is rounded to a whole pixel, so "AB" at scale 2 centred on 32 starts at 21.
    Text(std::round(cx - TextWidth(text, scale) / 2.0), y, scale, text, c);
}

void Picture::Stamp(const Picture& source, double dx, double dy, double sx, double sy) {
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            // Each target pixel centre is mapped back into the source and floored, a
            // nearest-neighbour sample, so enlarged sources come out blocky and without gaps.
            const auto u = static_cast<int32_t>(std::floor((x + 0.5 - dx) / sx));
            const auto v = static_cast<int32_t>(std::floor((y + 0.5 - dy) / sy));
            // Target pixels under unpainted source pixels keep what they had.
            if (u >= 0 && v >= 0 && u < source.width() && v < source.height() && source.Painted(u, v))
                Set(x, y, source.At(u, v));
        }
    }
}

std::vector<uint8_t> Picture::Bmp() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(rgb_.size() * 3);
    // rgb_ runs row by row from the top, the order Bmp24 reads.
    for (const Rgb& c : rgb_) {
        bytes.push_back(c.r);
        bytes.push_back(c.g);
        bytes.push_back(c.b);
    }
    return Bmp24(width_, height_, bytes);
}

std::vector<uint8_t> Picture::MaskBmp() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(rgb_.size() * 3);
    // Painted pixels become white and the rest black, in all three channels.
    for (size_t i = 0; i < painted_.size(); ++i)
        bytes.insert(bytes.end(), 3, painted_[i] ? 255 : 0);
    return Bmp24(width_, height_, bytes);
}

std::vector<uint8_t> Bmp24(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    // Each stored row is padded to a multiple of four bytes, so width 5 needs 15 bytes, rounded up
    // to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // The 14-byte file header and 40-byte info header put the pixels at offset 54.
    AppendLe32(b, 54 + pixelBytes);
    AppendLe32(b, 0);
    AppendLe32(b, 54);
    AppendLe32(b, 40);
    AppendLe32(b, static_cast<uint32_t>(width));
    // A positive height means rows are stored bottom-up, hence the loop below starts at the last
    // row.
    AppendLe32(b, static_cast<uint32_t>(height));
    AppendLe16(b, 1);
    // The header declares one plane and 24 bits, with no compression, 2835 pixels per metre and no
    // palette.
    AppendLe16(b, 24);
    AppendLe32(b, 0);
    AppendLe32(b, pixelBytes);
    AppendLe32(b, 2835);
    AppendLe32(b, 2835);
    AppendLe32(b, 0);
    AppendLe32(b, 0);
    // rgb must hold width × height × 3 bytes, top row first.
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            // BMP stores each pixel as blue, green, red.
            b.push_back(rgb[i + 2]);
            b.push_back(rgb[i + 1]);
            b.push_back(rgb[i]);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad)
            b.push_back(0);
    }
    return b;
}

bool WriteTexture(const std::filesystem::path& folder, const std::string& name, const Picture& p) {
    const std::vector<uint8_t> bytes = p.Bmp();
    return WriteFileBytes(folder / (name + ".bmp"), bytes.data(), bytes.size());
}

bool WriteMaskedTexture(const std::filesystem::path& folder, const std::string& name, const Picture& p) {
    // The mask is written only if the texture was.
    const std::vector<uint8_t> mask = p.MaskBmp();
    return WriteTexture(folder, name, p) &&
           WriteFileBytes(folder / (name + "m.bmp"), mask.data(), mask.size());
}

}  // namespace mkdata
