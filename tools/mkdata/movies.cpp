// The sample movies: a title in block letters, a simple moving scene, a strip that shows how
// far the movie has played, and a chord. All drawing and sound is integer arithmetic, so the
// files come out the same on every machine with the same encoders.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "movie_samples.h"

namespace mkdata {

namespace {

constexpr AviVideoCodec CP = AviVideoCodec::CINEPAK;
constexpr AviVideoCodec MV = AviVideoCodec::MSVIDEO1;

// clang-format off
const SampleMovie kMovies[] = {
    // The three logo movies at start-up; the third is shown taller.
    {"logo1.avi", "VELKOR", 320, 240, 30, CP, MovieScene::RINGS, 0x102060, 0x000010, {262, 330, 392}},
    {"logo2.avi", "IRONWORKS", 320, 240, 30, MV, MovieScene::STRIPES, 0x603010, 0x100800, {220, 277, 330}},
    {"logo3.avi", "ZANDREL", 320, 360, 30, MV, MovieScene::BOUNCE, 0x206020, 0x001000, {196, 247, 294}},
    // The introduction of a new game: the tower, its floors, the robots, the workshop; then
    // the entries no sequence reaches.
    {"s1.avi", "THE TOWER", 320, 240, 30, MV, MovieScene::FLOORS, 0x404080, 0x101020, {262, 0, 0}},
    {"s2.avi", "FIVE FLOORS", 320, 240, 30, MV, MovieScene::FLOORS, 0x408040, 0x102010, {294, 0, 0}},
    {"s3.avi", "THREE ROBOTS", 320, 240, 30, MV, MovieScene::ROBOT, 0x804040, 0x201010, {330, 0, 0}},
    {"s4.avi", "THE WORKSHOP", 320, 240, 30, MV, MovieScene::STRIPES, 0x808040, 0x202010, {349, 0, 0}},
    {"s5.avi", "BUILD ONE", 320, 240, 30, MV, MovieScene::ROBOT, 0x408080, 0x102020, {392, 0, 0}},
    {"s6.avi", "BEAT THE CLOCK", 320, 240, 30, MV, MovieScene::RINGS, 0x804080, 0x201020, {440, 0, 0}},
    {"s7.avi", "CHOOSE YOURS", 320, 240, 30, MV, MovieScene::BOUNCE, 0x606060, 0x101010, {494, 0, 0}},
    {"s8.avi", "EXTRA 8", 320, 240, 30, MV, MovieScene::SLIDE, 0x305070, 0x000000, {523, 0, 0}},
    {"s9.avi", "EXTRA 9", 320, 240, 30, MV, MovieScene::STRIPES, 0x703050, 0x000000, {587, 0, 0}},
    {"s11.avi", "EXTRA 11", 320, 240, 30, MV, MovieScene::RINGS, 0x507030, 0x000000, {659, 0, 0}},
    {"s12.avi", "EXTRA 12", 320, 240, 30, MV, MovieScene::BOUNCE, 0x705030, 0x000000, {698, 0, 0}},
    // Each robot's own movie after it is completed in the workshop: it turns, ready to go down.
    {"s100.avi", "ROBOT 1 READY", 320, 240, 30, MV, MovieScene::ROBOT, 0x2060A0, 0x002040, {262, 392, 0}},
    {"s101.avi", "ROBOT 2 READY", 320, 240, 30, MV, MovieScene::ROBOT, 0xA06020, 0x402000, {294, 440, 0}},
    {"s102.avi", "ROBOT 3 READY", 320, 240, 30, MV, MovieScene::ROBOT, 0x20A060, 0x004020, {330, 494, 0}},
    // The cockpit: the start of a quest and game over, per robot, in the 320x200 quest view.
    {"s130.avi", "START 1", 320, 200, 30, MV, MovieScene::RINGS, 0x003060, 0x000000, {392, 494, 587}},
    {"s131.avi", "START 2", 320, 200, 30, MV, MovieScene::SLIDE, 0x306000, 0x000000, {440, 554, 659}},
    {"s132.avi", "START 3", 320, 200, 30, MV, MovieScene::BOUNCE, 0x600030, 0x000000, {494, 622, 740}},
    {"gmovr0.avi", "GAME OVER", 320, 200, 30, MV, MovieScene::STRIPES, 0x800000, 0x200000, {131, 156, 196}},
    {"gmovr1.avi", "GAME OVER", 320, 200, 30, MV, MovieScene::RINGS, 0x800020, 0x200008, {123, 147, 185}},
    {"gmovr2.avi", "GAME OVER", 320, 200, 30, MV, MovieScene::SLIDE, 0x802000, 0x200800, {117, 139, 175}},
    // The ending after the final door.
    {"s14.avi", "THE END", 320, 240, 30, CP, MovieScene::FLOORS, 0xC0A020, 0x302000, {262, 330, 392}},
};
// clang-format on

// Block letters, 5 columns by 7 rows, the top row first and the leftmost column in bit 4.
struct Glyph {
    char c;
    uint8_t rows[7];
};
// clang-format off
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};
// clang-format on

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c) return &g;
    }
    return nullptr;  // a space, or a character drawn as one
}

