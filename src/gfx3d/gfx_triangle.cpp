#include "gfx3d/gfx_triangle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "gfx3d/gfx_colour.h"

namespace {

// Texture coordinates and the lighting terms are worked out exactly (with the division that
// corrects them for perspective) at the start of every segment of a span, and stepped
// linearly within it. Segments are 16 pixels long in views up to WIDE_VIEW pixels wide and 32
// in wider ones, where 32 pixels are as small a part of the view.
constexpr int32_t SHORT_SEGMENT = 16, LONG_SEGMENT = 32, WIDE_VIEW = 400;
constexpr float FIXED_ONE = 65536.0f;

// 16.16 fixed point of a float; values past any texture's repeat give 0 rather than
// overflowing.
inline int64_t ToFixed(float f) {
    return f > -1e13f && f < 1e13f ? static_cast<int64_t>(f * FIXED_ONE) : 0;
}

// NaN gives 0.
inline float Clamp01(float f) {
    return std::max(0.0f, std::min(f, 1.0f));
}

// Scales each channel by d / 256 (d up to 256) and adds s (up to 255), saturating at 255.
inline uint32_t ShadeRgb(uint32_t rgb, uint32_t d, uint32_t s) {
    uint32_t rb = (((rgb & 0xFF00FFu) * d) >> 8) & 0xFF00FFu;
    uint32_t g = (((rgb & 0x00FF00u) * d) >> 8) & 0x00FF00u;
    rb += s * 0x010001u;
    const uint32_t over = rb & 0x01000100u;
    rb = (rb | (over - (over >> 8))) & 0xFF00FFu;
    g += s << 8;
    if (g > 0xFF00u) g = 0xFF00u;
    return rb | g;
}

// Images through the palette mix two palette colours in a 4 x 4 ordered pattern: for each
// RGB565 colour the table `mix` gives the nearest palette colour, a second colour on the far
// side of the colour from it, and how many of the sixteen places of the pattern take the second
// (gfx_colour.h). A shade between the palette's colours so shows, over a few pixels, as itself,
// as on the 16-bit screen, and since each pixel takes one of two colours that both lie near its
// own, a dim surface keeps its hue and its texture (a dither of each channel on its own would
// scatter red, green and blue dots over it). A palette colour stays as it is.
constexpr std::array<std::array<int32_t, 4>, 4> DITHER = {
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// src * a + dst * (1 - a) for a = alpha / 256, rounded.
inline uint32_t BlendRgb(uint32_t src, uint32_t dst, uint32_t alpha) {
    const uint32_t rest = 256 - alpha;
    const uint32_t rb = ((src & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * rest + 0x800080u) >> 8;
    const uint32_t g = ((src & 0x00FF00u) * alpha + (dst & 0x00FF00u) * rest + 0x008000u) >> 8;
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Everything a span needs that stays the same across the triangle.
struct SpanSetup {
    const uint32_t* texels = nullptr;
    int32_t texWidth = 1, texHeight = 1;
    uint32_t uMask = 0, vMask = 0, uShift = 0;  // power-of-two sizes
    uint32_t base = 0;
    uint32_t alpha = 256;
    const uint32_t* mix = nullptr;
    const uint32_t* paletteRgb = nullptr;
    int32_t segment = SHORT_SEGMENT;
    float inverseSegment = 1.0f / SHORT_SEGMENT;
    // The nearest corner's 1 / z: no pixel is taken nearer, however thin the triangle and
    // however far rounding carries the interpolation past its corners.
    float nearestIz = 0;
};

struct Attributes {
    float iz, uz, vz, dz, sz;
};

// One row of a triangle: pixels [x, xEnd) of image row y, with the attributes at x.
struct Span {
    int32_t x, xEnd, y;
    Attributes g;
};

// Where the spans go.
struct Rows {
    uint8_t* pixels;
    int32_t pitch;
    float* depth;
    int32_t depthPitch;
};

// One segment of a span. Pixel i of it has depth iz + i * izStep and the fixed-point values
// u + i * du and so on: every pixel is worked out from the start of its segment alone, so
// that pixels done several at a time come out the same as pixels done one by one.
struct Segment {
    float iz, izStep;
    int64_t u, v;  // 16.16 texels
    int32_t du, dv;
    // 8.16 diffuse, 0 to 256, and specular, 0 to 255. Both ends of a segment lie in range and
    // the steps are rounded towards zero, so every pixel's value does too.
    int32_t d, dd;
    int32_t s, ds;
};

constexpr int32_t MAX_STEP = (1 << 30) / LONG_SEGMENT;

inline int32_t StepOf(float f) {
    return static_cast<int32_t>(std::clamp<int64_t>(ToFixed(f), -MAX_STEP, MAX_STEP));
}

// Works out the segment of n pixels from g, then moves g and its depth z (1 / g.iz) to the
// segment's end.
template <bool TEXTURED, bool LIT>
inline Segment MakeSegment(const SpanSetup& s, Attributes& g, float& z, const Attributes& step, int32_t n) {
    const float fn = static_cast<float>(n), inverseN = n == s.segment ? s.inverseSegment : 1.0f / fn;
    const Attributes e{g.iz + step.iz * fn, g.uz + step.uz * fn, g.vz + step.vz * fn, g.dz + step.dz * fn,
                       g.sz + step.sz * fn};
    const float z0 = z;
    const float z1 = e.iz > 0 ? 1.0f / e.iz : z0;
    Segment k{g.iz, step.iz, 0, 0, 0, 0, 0, 0, 0, 0};
    if constexpr (TEXTURED) {
        const float width = static_cast<float>(s.texWidth), height = static_cast<float>(s.texHeight);
        const float u0 = g.uz * z0 * width, u1 = e.uz * z1 * width;
        const float v0 = g.vz * z0 * height, v1 = e.vz * z1 * height;
        k.u = ToFixed(u0);
        k.v = ToFixed(v0);
        k.du = StepOf((u1 - u0) * inverseN);
        k.dv = StepOf((v1 - v0) * inverseN);
    }
    if constexpr (LIT) {
        const float d0 = Clamp01(g.dz * z0) * 256.0f, d1 = Clamp01(e.dz * z1) * 256.0f;
        const float s0 = Clamp01(g.sz * z0) * 255.0f, s1 = Clamp01(e.sz * z1) * 255.0f;
        k.d = static_cast<int32_t>(d0 * FIXED_ONE);
        k.dd = static_cast<int32_t>((d1 - d0) * inverseN * FIXED_ONE);
        k.s = static_cast<int32_t>(s0 * FIXED_ONE);
        k.ds = static_cast<int32_t>((s1 - s0) * inverseN * FIXED_ONE);
    }
    g = e;
    z = z1;
    return k;
}

template <bool POW2>
inline uint32_t Texel(const SpanSetup& s, int64_t u, int64_t v) {
    if constexpr (POW2) {
        const uint32_t ui = static_cast<uint32_t>(u >> 16) & s.uMask;
        const uint32_t vi = static_cast<uint32_t>(v >> 16) & s.vMask;
        return s.texels[(vi << s.uShift) | ui];
    } else {
        int64_t ui = (u >> 16) % s.texWidth, vi = (v >> 16) % s.texHeight;
        ui += ui < 0 ? s.texWidth : 0;
        vi += vi < 0 ? s.texHeight : 0;
        return s.texels[vi * s.texWidth + ui];
    }
}

// Pixel i of segment k, at x of an image row whose places in the pattern are dither.
template <int DEPTH, bool TEXTURED, bool POW2, bool LIT, bool BLEND>
inline void Pixel(const SpanSetup& s, const Segment& k, int32_t i, uint8_t* row, float* depth, int32_t x,
                  const std::array<int32_t, 4>& dither) {
    const float iz = std::min(k.iz + static_cast<float>(i) * k.izStep, s.nearestIz);
    if (!(iz > depth[x])) return;
    uint32_t rgb = s.base;
    if constexpr (TEXTURED) {
        rgb = Texel<POW2>(s, k.u + int64_t{i} * k.du, k.v + int64_t{i} * k.dv);
        if ((rgb >> 24) == 0) return;
    }
    if constexpr (LIT)
        rgb = ShadeRgb(rgb, static_cast<uint32_t>((k.d + i * k.dd) >> 16),
                       static_cast<uint32_t>((k.s + i * k.ds) >> 16));
    if constexpr (BLEND) {
        const uint32_t under =
            DEPTH == 16 ? GfxUnpack565(reinterpret_cast<uint16_t*>(row)[x]) : s.paletteRgb[row[x]];
        rgb = BlendRgb(rgb, under, s.alpha);
    } else {
        depth[x] = iz;
    }
    if constexpr (DEPTH == 16)
        reinterpret_cast<uint16_t*>(row)[x] = GfxPackRgb(rgb);
    else
        row[x] = GfxMixedIndex(s.mix[GfxPackRgb(rgb)], dither[x & 3]);
}

// Walks the segments of a triangle's spans: each Next() gives the next segment k, of n
// pixels from x, in the image row `row` and depth row `depth`.
class SegmentWalk {
  public:
    SegmentWalk(const SpanSetup& s, const Span* spans, int32_t count, const Attributes& step,
                const Rows& rows)
        : setup_(s), span_(spans), end_(spans + count), step_(step), rows_(rows) {}

    template <bool TEXTURED, bool LIT>
    bool Next() {
        x += n;
        if (x >= xEnd_) {
            if (span_ == end_) return false;
            y = span_->y;
            row = rows_.pixels + static_cast<ptrdiff_t>(y) * rows_.pitch;
            depth = rows_.depth + static_cast<ptrdiff_t>(y) * rows_.depthPitch;
            g_ = span_->g;
            z_ = 1.0f / g_.iz;
            x = span_->x;
            xEnd_ = span_->xEnd;
            ++span_;
        }
        n = std::min(setup_.segment, xEnd_ - x);
        k = MakeSegment<TEXTURED, LIT>(setup_, g_, z_, step_, n);
        return true;
    }

    Segment k{};
    uint8_t* row = nullptr;
    float* depth = nullptr;
    int32_t x = 0, n = 0, y = 0;

  private:
    const SpanSetup& setup_;
    const Span* span_;
    const Span* end_;
    const Attributes& step_;
    const Rows& rows_;
    Attributes g_{};
    float z_ = 0;
    int32_t xEnd_ = 0;
};

template <int DEPTH, bool TEXTURED, bool POW2, bool LIT, bool BLEND>
void FillRows(const SpanSetup& s, const Span* spans, int32_t count, const Attributes& step,
              const Rows& rows) {
    for (SegmentWalk w(s, spans, count, step, rows); w.Next<TEXTURED, LIT>();)
        for (int32_t i = 0; i < w.n; ++i)
            Pixel<DEPTH, TEXTURED, POW2, LIT, BLEND>(s, w.k, i, w.row, w.depth, w.x + i, DITHER[w.y & 3]);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define GFX_WIDE_SPANS 1

// Eight pixels at a time with AVX2, the same arithmetic as Pixel lane by lane.
#define GFX_WIDE __attribute__((target("avx2")))

GFX_WIDE inline __m256i Splat(uint32_t v) {
    return _mm256_set1_epi32(static_cast<int32_t>(v));
}

GFX_WIDE inline __m256i ShadeWide(__m256i rgb, __m256i d, __m256i s) {
    const __m256i rb = _mm256_and_si256(
        _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(rgb, Splat(0xFF00FF)), d), 8), Splat(0xFF00FF));
    const __m256i g = _mm256_and_si256(
        _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(rgb, Splat(0x00FF00)), d), 8), Splat(0x00FF00));
    // The highlight added to each channel with the sum held at 255.
    const __m256i highlight =
        _mm256_or_si256(_mm256_or_si256(s, _mm256_slli_epi32(s, 8)), _mm256_slli_epi32(s, 16));
    return _mm256_adds_epu8(_mm256_or_si256(rb, g), highlight);
}

GFX_WIDE inline __m256i BlendWide(__m256i src, __m256i dst, uint32_t alpha) {
    const __m256i a = Splat(alpha), rest = Splat(256 - alpha);
    const __m256i rb = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(src, Splat(0xFF00FF)), a),
                                          _mm256_mullo_epi32(_mm256_and_si256(dst, Splat(0xFF00FF)), rest)),
                         Splat(0x800080)),
        8);
    const __m256i g = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(src, Splat(0x00FF00)), a),
                                          _mm256_mullo_epi32(_mm256_and_si256(dst, Splat(0x00FF00)), rest)),
                         Splat(0x008000)),
        8);
    return _mm256_or_si256(_mm256_and_si256(rb, Splat(0xFF00FF)), _mm256_and_si256(g, Splat(0x00FF00)));
}

