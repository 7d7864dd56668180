/*
 * Reads RIFF-structured files through MmioFile, a stdio file whose length is taken once at
 * opening. MmioDescend scans chunk headers forward from the current position, within the parent
 * chunk or the file. It stops on a chunk matching the wanted id, or a RIFF form type, and leaves
 * the position at its data. MmioAscend then seeks past that chunk, pad byte included. All
 * positions stay within 0 to INT32_MAX.
 */
#include "platform/sound/riff_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/files.h"

namespace plat {

struct MmioFile {
    std::FILE* f = nullptr;
    int64_t length = 0;
};

namespace {

bool ReadU32(MmioFile* file, uint32_t& v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, file->f) != 4) return false;
    // Little-endian: the bytes 01 02 00 00 give 0x201.
    v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
}

constexpr FourCC RIFF_ID = MakeFourCC('R', 'I', 'F', 'F');
constexpr FourCC LIST_ID = MakeFourCC('L', 'I', 'S', 'T');

}  // namespace

MmioFile* MmioOpen(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* f = plat::fopen(path, "rb");
    if (f == nullptr) return nullptr;
    auto* file = new MmioFile;
    file->f = f;
    // If ftell fails it gives -1, and the open then fails below.
    if (std::fseek(f, 0, SEEK_END) == 0) file->length = std::ftell(f);
    if (file->length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        delete file;
        return nullptr;
    }
    return file;
}

int MmioClose(MmioFile* file) {
    if (file == nullptr) return -1;
    int r = std::fclose(file->f) == 0 ? 0 : -1;
    delete file;
    return r;
}

int MmioDescend(MmioFile* file, MmioChunk* ck, const MmioChunk* parent, uint32_t mode) {
    if (file == nullptr || ck == nullptr) return -1;
    int64_t end = file->length;
    // A parent with dataOffset 12 and size 100 bounds the search at 112.
    if (parent != nullptr) end = std::min<int64_t>(end, int64_t{parent->dataOffset} + parent->size);
    int64_t pos = MmioSeek(file, 0, MMIO_SEEK_CUR);
    // A chunk header is 8 bytes, id then size.
    while (pos >= 0 && pos + 8 <= end) {
        uint32_t id = 0, size = 0;
        if (!ReadU32(file, id) || !ReadU32(file, size)) return -1;
        int64_t contents = pos + 8;
        bool isForm = id == RIFF_ID || id == LIST_ID;
        FourCC form = 0;
        // RIFF and LIST chunks start with a 4-byte form type, so a smaller size is malformed.
        if (isForm && (size < 4 || !ReadU32(file, form))) return -1;
        // The caller sets ck->formType for MMIO_FINDRIFF, or ck->id otherwise, before descending.
        bool match = mode == MMIO_FINDRIFF ? (id == RIFF_ID && form == ck->formType) : id == ck->id;
        if (match) {
            ck->id = id;
            ck->size = size;
            ck->formType = form;
            ck->dataOffset = static_cast<uint32_t>(contents);
            // dataOffset counts the form type as data, but the position is left just after it.
            return MmioSeek(file, contents + (isForm ? 4 : 0), MMIO_SEEK_SET) < 0 ? -1 : 0;
        }
        // Odd sizes carry a pad byte: size 5 with contents at 20 puts the next header at 26.
        pos = contents + int64_t{size} + (size & 1);
        if (MmioSeek(file, pos, MMIO_SEEK_SET) < 0) return -1;
    }
    return -1;
}

int MmioAscend(MmioFile* file, const MmioChunk* ck) {
    if (file == nullptr || ck == nullptr) return -1;
    int64_t after = int64_t{ck->dataOffset} + ck->size + (ck->size & 1);
    return MmioSeek(file, after, MMIO_SEEK_SET) < 0 ? -1 : 0;
}

int32_t MmioRead(MmioFile* file, void* dest, int32_t n) {
    if (file == nullptr || n < 0 || (dest == nullptr && n > 0)) return -1;
    size_t got = std::fread(dest, 1, static_cast<size_t>(n), file->f);
    // A short read at end of file returns the bytes read; only a stream error gives -1.
    if (got < static_cast<size_t>(n) && std::ferror(file->f)) return -1;
    return static_cast<int32_t>(got);
}

int64_t MmioSeek(MmioFile* file, int64_t offset, int origin) {
    if (file == nullptr) return -1;
    int64_t base = 0;
    if (origin == MMIO_SEEK_CUR) {
        base = std::ftell(file->f);
    } else if (origin == MMIO_SEEK_END) {
        base = file->length;
    } else if (origin != MMIO_SEEK_SET) {
        return -1;
    }
    int64_t target = base + offset;
    if (base < 0 || target < 0 || target > INT32_MAX) return -1;
    if (std::fseek(file->f, static_cast<long>(target), SEEK_SET) != 0) return -1;
    return target;
}

int64_t MmioFileLength(MmioFile* file) {
    return file == nullptr ? -1 : file->length;
}

}  // namespace plat