// A 24-bit picture with clipped drawing.
struct Canvas {
    uint8_t* rgb;
    int pitch;
    int width;
    int height;

    void Put(int x, int y, uint32_t color) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = rgb + size_t(y) * size_t(pitch) + size_t(x) * 3;
        p[0] = uint8_t(color >> 16);
        p[1] = uint8_t(color >> 8);
        p[2] = uint8_t(color);
    }
    void Fill(int x, int y, int w, int h, uint32_t color) {
        int x0 = std::max(x, 0), y0 = std::max(y, 0);
        int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
        for (int yy = y0; yy < y1; ++yy) {
            for (int xx = x0; xx < x1; ++xx)
                Put(xx, yy, color);
        }
    }
};

uint32_t Mix(uint32_t a, uint32_t b, int num, int den) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
        out |= uint32_t(ca + (cb - ca) * num / den) << shift;
    }
    return out;
}

// The title, centred at row y, as large as fits (at most 4 pixels a dot), with a dark shadow.
void DrawTitle(Canvas& c, const char* text, int y) {
    const int len = int(std::strlen(text));
    const int scale = std::clamp((c.width - 16) / std::max(6 * len, 1), 1, 4);
    const int textWidth = (6 * len - 1) * scale;
    const int left = (c.width - textWidth) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        const int off = pass == 0 ? scale / 2 + 1 : 0;
        const uint32_t color = pass == 0 ? 0x000000 : 0xFFFFE0;
        for (int i = 0; i < len; ++i) {
            const Glyph* g = FindGlyph(text[i]);
            if (!g) continue;
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (g->rows[row] & (0x10 >> col)) {
                        c.Fill(left + (6 * i + col) * scale + off, y + row * scale + off, scale, scale,
                               color);
                    }
                }
            }
        }
    }
}

// One voice of the chord: a parabola per half period, close enough to a sine and exact in
// integers. `phase` runs over 0..65535 for one period; the result lies in -8192..8192.
int Voice(uint32_t phase) {
    int t = int(phase & 0x7FFF);
    int v = int((int64_t(t) * (32768 - t)) >> 15);
    return (phase & 0x8000) ? -v : v;
}