GFX_WIDE inline __m256i Unpack565Wide(__m256i v) {
    const __m256i r = _mm256_srli_epi32(v, 11);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 5), Splat(63));
    const __m256i b = _mm256_and_si256(v, Splat(31));
    const __m256i r8 = _mm256_or_si256(_mm256_slli_epi32(r, 3), _mm256_srli_epi32(r, 2));
    const __m256i g8 = _mm256_or_si256(_mm256_slli_epi32(g, 2), _mm256_srli_epi32(g, 4));
    const __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r8, 16), _mm256_slli_epi32(g8, 8)), b8);
}

GFX_WIDE inline __m256i Pack565Wide(__m256i rgb) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(rgb, 8), Splat(0xF800)),
                                           _mm256_and_si256(_mm256_srli_epi32(rgb, 5), Splat(0x07E0))),
                           _mm256_and_si256(_mm256_srli_epi32(rgb, 3), Splat(0x001F)));
}

// Eight 32-bit lanes narrowed to eight 16-bit values in order: colours (0 to 65535), and
// masks (0 or all ones).
GFX_WIDE inline __m128i NarrowColours(__m256i v) {
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08));
}
GFX_WIDE inline __m128i NarrowMask(__m256i v) {
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0x08));
}

// The integer values of eight pixels of a segment, one per lane; the next eight add eight
// steps.
struct WideLanes {
    __m256i u, v, d, s;
};

