/*
 * Opens a FreeType face from one of two fixed font files for a requested height and weight, taking
 * cell metrics from the font's OS/2 table when present, and draws single-byte text with it into a
 * pixel view. Each byte is mapped to a code point, rendered on first use and kept in the font's
 * 256-slot glyph cache, so MeasureText and DrawTextPixels share the same advances. Drawing places
 * the pen from the measured width and the alignment, optionally fills the background cell, then
 * blends each glyph's coverage over the pixels inside the clip.
 */
#include "platform/gdi/text_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gdi/palette.h"

namespace plat {

namespace {

constexpr const char* kRegularFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr int32_t kDefaultCell = 16;
constexpr int32_t kMaxHeight = 1000;
// Longer strings are cut, so that widths stay far from overflowing.
constexpr size_t kMaxTextLength = 65536;

// One FreeType library for the process; fonts are used on the window thread only.
FT_Library Library() {
    // The lambda runs once; if FreeType fails to start, the null result is kept and every later
    // OpenTextFont returns null.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
        return lib;
    }();
    return library;
}

struct Glyph {
    int32_t advance = 0;
    int32_t left = 0;  // from the pen position to the bitmap's first column
    int32_t top = 0;   // from the baseline up to the bitmap's first row
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;  // width x rows, 0-255
};

}  // namespace

struct TextFont {
    // The face belongs to this font and is closed by TextFontDeleter.
    FT_Face face = nullptr;
    TextMetrics metrics;
    // One slot per byte value; an empty optional means that glyph has not been loaded yet.
    std::array<std::optional<Glyph>, 256> glyphs;
};

void TextFontDeleter::operator()(TextFont* font) const {
    // The face is closed before the struct holding it is deleted.
    if (font && font->face) FT_Done_Face(font->face);
    delete font;
}

std::string FontFilePath(bool bold) {
    return bold ? kBoldFile : kRegularFile;
}

TextFontPtr OpenTextFont(const std::string& face, int32_t height, int32_t weight) {
    // Every face maps to the one family we ship; the name only matters to the caller.
    (void)face;
    // Heights beyond plus or minus kMaxHeight are refused before any file is opened.
    if (height > kMaxHeight || height < -kMaxHeight) return nullptr;
    FT_Library lib = Library();
    if (!lib) return nullptr;
    TextFontPtr font(new TextFont);
    font->metrics.bold = weight >= FW_BOLD;
    if (FT_New_Face(lib, FontFilePath(font->metrics.bold).c_str(), 0, &font->face) != 0) {
        // Cleared so the deleter has no face to close for a failed open.
        font->face = nullptr;
        return nullptr;
    }
    FT_Face f = font->face;
    int32_t winAscent = f->ascender, winDescent = -f->descender;
    // When the OS/2 table exists, its win ascent and descent replace the face's ascender and
    // descender; their sum is the full cell in font units.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    const int64_t units = f->units_per_EM;
    if (units <= 0 || winAscent + winDescent <= 0) return nullptr;
    // Pixels per em in 26.6, from the cell height or the em height asked for.
    int64_t em64 = 0;
    int32_t cell = 0;
    // A negative height asks for that em size in pixels and the cell follows from it; a positive
    // one is the cell and the em follows. With 1000 units per em, win ascent 800 and win descent
    // 200, height -12 gives em64 768 and cell 12, and height 20 gives em64 1280.
    if (height < 0) {
        em64 = static_cast<int64_t>(-height) * 64;
        cell = static_cast<int32_t>((static_cast<int64_t>(-height) * (winAscent + winDescent) + units / 2) /
                                    units);
    } else {
        cell = height == 0 ? kDefaultCell : height;
        em64 = (static_cast<int64_t>(cell) * 64 * units + (winAscent + winDescent) / 2) /
               (winAscent + winDescent);
    }
    // At 72 dpi one point is one pixel, so the 26.6 value set here is pixels per em.
    if (em64 <= 0 || FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(em64), 72, 72) != 0) return nullptr;
    font->metrics.height = cell;
    // Ascent is the cell's share for win ascent, rounded to nearest: cell 20 with the numbers
    // above gives (32000 + 1000) / 2000 = 16, and descent takes the remaining 4 so the two add up
    // to the cell.
    font->metrics.ascent =
        static_cast<int32_t>((static_cast<int64_t>(cell) * winAscent * 2 + (winAscent + winDescent)) /
                             (2 * static_cast<int64_t>(winAscent + winDescent)));
    font->metrics.descent = cell - font->metrics.ascent;
    return font;
}

TextMetrics GetFontMetrics(const TextFont& font) {
    return font.metrics;
}

