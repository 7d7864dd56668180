// The bitmap and palette archive "resource.000": a header, an index of 15 palette records and
// 800 bitmap records, then the palette and pixel blocks the records point at.
//
//   0       u16 bitmapCount (at most 800), u16 paletteCount (at most 15), 6 bytes reserved
//   10      15 palette records of 14 bytes: name[10], u32 offset of the palette block
//   220     800 bitmap records of 30 bytes: name[10], i32 width, i32 height, u32 offset,
//           u32 size, u16 palette index, 2 bytes reserved
//   24,220  the blocks
//
// Start-up reads the header and the index once; the file stays open for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/files.h"
#include "platform/types.h"

constexpr int ARCHIVE_HEADER_SIZE = 10;
constexpr int ARCHIVE_MAX_PALETTES = 15;
constexpr int ARCHIVE_MAX_BITMAPS = 800;
constexpr int ARCHIVE_NAME_SIZE = 10;
constexpr int ARCHIVE_PALETTE_RECORD_SIZE = 14;
constexpr int ARCHIVE_BITMAP_RECORD_SIZE = 30;
constexpr int ARCHIVE_INDEX_SIZE =
    ARCHIVE_MAX_PALETTES * ARCHIVE_PALETTE_RECORD_SIZE + ARCHIVE_MAX_BITMAPS * ARCHIVE_BITMAP_RECORD_SIZE;
constexpr int ARCHIVE_PALETTE_BLOCK_SIZE = 1064;  // a 40-byte bitmap header and 256 colours

struct ArchiveHeader {
    uint16_t bitmapCount;
    uint16_t paletteCount;
};

struct ArchivePaletteRecord {
    char name[ARCHIVE_NAME_SIZE];
    uint32_t offset;
};

struct ArchiveBitmapRecord {
    char name[ARCHIVE_NAME_SIZE];
    int32_t width;
    int32_t height;
    uint32_t offset;
    uint32_t size;
    uint16_t palette;
};

struct ResourceArchive {
    ArchiveHeader header;
    ArchivePaletteRecord palettes[ARCHIVE_MAX_PALETTES];
    ArchiveBitmapRecord bitmaps[ARCHIVE_MAX_BITMAPS];
};

ResourceArchive& GetResourceArchive();

// Decodes the header and the index from their bytes. False when the counts exceed the index.
bool ParseArchiveHeader(const uint8_t* bytes, ArchiveHeader* header);
void ParseArchiveIndex(const uint8_t* bytes, ResourceArchive* archive);
// Reads the header (10 bytes) and the index (24,210 bytes) from the start of the open archive.
// False, with the reason when one is asked for, on a short read, counts beyond the index or a
// record in use whose block lies outside the file; the archive is then empty.
bool ReadArchiveIndex(plat::HFILE file, std::string* reason = nullptr);

// The first record in use whose name equals name without regard to case; null when none does.
// A record name that fills its ten bytes with no terminator never matches.
const ArchivePaletteRecord* FindArchivePalette(const char* name);
const ArchiveBitmapRecord* FindArchiveBitmap(const char* name);

// Palettes and bitmaps read from the open archive (archive_bitmaps.cpp).

// A 256-entry palette built from the named palette record: the archive's colours, entries 0-9
// taken from the system palette, entries 0-9 and 246-255 static, the rest PC_RESERVED. Null when
// the name is absent or its colours cannot be read.
plat::HPALETTE LoadArchivePalette(const char* name);
// The named bitmap converted through currentPalette and stretched into the LayoutFrame. Null
// when the name is absent, its record does not fit its palette or its pixels, or a read fails.
plat::HBITMAP LoadArchiveBitmap(const char* name);
// LoadArchiveBitmap of name followed by n in decimal ("cabin", 2 gives "cabin2").
plat::HBITMAP LoadNumberedBitmap(const char* name, int16_t n);