// The moving part of the picture, in the area between the title and the strip at the bottom.
void DrawScene(Canvas& c, const SampleMovie& m, int index, int top, int bottom) {
    const uint32_t accent = Mix(m.top, 0xFFFFFF, 2, 3);
    const int area = bottom - top;
    const int cx = c.width / 2, cy = top + area / 2;
    switch (m.scene) {
        case MovieScene::RINGS: {
            // Squares grow from the middle, a new one every few frames.
            for (int k = 0; k < 4; ++k) {
                int r = (index * 3 + k * 20) % 80;
                c.Fill(cx - r, cy - r, 2 * r, 3, accent);
                c.Fill(cx - r, cy + r - 3, 2 * r, 3, accent);
                c.Fill(cx - r, cy - r, 3, 2 * r, accent);
                c.Fill(cx + r - 3, cy - r, 3, 2 * r, accent);
            }
            break;
        }
        case MovieScene::SLIDE: {
            int size = area / 3;
            int x = (c.width - size) * index / std::max(m.frames - 1, 1);
            c.Fill(x, cy - size / 2, size, size, accent);
            break;
        }
        case MovieScene::BOUNCE: {
            // A ball that drops and bounces twice over the movie, on a parabola in integers.
            int size = 24;
            int period = std::max(m.frames / 2, 1);
            int t = index % period;
            int height = area - size;
            int y = top + height - 4 * height * t * (period - t) / (period * period);
            int x = (c.width - size) * index / std::max(m.frames - 1, 1);
            c.Fill(x, y, size, size, accent);
            break;
        }
        case MovieScene::ROBOT: {
            // A robot of boxes turning once round: its front (with eyes), back and sides, each
            // as wide as the turn shows it; the far arm and leg first, the near ones last.
            const uint32_t phase = uint32_t(index) * 65536u / uint32_t(std::max(m.frames, 1));
            const int cosine = Voice(phase + 16384), sine = Voice(phase);
            const uint32_t back = Mix(accent, 0x000000, 2, 3), side = Mix(accent, 0x000000, 1, 3);
            const int height = std::max(area - 8, 24);
            const int top0 = cy - height / 2;
            // A box at offset ox along the robot's width, half-width w and half-depth d.
            auto box = [&](int y, int h, int ox, int w, int d) {
                const int centre = cx + ox * cosine / 8192;
                const int faceShift = d * sine / 8192, faceHalf = w * std::abs(cosine) / 8192;
                const int sideShift = w * cosine / 8192, sideHalf = d * std::abs(sine) / 8192;
                if (cosine > 0) {
                    c.Fill(centre + faceShift - faceHalf, y, 2 * faceHalf, h, accent);
                } else {
                    c.Fill(centre - faceShift - faceHalf, y, 2 * faceHalf, h, back);
                }
                const int sx = sine < 0 ? centre + sideShift : centre - sideShift;
                c.Fill(sx - sideHalf, y, 2 * sideHalf, h, side);
            };
            const int unit = height / 10;
            const int bodyTop = top0 + 2 * unit + 2, legTop = top0 + 6 * unit + 2;
            for (int pass = 0; pass < 2; ++pass) {
                // The limbs on the far side (pass 0) go behind the body, the near ones over it.
                for (int sideSign : {-1, 1}) {
                    const bool far = sideSign * sine > 0;
                    if (far != (pass == 0)) continue;
                    box(bodyTop, 3 * unit, sideSign * 3 * unit, unit / 2 + 1, unit / 2 + 1);  // arm
                    box(legTop, 4 * unit - 2, sideSign * unit, unit / 2 + 1, unit / 2 + 1);   // leg
                }
                if (pass == 0) {
                    box(top0, 2 * unit, 0, unit + unit / 2, unit + unit / 2);  // head
                    box(bodyTop, 4 * unit, 0, 2 * unit + unit / 2, unit + unit / 2);
                }
            }
            if (cosine > 2048) {
                // The eyes, while it faces us.
                const int eye = std::max(unit / 2, 2);
                const int shift = (unit + unit / 2) * sine / 8192, gap = unit * cosine / 8192 / 2;
                c.Fill(cx + shift - gap - eye, top0 + unit - eye / 2, eye, eye, 0xFFFF40);
                c.Fill(cx + shift + gap, top0 + unit - eye / 2, eye, eye, 0xFFFF40);
            }
            break;
        }
        case MovieScene::FLOORS: {
            // The tower's five floors one above the other, lit one after another from the top
            // down: the way the robot goes.
            const int floorHeight = std::max(area / 5, 4);
            const int lit = std::min(index * 5 / std::max(m.frames, 1), 4);
            for (int f = 0; f < 5; ++f) {
                const int y = top + f * floorHeight;
                c.Fill(cx - 70, y, 140, 2, accent);
                c.Fill(cx - 70, y, 2, floorHeight, accent);
                c.Fill(cx + 68, y, 2, floorHeight, accent);
                if (f == lit) c.Fill(cx - 60, y + 4, 120, floorHeight - 6, Mix(accent, 0xFFFFFF, 1, 2));
            }
            c.Fill(cx - 70, top + 5 * floorHeight, 140, 2, accent);
            break;
        }
        case MovieScene::STRIPES: {
            // A band of stripes running across the middle.
            for (int y = cy - 16; y < cy + 16; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    if (((x + y + index * 4) / 16) % 2 == 0) c.Put(x, y, accent);
                }
            }
            break;
        }
    }
}

}  // namespace