// The places in the pattern of eight pixels from x of image row y.
GFX_WIDE inline __m256i DitherLanes(int32_t x, int32_t y) {
    const std::array<int32_t, 4>& row = DITHER[static_cast<size_t>(y & 3)];
    return _mm256_setr_epi32(row[x & 3], row[(x + 1) & 3], row[(x + 2) & 3], row[(x + 3) & 3], row[x & 3],
                             row[(x + 1) & 3], row[(x + 2) & 3], row[(x + 3) & 3]);
}

// Pixels i to i + 7 of a segment, of which those in the mask `valid` are in the span:
// `pixels` and `depth` point at pixel i's colour and depth; `lanes` holds pixel i's values;
// `dither` the eight pixels' places in the pattern (images through the palette).
template <int DEPTH, bool TEXTURED, bool LIT, bool BLEND>
GFX_WIDE inline void WideGroup(const SpanSetup& s, const Segment& k, __m256 index, const WideLanes& lanes,
                               uint8_t* pixels, float* depth, __m256i valid, __m256i dither) {
    // min(nearest, iz) gives iz when either is NaN, as std::min(iz, nearest) does.
    const __m256 iz =
        _mm256_min_ps(_mm256_set1_ps(s.nearestIz),
                      _mm256_add_ps(_mm256_set1_ps(k.iz), _mm256_mul_ps(index, _mm256_set1_ps(k.izStep))));
    __m256i keep =
        _mm256_and_si256(valid, _mm256_castps_si256(_mm256_cmp_ps(iz, _mm256_loadu_ps(depth), _CMP_GT_OQ)));
    if (_mm256_testz_si256(keep, keep)) return;
    __m256i rgb = Splat(s.base);
    if constexpr (TEXTURED) {
        const __m256i ui = _mm256_and_si256(_mm256_srli_epi32(lanes.u, 16), Splat(s.uMask));
        const __m256i vi = _mm256_and_si256(_mm256_srli_epi32(lanes.v, 16), Splat(s.vMask));
        const __m128i uShift = _mm_cvtsi32_si128(static_cast<int32_t>(s.uShift));
        rgb = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.texels),
                                     _mm256_or_si256(_mm256_sll_epi32(vi, uShift), ui), 4);
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(rgb, 24), _mm256_setzero_si256());
        keep = _mm256_andnot_si256(clear, keep);
        if (_mm256_testz_si256(keep, keep)) return;
    }
    if constexpr (LIT) {
        rgb = ShadeWide(rgb, _mm256_srai_epi32(lanes.d, 16), _mm256_srai_epi32(lanes.s, 16));
    }
    if constexpr (BLEND) {
        __m256i under;
        if constexpr (DEPTH == 16)
            under = Unpack565Wide(
                _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels))));
        else
            under = _mm256_i32gather_epi32(
                reinterpret_cast<const int*>(s.paletteRgb),
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels))), 4);
        rgb = BlendWide(rgb, under, s.alpha);
    } else {
        _mm256_maskstore_ps(depth, keep, iz);
    }
    __m128i* out = reinterpret_cast<__m128i*>(pixels);
    if constexpr (DEPTH == 16) {
        const __m256i c = Pack565Wide(rgb);
        _mm_storeu_si128(out, _mm_blendv_epi8(_mm_loadu_si128(out), NarrowColours(c), NarrowMask(keep)));
    } else {
        const __m256i mix = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.mix), Pack565Wide(rgb), 4);
        // GfxMixedIndex, eight pixels at a time.
        const __m256i second = _mm256_cmpgt_epi32(_mm256_srli_epi32(mix, GFX_MIX_SHARE_SHIFT), dither);
        const __m256i index8 = _mm256_and_si256(
            _mm256_blendv_epi8(mix, _mm256_srli_epi32(mix, GFX_MIX_SECOND_SHIFT), second), Splat(0xFF));
        const __m128i narrow = NarrowColours(index8);
        const __m128i mask = NarrowMask(keep);
        _mm_storel_epi64(out, _mm_blendv_epi8(_mm_loadl_epi64(out), _mm_packus_epi16(narrow, narrow),
                                              _mm_packs_epi16(mask, mask)));
    }
}

