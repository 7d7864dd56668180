// Palettes and bitmaps read from the open "resource.000".
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib_unpack.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/window/window.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

constexpr int32_t PALETTE_COLOURS = 256;
// Reads are split into pieces of at most this many bytes: 70000 bytes go as 32768, 32768 and 4464.
constexpr int32_t READ_PIECE = 32768;
// Larger bitmaps than any screen could show are taken for damage.
constexpr int32_t MAX_BITMAP_SIDE = 8192;

// Reads size bytes at offset of the archive; false on any short read.
bool ReadArchiveBytes(uint32_t offset, uint8_t* out, size_t size) {
    const HFILE file = GetShellSlots().archiveFile;
    // _llseek takes a signed 32-bit offset, so larger offsets are refused, and the seek counts
    // only when it lands exactly on the offset.
    if (file == HFILE_ERROR || offset > INT32_MAX) return false;
    if (_llseek(file, static_cast<int32_t>(offset), FILE_BEGIN) != static_cast<int32_t>(offset)) return false;
    while (size > 0) {
        const uint32_t piece = size > READ_PIECE ? READ_PIECE : static_cast<uint32_t>(size);
        // A short piece fails the whole read; bytes already copied stay in out.
        if (_lread(file, out, piece) != piece) return false;
        out += piece;
        size -= piece;
    }
    return true;
}

bool ReadPaletteBlock(const ArchivePaletteRecord& record, BITMAPINFO* info) {
    uint8_t block[ARCHIVE_PALETTE_BLOCK_SIZE];
    // Refuses a block whose end would wrap past UINT32_MAX, before any seek.
    if (record.offset > UINT32_MAX - ARCHIVE_PALETTE_BLOCK_SIZE) return false;
    if (!ReadArchiveBytes(record.offset, block, sizeof block)) return false;
    if (!ReadBitmapInfoHeader(block, BITMAPINFOHEADER_SIZE, info->bmiHeader)) return false;
    // The colour quads follow the header, four bytes each, and are copied in stored order into the
    // RGBQUAD fields.
    const uint8_t* c = block + BITMAPINFOHEADER_SIZE;
    for (RGBQUAD& q : info->bmiColors) {
        q = RGBQUAD{c[0], c[1], c[2], c[3]};
        c += 4;
    }
    return true;
}

// A stored size that a bitmap can have; checked before anything is computed from it.
bool BitmapSizeUsable(int32_t width, int32_t height) {
    // Width must be 1 to 8192; height must be nonzero and within -8192 to 8192, a negative height
    // marking a top-down bitmap.
    return width > 0 && width <= MAX_BITMAP_SIDE && height != 0 && height >= -MAX_BITMAP_SIDE &&
           height <= MAX_BITMAP_SIDE;
}

// Says once on standard error why a bitmap is not drawn; the caller sees only a null bitmap.
void ReportRefusedBitmap(const ArchiveBitmapRecord& record, const std::string& reason) {
    std::fprintf(stderr, "velkor: the bitmap \"%.*s\" of resource.000 is not drawn: %s\n", ARCHIVE_NAME_SIZE,
                 record.name, reason.c_str());
}

// The converted bitmap at its stored size, or null. Its pixels are in the layout the palette
// block's header describes.
HBITMAP ConvertArchiveBitmap(HDC screen, const ArchiveBitmapRecord& record) {
    const ArchiveHeader& header = GetResourceArchive().header;
    // A palette index at or past the header's count yields null with nothing read.
    if (record.palette >= header.paletteCount) return nullptr;
    BITMAPINFO info{};
    if (!ReadPaletteBlock(GetResourceArchive().palettes[record.palette], &info)) return nullptr;
    // The bitmap record's width and height replace those in the shared palette header.
    info.bmiHeader.biWidth = record.width;
    info.bmiHeader.biHeight = record.height;
    // The index check at open keeps the block inside the file.
    std::vector<uint8_t> stored(record.size);
    if (!ReadArchiveBytes(record.offset, stored.data(), stored.size())) return nullptr;
    std::vector<uint8_t> pixels;
    std::string reason;
    // Only an unpacking failure is reported; read failures return null silently.
    if (!UnpackDibTo8(info.bmiHeader, stored.data(), stored.size(), pixels, reason)) {
        ReportRefusedBitmap(record, reason);
        return nullptr;
    }
    // The screen context holds the palette that LoadArchiveBitmap realized, so colours are mapped
    // through it.
    return CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, pixels.data(), &info, DIB_RGB_COLORS,
                          pixels.size());
}

}  // namespace

