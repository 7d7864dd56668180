// The fifteen stinger kinds' models "sting0.rwx".."sting14.rwx", into TEXTURES: a flying insect
// whose body runs along +x (the game turns the model so that +x points where it flies), with a
// sting behind, two eyes in front and a pair of see-through wings across z (the wing flap
// widens the model in x and z). Its origin flies at 0.5..1.5; everything lies within 0.4 of it.
// Kinds differ in colour, size and build: three builds of five colours, but for the kinds of the
// first level's first floors (3 and 6), which are built fat, nearly as tall as the 0.4 allows: a
// shot at eye level meets them over most of their flight.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>

#include "quest_art.h"

namespace mkdata {

namespace {

struct Colour {
    double r, g, b;
};

constexpr Colour BODIES[5] = {
    {0.95, 0.8, 0.1}, {0.2, 0.75, 0.3}, {0.85, 0.2, 0.2}, {0.3, 0.4, 0.95}, {0.7, 0.3, 0.85}};
struct Build {
    double length, height, width, wing;
};
constexpr Build BUILDS[3] = {{0.28, 0.12, 0.12, 0.36}, {0.32, 0.15, 0.14, 0.39}, {0.36, 0.1, 0.1, 0.39}};
constexpr Build FAT = {0.36, 0.36, 0.3, 0.4};
constexpr int FAT_KINDS[] = {3, 6};

std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

void Vertex(std::ostringstream& out, double x, double y, double z) {
    out << "  Vertex " << Num(x) << ' ' << Num(y) << ' ' << Num(z) << '\n';
}

std::string StingerModel(int kind) {
    const Colour c = BODIES[kind % 5];
    const bool fat = std::find(std::begin(FAT_KINDS), std::end(FAT_KINDS), kind) != std::end(FAT_KINDS);
    const Build b = fat ? FAT : BUILDS[kind / 5];
    std::ostringstream out;
    out << "# Stinger kind " << kind << ": body along +x, wings across z.\nModelBegin\nClumpBegin\n"
        << "  Surface 0.5 0.6 0.3\n  Color " << Num(c.r) << ' ' << Num(c.g) << ' ' << Num(c.b) << '\n';
    // The body: a double cone, front 1, back 2, top 3, bottom 4, sides 5 and 6.
    Vertex(out, b.length, 0, 0);
    Vertex(out, -b.length * 0.8, 0, 0);
    Vertex(out, 0, b.height, 0);
    Vertex(out, 0, -b.height, 0);
    Vertex(out, 0, 0, b.width);
    Vertex(out, 0, 0, -b.width);
    out << "  Triangle 1 3 5\n  Triangle 1 5 4\n  Triangle 1 4 6\n  Triangle 1 6 3\n"
        << "  Triangle 2 5 3\n  Triangle 2 4 5\n  Triangle 2 6 4\n  Triangle 2 3 6\n";
    // Dark bands and the sting.
    out << "  Color 0.1 0.1 0.1\n";
    // A black band round the back of the body, a little proud of it: a wasp's stripe.
    for (double x : {-0.2, -0.45}) {
        const double size = (1 + x / 0.8) * 1.04;
        Vertex(out, x * b.length, b.height * size, 0);
        Vertex(out, x * b.length, 0, b.width * size);
        Vertex(out, x * b.length, -b.height * size, 0);
        Vertex(out, x * b.length, 0, -b.width * size);
    }
    out << "  Quad 7 8 12 11\n  Quad 8 9 13 12\n  Quad 9 10 14 13\n  Quad 10 7 11 14\n";
    Vertex(out, -b.length * 0.8, 0, 0);
    Vertex(out, -b.length * 1.1, -b.height * 0.9, 0.02);
    Vertex(out, -b.length * 1.1, -b.height * 0.9, -0.02);
    out << "  Triangle 15 16 17\n";
    Vertex(out, b.length * 0.75, b.height * 0.3, b.width * 0.3);
    Vertex(out, b.length * 0.95, b.height * 0.1, b.width * 0.15);
    Vertex(out, b.length * 0.75, b.height * 0.45, b.width * 0.05);
    Vertex(out, b.length * 0.75, b.height * 0.3, -b.width * 0.3);
    Vertex(out, b.length * 0.95, b.height * 0.1, -b.width * 0.15);
    Vertex(out, b.length * 0.75, b.height * 0.45, -b.width * 0.05);
    out << "  Color 1 1 1\n  Triangle 18 19 20\n  Triangle 21 22 23\n";
    // The wings.
    out << "  Color 0.8 0.9 1\n  Opacity 0.6\n";
    for (double side : {1.0, -1.0}) {
        Vertex(out, b.length * 0.2, b.height * 0.7, side * b.width * 0.5);
        Vertex(out, -b.length * 0.3, b.height * 0.7, side * b.width * 0.5);
        Vertex(out, -b.length * 0.5, b.height * 0.9, side * b.wing);
        Vertex(out, b.length * 0.1, b.height * 0.9, side * b.wing);
    }
    out << "  Quad 24 25 26 27\n  Quad 28 29 30 31\nClumpEnd\nModelEnd\n";
    return out.str();
}

}  // namespace

bool WriteStingerModels(const std::filesystem::path& folder) {
    for (int kind = 0; kind < 15; ++kind)
        if (!WriteFileText(folder / ("sting" + std::to_string(kind) + ".rwx"), StingerModel(kind)))
            return false;
    return true;
}

}  // namespace mkdata
