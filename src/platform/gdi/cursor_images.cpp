/*
 * Builds the built-in cursor pictures and maps resource names to them. Each picture is either
 * drawn from rows of text or rasterised from geometric shapes tested at pixel centres, with a
 * white rim added around the black ink. GetCursorImage builds all eight on its first call and
 * returns references to them. CursorImageArgb turns a picture into 32-bit pixels with alpha.
 */
#include "platform/gdi/cursor_images.h"

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pictures drawn as text: 'X' black, 'o' white, anything else clear.
CursorImage FromArt(std::initializer_list<const char*> rows, int32_t hotX, int32_t hotY) {
    CursorImage image;
    image.hotX = hotX;
    image.hotY = hotY;
    // Every pixel starts clear, so short rows and missing rows leave the rest transparent.
    image.pixels.assign(static_cast<size_t>(CURSOR_SIZE) * CURSOR_SIZE, CursorPixel::Clear);
    int32_t y = 0;
    for (const char* row : rows) {
        // Characters past CURSOR_SIZE are dropped, and rows past CURSOR_SIZE are cut off by the
        // break below.
        for (int32_t x = 0; row[x] && x < CURSOR_SIZE; ++x) {
            const CursorPixel p = row[x] == 'X'   ? CursorPixel::Black
                                  : row[x] == 'o' ? CursorPixel::White
                                                  : CursorPixel::Clear;
            image.pixels[static_cast<size_t>(y) * CURSOR_SIZE + x] = p;
        }
        if (++y == CURSOR_SIZE) break;
    }
    return image;
}

// Pictures drawn as shapes: every pixel whose centre lies in a shape is black, and a one-pixel
// white rim around them keeps them visible on dark screens.
using Shape = std::function<bool(double x, double y)>;

CursorImage FromShapes(const std::vector<Shape>& shapes, int32_t hotX, int32_t hotY) {
    // Two passes: the first marks ink over the whole grid, so the rim pass can look at neighbours
    // on every side.
    std::array<bool, CURSOR_SIZE * CURSOR_SIZE> ink{};
    for (int32_t y = 0; y < CURSOR_SIZE; ++y) {
        for (int32_t x = 0; x < CURSOR_SIZE; ++x) {
            for (const Shape& shape : shapes) {
                // The test point is the pixel centre, and one matching shape is enough.
                if (shape(x + 0.5, y + 0.5)) {
                    ink[static_cast<size_t>(y) * CURSOR_SIZE + x] = true;
                    break;
                }
            }
        }
    }
    CursorImage image;
    image.hotX = hotX;
    image.hotY = hotY;
    image.pixels.assign(ink.size(), CursorPixel::Clear);
    for (int32_t y = 0; y < CURSOR_SIZE; ++y) {
        for (int32_t x = 0; x < CURSOR_SIZE; ++x) {
            const size_t i = static_cast<size_t>(y) * CURSOR_SIZE + x;
            if (ink[i]) {
                image.pixels[i] = CursorPixel::Black;
                continue;
            }
            bool near = false;
            // The rim checks all eight neighbours, diagonals included; neighbours outside the grid
            // count as no ink.
            for (int32_t dy = -1; dy <= 1 && !near; ++dy) {
                for (int32_t dx = -1; dx <= 1 && !near; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < CURSOR_SIZE && ny < CURSOR_SIZE &&
                           ink[static_cast<size_t>(ny) * CURSOR_SIZE + nx];
                }
            }
            if (near) image.pixels[i] = CursorPixel::White;
        }
    }
    return image;
}

// A stroke of the given thickness from (x0, y0) to (x1, y1).
Shape Stroke(double x0, double y0, double x1, double y1, double thickness) {
    // Projects the point onto the segment, clamps the projection to the segment's ends and
    // compares the squared distance with (thickness / 2) squared. A zero-length segment becomes a
    // disc around (x0, y0). With thickness 2, points within 1 pixel of the segment are inside.
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        const double ex = x - x0 - t * dx, ey = y - y0 - t * dy;
        return ex * ex + ey * ey <= thickness * thickness / 4;
    };
}

Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
    return [=](double x, double y) {
        // Each d is a cross product giving the point's side of one edge; the point is inside or on
        // an edge when the signs are not mixed, whichever way the corners wind.
        const double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
        const double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
        const double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
        const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    };
}