// Null when the name is missing or its block cannot be read; the caller owns the palette.
HPALETTE LoadArchivePalette(const char* name) {
    const ArchivePaletteRecord* record = FindArchivePalette(name);
    if (!record) return nullptr;
    BITMAPINFO info{};
    if (!ReadPaletteBlock(*record, &info)) return nullptr;

    LOGPALETTE lp{};
    lp.palVersion = 0x300;
    lp.palNumEntries = PALETTE_COLOURS;
    for (int i = 0; i < PALETTE_COLOURS; ++i) {
        const RGBQUAD& q = info.bmiColors[i];
        // Every entry starts out PC_RESERVED.
        lp.palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, PC_RESERVED};
    }
    HDC screen = GetDC(nullptr);
    // Only the first ten entries take the system's colours; the last ten keep the archive's
    // colours.
    GetSystemPaletteEntries(screen, 0, 10, lp.palPalEntry.data());
    ReleaseDC(nullptr, screen);
    // Clears the flag on ten entries at each end, so 236 of the 256 entries stay PC_RESERVED.
    for (int i = 0; i < 10; ++i) {
        lp.palPalEntry[i].peFlags = 0;
        lp.palPalEntry[PALETTE_COLOURS - 1 - i].peFlags = 0;
    }
    return CreatePalette(&lp);
}

HBITMAP LoadArchiveBitmap(const char* name) {
    // When there is a current palette, it is realized into every context used, for both the
    // conversion and the stretch.
    HPALETTE palette = GetCurrentPalette();
    const ArchiveBitmapRecord* record = FindArchiveBitmap(name);
    if (!record || !BitmapSizeUsable(record->width, record->height)) return nullptr;

    HWND main = GetMainWindow();
    HDC screen = GetDC(main);
    HPALETTE oldScreenPalette = nullptr;
    if (palette) {
        oldScreenPalette = SelectPalette(screen, palette, false);
        RealizePalette(screen);
    }
    HBITMAP converted = ConvertArchiveBitmap(screen, *record);

    HBITMAP stretched = nullptr;
    // Sizes come from the stretch helpers applied to the stored size, with the height taken as
    // positive; a non-positive result gives null.
    const int16_t width = static_cast<int16_t>(StretchedBitmapWidth(record->width));
    const int16_t height =
        static_cast<int16_t>(StretchedBitmapHeight(record->height < 0 ? -record->height : record->height));
    if (converted && width > 0 && height > 0) {
        HDC from = CreateCompatibleDC(screen);
        HDC to = CreateCompatibleDC(screen);
        HPALETTE oldFrom = nullptr, oldTo = nullptr;
        if (palette) {
            oldFrom = SelectPalette(from, palette, false);
            RealizePalette(from);
            oldTo = SelectPalette(to, palette, false);
            RealizePalette(to);
        }
        HGDIOBJ oldFromBitmap = SelectObject(from, converted);
        // Made compatible with from, which holds the converted bitmap, so the copy keeps that
        // bitmap's format.
        stretched = CreateCompatibleBitmap(from, width, height);
        if (stretched) {
            HGDIOBJ oldToBitmap = SelectObject(to, stretched);
            BITMAP size{};
            GetObject(converted, sizeof size, &size);
            StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
            SelectObject(to, oldToBitmap);
        }
        SelectObject(from, oldFromBitmap);
        if (palette) {
            SelectPalette(from, oldFrom, false);
            SelectPalette(to, oldTo, false);
        }
        DeleteDC(from);
        DeleteDC(to);
    }
    // The converted bitmap is only an intermediate; only the stretched one is returned, and the
    // caller owns it.
    if (converted) DeleteObject(converted);
    if (palette) SelectPalette(screen, oldScreenPalette, false);
    ReleaseDC(main, screen);
    return stretched;
}

HBITMAP LoadNumberedBitmap(const char* name, int16_t n) {
    if (!name) return nullptr;
    // Names hold at most nine characters; a longer composition cannot be in the archive.
    char composed[ARCHIVE_NAME_SIZE + 2];
    // Example: "robot" with 12 composes "robot12". snprintf returns the untruncated length, so a
    // composition that does not fit returns null.
    const int length = std::snprintf(composed, sizeof composed, "%s%d", name, n);
    if (length < 0 || length >= static_cast<int>(sizeof composed)) return nullptr;
    return LoadArchiveBitmap(composed);
}