GFX_WIDE inline __m256i LaneValues(int32_t start, int32_t step) {
    return _mm256_add_epi32(
        _mm256_set1_epi32(start),
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
}

GFX_WIDE inline __m256i AddSteps(__m256i v, int32_t step, int32_t count) {
    return _mm256_add_epi32(v, _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(step) * count)));
}

template <int DEPTH, bool TEXTURED, bool LIT, bool BLEND>
GFX_WIDE void WideRows(const SpanSetup& s, const Span* spans, int32_t count, const Attributes& step,
                       const Rows& rows) {
    constexpr int32_t BYTES = DEPTH / 8;
    const __m256i all = _mm256_set1_epi32(-1);
    const __m256 first = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    for (SegmentWalk w(s, spans, count, step, rows); w.Next<TEXTURED, LIT>();) {
        const Segment& k = w.k;
        const int32_t n = w.n, x = w.x;
        uint8_t* row = w.row;
        float* depth = w.depth;
        WideLanes lanes{};
        // The groups start eight pixels apart, so all of them have the offsets of the first.
        __m256i dither = _mm256_setzero_si256();
        if constexpr (DEPTH == 8) dither = DitherLanes(x, w.y);
        if constexpr (TEXTURED) {
            lanes.u = LaneValues(static_cast<int32_t>(k.u), k.du);
            lanes.v = LaneValues(static_cast<int32_t>(k.v), k.dv);
        }
        if constexpr (LIT) {
            lanes.d = LaneValues(k.d, k.dd);
            lanes.s = LaneValues(k.s, k.ds);
        }
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            WideGroup<DEPTH, TEXTURED, LIT, BLEND>(
                s, k, _mm256_add_ps(first, _mm256_set1_ps(static_cast<float>(i))), lanes,
                row + (x + i) * BYTES, depth + x + i, all, dither);
            lanes = {AddSteps(lanes.u, k.du, 8), AddSteps(lanes.v, k.dv, 8), AddSteps(lanes.d, k.dd, 8),
                     AddSteps(lanes.s, k.ds, 8)};
        }
        if (i < n) {
            // The last few pixels of the span go through copies, so that nothing past its
            // end is read or written.
            const int32_t m = n - i;
            alignas(32) float nearBy[8] = {};
            alignas(16) uint8_t colours[8 * BYTES] = {};
            for (int32_t j = 0; j < m; ++j)
                nearBy[j] = depth[x + i + j];
            for (int32_t j = 0; j < m * BYTES; ++j)
                colours[j] = row[(x + i) * BYTES + j];
            const __m256i valid =
                _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            WideGroup<DEPTH, TEXTURED, LIT, BLEND>(
                s, k, _mm256_add_ps(first, _mm256_set1_ps(static_cast<float>(i))), lanes, colours, nearBy,
                valid, dither);
            for (int32_t j = 0; j < m; ++j)
                depth[x + i + j] = nearBy[j];
            for (int32_t j = 0; j < m * BYTES; ++j)
                row[(x + i) * BYTES + j] = colours[j];
        }
    }
}