// An arrowhead whose tip is (x, y), pointing along the angle (radians, y down).
Shape Arrowhead(double x, double y, double angle, double length, double halfWidth) {
    const double ux = std::cos(angle), uy = std::sin(angle);
    // The base centre lies length behind the tip, and the corners lie halfWidth either side along
    // the perpendicular (-uy, ux). For example, tip (28.5, 15.5) at angle 0 with length 6 and half
    // width 4 gives corners (22.5, 19.5) and (22.5, 11.5).
    const double bx = x - ux * length, by = y - uy * length;
    return Triangle(x, y, bx - uy * halfWidth, by + ux * halfWidth, bx + uy * halfWidth, by - ux * halfWidth);
}

// The part of an ellipse's outline from angle a0 to a1 (radians, increasing clockwise on screen).
Shape EllipseArc(double cx, double cy, double rx, double ry, double a0, double a1, double thickness) {
    return [=](double x, double y) {
        // Dividing by the radii turns the ellipse into the unit circle; the radial error is scaled
        // back by the smaller radius to approximate a distance in pixels.
        const double nx = (x - cx) / rx, ny = (y - cy) / ry;
        const double rho = std::sqrt(nx * nx + ny * ny);
        if (std::fabs(rho - 1.0) * std::fmin(rx, ry) > thickness / 2) return false;
        double a = std::atan2(ny, nx);
        // Raises the angle by whole turns until it is at least a0, so an arc may run past 2 pi.
        // With a0 = -pi and a1 = pi the whole ring passes, since atan2 returns at most pi.
        while (a < a0)
            a += 2 * kPi;
        return a <= a1;
    };
}

// A rotation cursor: an arc round the axis, an arrowhead at the arc's end, the axis itself.
CursorImage RotationCursor(double rx, double ry, Shape axis) {
    const double cx = 15.5, cy = 15.5;
    // The arc spans 1.8 pi, leaving 0.2 pi open between its end and its start.
    const double a0 = 0.35 * kPi, a1 = 2.15 * kPi;
    // This is the arc's end point; the tangent below is the derivative (-rx sin a, ry cos a) of
    // this point's path, with y passed to atan2 first.
    const double ex = cx + rx * std::cos(a1), ey = cy + ry * std::sin(a1);
    // The tangent at the arc's end, in the direction of travel.
    const double tangent = std::atan2(ry * std::cos(a1), -rx * std::sin(a1));
    // The arrowhead's tip sits 3 pixels beyond the arc's end along that tangent.
    return FromShapes(
        {EllipseArc(cx, cy, rx, ry, a0, a1, 2.0),
         Arrowhead(ex + 3 * std::cos(tangent), ey + 3 * std::sin(tangent), tangent, 6, 4), axis},
        15, 15);
}