std::span<const SampleMovie> SampleMovies() {
    return kMovies;
}

void DrawSampleMovieFrame(const SampleMovie& m, int index, uint8_t* rgb, int pitch) {
    Canvas c{rgb, pitch, m.width, m.height};
    for (int y = 0; y < m.height; ++y) {
        c.Fill(0, y, m.width, 1, Mix(m.top, m.bottom, y, m.height));
    }
    const int titleTop = 16;
    const int sceneTop = titleTop + 7 * 4 + 12;
    const int markerTop = m.height - kMovieMarkerHeight;
    DrawScene(c, m, index, sceneTop, markerTop - 4);
    DrawTitle(c, m.title, titleTop);
    const int end = MovieMarkerEnd(index, m.frames, m.width);
    c.Fill(0, markerTop, end, kMovieMarkerHeight, 0xFFFFFF);
    c.Fill(end, markerTop, m.width - end, kMovieMarkerHeight, 0x000000);
}

std::vector<int16_t> SampleMovieSound(const SampleMovie& m) {
    const int total = m.frames * kMovieSamplesPerFrame;
    const int fadeIn = kMovieAudioRate / 50;  // 20 ms
    const int fadeOut = kMovieAudioRate / 5;  // 200 ms
    std::vector<int16_t> sound(static_cast<size_t>(total));
    std::array<uint32_t, 3> phase{};
    for (int i = 0; i < total; ++i) {
        int sum = 0;
        for (size_t v = 0; v < 3; ++v) {
            if (m.chord[v] <= 0) continue;
            sum += Voice(phase[v]);
            phase[v] += uint32_t(m.chord[v]) * 65536u / kMovieAudioRate;
        }
        int envelope = 256;
        if (i < fadeIn) {
            envelope = i * 256 / fadeIn;
        } else if (total - i < fadeOut) {
            envelope = (total - i) * 256 / fadeOut;
        }
        sound[size_t(i)] = int16_t(std::clamp(sum * envelope / 256, -32767, 32767));
    }
    return sound;
}

bool EncodeSampleMovie(const SampleMovie& m, std::vector<uint8_t>* bytes) {
    AviParams params;
    params.width = m.width;
    params.height = m.height;
    params.fps = kMovieFps;
    params.frames = m.frames;
    params.codec = m.codec;
    params.keyInterval = kMovieFps;
    params.audioRate = kMovieAudioRate;
    auto draw = [&m](int index, uint8_t* rgb, int pitch) { DrawSampleMovieFrame(m, index, rgb, pitch); };
    return EncodeAvi(params, draw, SampleMovieSound(m), bytes);
}

bool WriteMovies(const DataTree& tree) {
    std::vector<uint8_t> bytes;
    for (const SampleMovie& m : kMovies) {
        const std::filesystem::path path = tree.movies() / m.file;
        if (!EncodeSampleMovie(m, &bytes)) {
            std::fprintf(stderr, "mkdata: cannot build %s\n", path.c_str());
            return false;
        }
        if (!WriteFileBytes(path, bytes.data(), bytes.size())) return false;
    }
    return true;
}

}  // namespace mkdata