#undef GFX_WIDE
#endif

bool wideSpans = true;  // when the processor has them

// Scratch: the spans of the triangle being filled.
std::vector<Span> spanList;

bool WideSpansAvailable() {
#ifdef GFX_WIDE_SPANS
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

using SpanFunction = void (*)(const SpanSetup&, const Span*, int32_t, const Attributes&, const Rows&);

template <int DEPTH, bool LIT, bool BLEND>
SpanFunction ChooseTexture(bool textured, bool pow2) {
#ifdef GFX_WIDE_SPANS
    if (wideSpans && WideSpansAvailable() && (!textured || pow2))
        return textured ? WideRows<DEPTH, true, LIT, BLEND> : WideRows<DEPTH, false, LIT, BLEND>;
#endif
    if (!textured) return FillRows<DEPTH, false, false, LIT, BLEND>;
    return pow2 ? FillRows<DEPTH, true, true, LIT, BLEND> : FillRows<DEPTH, true, false, LIT, BLEND>;
}

template <int DEPTH>
SpanFunction ChooseLight(bool textured, bool pow2, bool lit, bool blend) {
    if (lit)
        return blend ? ChooseTexture<DEPTH, true, true>(textured, pow2)
                     : ChooseTexture<DEPTH, true, false>(textured, pow2);
    return blend ? ChooseTexture<DEPTH, false, true>(textured, pow2)
                 : ChooseTexture<DEPTH, false, false>(textured, pow2);
}

}  // namespace