CursorImage MakeCursor(CursorPicture picture) {
    switch (picture) {
        case CursorPicture::Arrow:
            return FromArt({"X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
                            "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
                            "XoooooooooX.", "XooooooXXXXX", "XoooXooX....", "XooX.XooX...", "XoX..XooX...",
                            "XX....XooX..", "X.....XooX..", ".......XooX.", ".......XooX.", "........XX.."},
                           0, 0);
        case CursorPicture::Wait:
            return FromArt(
                {"XXXXXXXXXXXXX", "XoooooooooooX", "XXXXXXXXXXXXX", ".XoooooooooX.", ".XoXoXoXoXoX.",
                 ".XooXoXoXooX.", "..XooXoXooX..", "...XooXooX...", "....XoooX....", ".....XoX.....",
                 ".....XoX.....", "....XoooX....", "...XoooooX...", "..XoooXoooX..", ".XoooXoXoooX.",
                 ".XooXoXoXooX.", ".XoXoXoXoXoX.", "XXXXXXXXXXXXX", "XoooooooooooX", "XXXXXXXXXXXXX"},
                6, 10);
        case CursorPicture::Hand:
            return FromArt(
                {"......XX.........", ".....XooX........", ".....XooX........", ".....XooX........",
                 ".....XooX........", ".....XooXXX......", ".....XooXooXXX...", ".....XooXooXooXX.",
                 ".XXX.XooXooXooXoX", ".XooXXooooooooXoX", ".XoooXooooooooooX", "..XooXooooooooooX",
                 "...XoXooooooooooX", "...XooooooooooooX", "....XoooooooooooX", "....XooooooooooX.",
                 ".....XoooooooooX.", ".....XooooooooX..", "......XoooooooX..", "......XoooooooX..",
                 "......XXXXXXXXX.."},
                6, 0);
        case CursorPicture::MoveXY: {
            const double c = 15.5, reach = 13.0;
            // Each axis stroke stops 4 pixels short of its arrowhead tips, and the arrowheads, 6
            // long, reach back past that end, so shaft and head join.
            return FromShapes(
                {Stroke(c - reach + 4, c, c + reach - 4, c, 2.0),
                 Stroke(c, c - reach + 4, c, c + reach - 4, 2.0), Arrowhead(c + reach, c, 0.0, 6, 4),
                 Arrowhead(c - reach, c, kPi, 6, 4), Arrowhead(c, c + reach, kPi / 2, 6, 4),
                 Arrowhead(c, c - reach, -kPi / 2, 6, 4)},
                15, 15);
        }
        case CursorPicture::RotateX:
            return RotationCursor(5.0, 10.0, Stroke(3.5, 15.5, 27.5, 15.5, 2.0));
        case CursorPicture::RotateY:
            return RotationCursor(10.0, 5.0, Stroke(15.5, 3.5, 15.5, 27.5, 2.0));
        case CursorPicture::RotateZ:
            // Here the axis is a disc of radius 2 at the centre.
            return RotationCursor(9.0, 9.0, [](double x, double y) {
                return (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) <= 4.0;
            });
        case CursorPicture::Zoom:
            return FromShapes(
                {EllipseArc(12.5, 12.5, 7.5, 7.5, -kPi, kPi, 2.0), Stroke(18.5, 18.5, 26.5, 26.5, 4.0)}, 12,
                12);
    }
    // A value outside the listed pictures gets an empty image.
    return CursorImage{};
}

}  // namespace

const CursorImage& GetCursorImage(CursorPicture picture) {
    // The array is indexed by the enum value, so its order must follow CursorPicture's numbering.
    // As a function-local static, it is built on the first call only.
    static const std::array<CursorImage, 8> images = {
        MakeCursor(CursorPicture::Arrow),   MakeCursor(CursorPicture::Wait),
        MakeCursor(CursorPicture::Hand),    MakeCursor(CursorPicture::MoveXY),
        MakeCursor(CursorPicture::RotateX), MakeCursor(CursorPicture::RotateY),
        MakeCursor(CursorPicture::RotateZ), MakeCursor(CursorPicture::Zoom),
    };
    return images[static_cast<size_t>(picture)];
}

namespace {

bool SameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    // Compares one character at a time, passing each through unsigned char as tolower requires.
    // The names match only when both end together, so "CursorX" does not match "CursorXY".
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

}  // namespace

bool CursorPictureFromName(const std::string& name, CursorPicture& picture) {
    // Only six pictures have names here; Arrow and Wait have none.
    static const std::array<std::pair<const char*, CursorPicture>, 6> names = {{
        {"CrsHand", CursorPicture::Hand},
        {"CursorXY", CursorPicture::MoveXY},
        {"CursorRX", CursorPicture::RotateX},
        {"CursorRY", CursorPicture::RotateY},
        {"CursorRZ", CursorPicture::RotateZ},
        {"CursorZoom", CursorPicture::Zoom},
    }};
    for (const auto& [n, s] : names) {
        if (SameNameIgnoringCase(name, n)) {
            picture = s;
            return true;
        }
    }
    // picture is left untouched when no name matches.
    return false;
}

std::vector<uint32_t> CursorImageArgb(const CursorImage& image) {
    // Clear pixels stay 0, fully transparent; black and white get an alpha of 0xFF in the top
    // byte.
    std::vector<uint32_t> argb(image.pixels.size(), 0);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        if (image.pixels[i] == CursorPixel::Black) argb[i] = 0xFF000000u;
        if (image.pixels[i] == CursorPixel::White) argb[i] = 0xFFFFFFFFu;
    }
    return argb;
}

}  // namespace plat