namespace {

// The characters of the ANSI code page at 0x80-0x9F (0 where it has none); the rest of the
// page is Latin-1.
constexpr uint16_t kAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

FT_ULong CodePoint(uint8_t code) {
    // Bytes 0x80 to 0x9F go through kAnsiHigh; every other byte is its own code point.
    return code >= 0x80 && code < 0xA0 ? kAnsiHigh[code - 0x80] : code;
}

const Glyph& GlyphOf(TextFont& font, uint8_t code) {
    std::optional<Glyph>& slot = font.glyphs[code];
    if (slot) return *slot;
    // The slot is filled before loading, so a glyph that fails to load is cached as an empty one
    // with no advance and no bitmap and is not retried.
    slot.emplace();
    Glyph& g = *slot;
    if (FT_Load_Char(font.face, CodePoint(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return g;
    const FT_GlyphSlot s = font.face->glyph;
    // The advance is in 26.6 pixels, rounded to the nearest whole pixel: 600 gives (600 + 32) >> 6
    // = 9.
    g.advance = static_cast<int32_t>((s->advance.x + 32) >> 6);
    const FT_Bitmap& bm = s->bitmap;
    // Only 8-bit grey bitmaps with 256 levels are copied; any other format keeps the advance and
    // draws nothing.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.num_grays != 256) return g;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = static_cast<int32_t>(bm.width);
    g.rows = static_cast<int32_t>(bm.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int32_t r = 0; r < g.rows; ++r) {
        // Rows are read at bm.pitch and stored at g.width, so any row padding in FreeType's buffer
        // is left out of the packed coverage.
        const uint8_t* row = bm.buffer + static_cast<intptr_t>(r) * bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + static_cast<intptr_t>(r) * g.width);
    }
    return g;
}

uint8_t Blend(uint8_t over, uint8_t under, uint32_t coverage) {
    // A coverage-weighted mix rounded to nearest: over 255, under 0 and coverage 128 give (32640 +
    // 127) / 255 = 128.
    return static_cast<uint8_t>((over * coverage + under * (255 - coverage) + 127) / 255);
}

}  // namespace

TextExtent MeasureText(TextFont& font, const char* text, size_t length) {
    // The height is the font's cell height; a null text gives zero width.
    TextExtent extent{0, font.metrics.height};
    if (!text) return extent;
    length = std::min<size_t>(length, kMaxTextLength);
    for (size_t i = 0; i < length; ++i)
        extent.cx += GlyphOf(font, static_cast<uint8_t>(text[i])).advance;
    return extent;
}

void DrawTextPixels(const PixelView& v, const PixelRect& clip, TextFont& font, int32_t x, int32_t y,
                    const char* text, size_t length, const TextStyle& style) {
    if (!text || !PixelViewValid(v)) return;
    length = std::min<size_t>(length, kMaxTextLength);
    const PixelRect area = IntersectPixelRects(clip, PixelViewBounds(v));
    if (PixelRectEmpty(area)) return;
    const TextExtent extent = MeasureText(font, text, length);
    int32_t penX = x;
    // The low two bits of align choose the horizontal anchor: for centre or right the pen starts
    // half or all of the measured width left of x, and at x otherwise.
    if ((style.align & 3u) == TA_CENTER)
        penX = x - extent.cx / 2;
    else if ((style.align & 3u) == TA_RIGHT)
        penX = x - extent.cx;
    int32_t top = y;
    // TA_BASELINE is tested before TA_BOTTOM; with neither set, y is the top of the cell.
    if (style.align & TA_BASELINE)
        top = y - font.metrics.ascent;
    else if (style.align & TA_BOTTOM)
        top = y - font.metrics.height;
    if (style.opaque) {
        // The background fills the text's whole cell, clipped to area, before any glyph is drawn.
        FillViewRect(v, area, PixelRect{penX, top, penX + extent.cx, top + font.metrics.height},
                     style.backgroundPixel);
    }
    const int32_t baseline = top + font.metrics.ascent;
    for (size_t i = 0; i < length; ++i) {
        const Glyph& g = GlyphOf(font, static_cast<uint8_t>(text[i]));
        const int32_t gx = penX + g.left, gy = baseline - g.top;
        for (int32_t r = 0; r < g.rows; ++r) {
            const int32_t py = gy + r;
            if (py < area.top || py >= area.bottom) continue;
            for (int32_t c = 0; c < g.width; ++c) {
                const int32_t px = gx + c;
                if (px < area.left || px >= area.right) continue;
                const uint32_t coverage = g.coverage[static_cast<size_t>(r) * g.width + c];
                // Zero coverage leaves the pixel alone and full coverage writes textPixel
                // directly; only partial coverage reads the pixel back and mixes in RGB.
                if (coverage == 0) continue;
                if (coverage == 255) {
                    PutViewPixel(v, px, py, style.textPixel);
                    continue;
                }
                const RgbColour under = PixelToRgb(GetViewPixel(v, px, py), v.bitsPerPixel);
                const RgbColour mixed{Blend(style.textColour.r, under.r, coverage),
                                      Blend(style.textColour.g, under.g, coverage),
                                      Blend(style.textColour.b, under.b, coverage)};
                // At 8 bits the mix becomes the index NearestSystemIndex picks; at 16 bits it is
                // packed as RGB565.
                PutViewPixel(v, px, py, v.bitsPerPixel == 8 ? NearestSystemIndex(mixed) : PackRgb565(mixed));
            }
        }
        penX += g.advance;
    }
}

}  // namespace plat
