/*
 * Holds the one parsed archive index in file-scope state. ReadArchiveIndex decodes the header and
 * index into a local copy and checks that each record in use points inside the file. Only then
 * does it replace the global; any failure leaves the global zeroed. The finders scan only the
 * first paletteCount or bitmapCount records, so unused records are never matched. Fields are
 * decoded byte by byte as little-endian, whatever the host's order.
 */
#include "shell/resource_archive.h"

#include <cstring>
#include <string>

#include "shell/shell_state.h"

namespace {

ResourceArchive archive{};

uint16_t U16(const uint8_t* p) {
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Archive names are compared case-blind, at most ten bytes; an unterminated one matches nothing.
bool NameMatches(const char (&stored)[ARCHIVE_NAME_SIZE], const char* name) {
    // The memchr check runs before _stricmp reads the name, which would otherwise read past the
    // ten bytes.
    if (!name || !std::memchr(stored, '\0', ARCHIVE_NAME_SIZE)) return false;
    return plat::_stricmp(stored, name) == 0;
}

}  // namespace

ResourceArchive& GetResourceArchive() {
    return archive;
}

bool ParseArchiveHeader(const uint8_t* bytes, ArchiveHeader* header) {
    header->bitmapCount = U16(bytes);
    header->paletteCount = U16(bytes + 2);
    // Counts up to 800 and 15 pass; a larger count would make the finders and IndexFitsFile index
    // beyond the fixed arrays.
    return header->bitmapCount <= ARCHIVE_MAX_BITMAPS && header->paletteCount <= ARCHIVE_MAX_PALETTES;
}

void ParseArchiveIndex(const uint8_t* bytes, ResourceArchive* a) {
    const uint8_t* p = bytes;
    // Every record is parsed, used or not, at fixed 14- and 30-byte strides; the bitmap records
    // start at byte 210 of the index.
    for (ArchivePaletteRecord& r : a->palettes) {
        std::memcpy(r.name, p, ARCHIVE_NAME_SIZE);
        r.offset = U32(p + 10);
        p += ARCHIVE_PALETTE_RECORD_SIZE;
    }
    for (ArchiveBitmapRecord& r : a->bitmaps) {
        std::memcpy(r.name, p, ARCHIVE_NAME_SIZE);
        r.width = static_cast<int32_t>(U32(p + 10));
        r.height = static_cast<int32_t>(U32(p + 14));
        r.offset = U32(p + 18);
        r.size = U32(p + 22);
        r.palette = U16(p + 26);
        p += ARCHIVE_BITMAP_RECORD_SIZE;
    }
}

namespace {

// Every record in use must point inside the file: a cut or halved archive is found at open,
// not when a screen later loads a picture from it. The reason names the first that does not.
bool IndexFitsFile(const ResourceArchive& a, uint32_t fileSize, std::string* reason) {
    auto fail = [&](const char* kind, const char(&name)[ARCHIVE_NAME_SIZE]) {
        if (reason)
            *reason = std::string(kind) + " \"" + std::string(name, strnlen(name, ARCHIVE_NAME_SIZE)) +
                      "\" lies outside the file";
        return false;
    };
    for (int i = 0; i < a.header.paletteCount; ++i) {
        const ArchivePaletteRecord& r = a.palettes[i];
        // The first test keeps the subtraction from wrapping. Example: with a file of 1,000 bytes
        // and offset 100, 900 remains, which is less than 1,064, so the record fails.
        if (r.offset > fileSize || fileSize - r.offset < ARCHIVE_PALETTE_BLOCK_SIZE)
            return fail("the palette", r.name);
    }
    for (int i = 0; i < a.header.bitmapCount; ++i) {
        const ArchiveBitmapRecord& r = a.bitmaps[i];
        // A bitmap of size 0 whose offset equals the file size passes.
        if (r.offset > fileSize || fileSize - r.offset < r.size) return fail("the bitmap", r.name);
    }
    return true;
}

}  // namespace

bool ReadArchiveIndex(plat::HFILE file, std::string* reason) {
    // Cleared first, so a failed read never leaves an index from an earlier archive behind.
    archive = ResourceArchive{};
    uint8_t header[ARCHIVE_HEADER_SIZE];
    // Static keeps the 24,210-byte buffer off the stack.
    static uint8_t index[ARCHIVE_INDEX_SIZE];
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        archive = ResourceArchive{};
        return false;
    };
    // Seeking to the end gives the file size; the seek back to 0 must succeed before the header is
    // read.
    const int32_t fileSize = plat::_llseek(file, 0, plat::FILE_END);
    if (fileSize < 0 || plat::_llseek(file, 0, plat::FILE_BEGIN) != 0) return fail("it cannot be read");
    if (plat::_lread(file, header, sizeof header) != sizeof header ||
        plat::_lread(file, index, sizeof index) != sizeof index)
        return fail("it is shorter than its index");
    ArchiveHeader h{};
    if (!ParseArchiveHeader(header, &h)) return fail("its counts exceed the index");
    ResourceArchive read{};
    read.header = h;
    ParseArchiveIndex(index, &read);
    // IndexFitsFile writes its own reason; the archive is still empty from the clear at the start.
    if (!IndexFitsFile(read, static_cast<uint32_t>(fileSize), reason)) return false;
    archive = read;
    return true;
}

const ArchivePaletteRecord* FindArchivePalette(const char* name) {
    for (int i = 0; i < archive.header.paletteCount; ++i) {
        if (NameMatches(archive.palettes[i].name, name)) return &archive.palettes[i];
    }
    return nullptr;
}

const ArchiveBitmapRecord* FindArchiveBitmap(const char* name) {
    for (int i = 0; i < archive.header.bitmapCount; ++i) {
        if (NameMatches(archive.bitmaps[i].name, name)) return &archive.bitmaps[i];
    }
    return nullptr;
}