bool GfxUseWideSpans(bool on) {
    wideSpans = on;
    return WideSpansAvailable();
}

void GfxFillTriangle(const GfxFillTarget& t, const GfxFillStyle& style, const GfxScreenCorner& a,
                     const GfxScreenCorner& b, const GfxScreenCorner& c) {
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0 || !std::isfinite(area)) return;
    // Constant gradients of every attribute across the triangle.
    const float inv = 1.0f / area;
    const auto grad = [&](float fa, float fb, float fc, float& dx, float& dy) {
        dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) * inv;
        dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) * inv;
    };
    Attributes dx, dy;
    grad(a.iz, b.iz, c.iz, dx.iz, dy.iz);
    grad(a.uz, b.uz, c.uz, dx.uz, dy.uz);
    grad(a.vz, b.vz, c.vz, dx.vz, dy.vz);
    grad(a.dz, b.dz, c.dz, dx.dz, dy.dz);
    grad(a.sz, b.sz, c.sz, dx.sz, dy.sz);

    const GfxScreenCorner* p[3] = {&a, &b, &c};
    std::sort(p, p + 3, [](const GfxScreenCorner* l, const GfxScreenCorner* r) { return l->y < r->y; });
    const float yStart = std::max(std::ceil(p[0]->y), 0.0f);
    const float yEnd = std::min(std::ceil(p[2]->y), static_cast<float>(t.height));
    if (yStart >= yEnd) return;

    SpanSetup setup;
    setup.base = style.base;
    setup.alpha = static_cast<uint32_t>(std::lround(Clamp01(style.opacity) * 256.0f));
    setup.nearestIz = std::max({a.iz, b.iz, c.iz});
    setup.mix = t.mix;
    setup.paletteRgb = t.paletteRgb;
    setup.segment = t.width > WIDE_VIEW ? LONG_SEGMENT : SHORT_SEGMENT;
    setup.inverseSegment = 1.0f / static_cast<float>(setup.segment);
    const GfxTextureObj* tex = style.texture;
    const bool textured = tex && tex->width > 0 && tex->frameHeight > 0;
    bool pow2 = false;
    if (textured) {
        setup.texels = tex->texels.data() + static_cast<size_t>(tex->frame) * tex->frameHeight * tex->width;
        setup.texWidth = tex->width;
        setup.texHeight = tex->frameHeight;
        pow2 = std::has_single_bit(static_cast<uint32_t>(tex->width)) &&
               std::has_single_bit(static_cast<uint32_t>(tex->frameHeight)) && tex->width <= 65536 &&
               tex->frameHeight <= 65536;
        setup.uMask = static_cast<uint32_t>(tex->width - 1);
        setup.vMask = static_cast<uint32_t>(tex->frameHeight - 1);
        setup.uShift = static_cast<uint32_t>(std::countr_zero(static_cast<uint32_t>(tex->width)));
    }
    // Full light and no highlight at every corner leave the colours as they are.
    const bool lit =
        style.lit && !(a.dz == a.iz && b.dz == b.iz && c.dz == c.iz && a.sz == 0 && b.sz == 0 && c.sz == 0);
    // Any opacity below one blends (and leaves the depth alone), however near one it rounds.
    const bool blend = style.opacity < 1.0f;
    const SpanFunction span = t.image->depth == 16 ? ChooseLight<16>(textured, pow2, lit, blend)
                                                   : ChooseLight<8>(textured, pow2, lit, blend);
    // Each edge's x per row; an edge of no height is never used.
    const auto slope = [](const GfxScreenCorner* e0, const GfxScreenCorner* e1) {
        return e1->y > e0->y ? (e1->x - e0->x) / (e1->y - e0->y) : 0.0f;
    };
    const float longSlope = slope(p[0], p[2]), upperSlope = slope(p[0], p[1]), lowerSlope = slope(p[1], p[2]);
    const GfxImage& image = *t.image;
    spanList.clear();
    for (float fy = yStart; fy < yEnd; fy += 1.0f) {
        float xl = p[0]->x + longSlope * (fy - p[0]->y);
        float xr =
            fy < p[1]->y ? p[0]->x + upperSlope * (fy - p[0]->y) : p[1]->x + lowerSlope * (fy - p[1]->y);
        if (xl > xr) std::swap(xl, xr);
        const float xStart = std::max(std::ceil(xl), 0.0f);
        const float xEnd = std::min(std::ceil(xr), static_cast<float>(t.width));
        if (!(xStart < xEnd)) continue;
        const float ddx = xStart - a.x, ddy = fy - a.y;
        const Attributes g{a.iz + ddx * dx.iz + ddy * dy.iz, a.uz + ddx * dx.uz + ddy * dy.uz,
                           a.vz + ddx * dx.vz + ddy * dy.vz, a.dz + ddx * dx.dz + ddy * dy.dz,
                           a.sz + ddx * dx.sz + ddy * dy.sz};
        spanList.push_back({static_cast<int32_t>(xStart) + t.x, static_cast<int32_t>(xEnd) + t.x,
                            static_cast<int32_t>(fy) + t.y, g});
    }
    if (spanList.empty()) return;
    span(setup, spanList.data(), static_cast<int32_t>(spanList.size()), dx,
         {image.pixels, image.pitch, t.depth, image.width});
}
