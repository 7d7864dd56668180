/*
 * Opens a RIFF WAVE file through the multimedia file calls, checks that its format is PCM the
 * sound buffers can play, and records where the data chunk starts and how long it is. Reads
 * continue from the file's own position and rewind to the data start once the end is reached. The
 * file, offset and size are set together on success and cleared together on failure after opening
 * and on close.
 */
#include "audio/wave_reader.h"

#include <cstring>

namespace {

constexpr plat::FourCC WAVE_FORM = plat::MakeFourCC('W', 'A', 'V', 'E');
constexpr plat::FourCC FMT_CHUNK = plat::MakeFourCC('f', 'm', 't', ' ');
constexpr plat::FourCC DATA_CHUNK = plat::MakeFourCC('d', 'a', 't', 'a');
constexpr int32_t FORMAT_BYTES = 16;

// The format as the file stores it, little-endian.
plat::PcmWaveFormat DecodeFormat(const uint8_t* b) {
    // Bytes are put together low byte first, so the result does not depend on the host's byte
    // order; bytes 0x44 0xAC give 0xAC44.
    auto u16 = [b](int at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
    auto u32 = [b](int at) {
        return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
               uint32_t{b[at + 3]} << 24;
    };
    // The six fields are taken at offsets 0, 2, 4, 8, 12 and 14 of the 16 bytes.
    return {u16(0), u16(2), u32(4), u32(8), u16(12), u16(14)};
}

// Only what the sound buffers play; a zero byte rate would also make a zero-length period.
bool FormatUsable(const plat::PcmWaveFormat& f) {
    // Two channels of 16 bits need a block alignment of 4 and, at 22050 samples a second, a byte
    // rate of 88200.
    return f.formatTag == plat::WAVE_FORMAT_PCM && f.channels != 0 &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec != 0 &&
           f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

int FailOpen(WaveReader* reader) {
    plat::MmioClose(reader->file);
    reader->file = nullptr;
    reader->dataOffset = 0;
    reader->dataSize = 0;
    return -1;
}

}  // namespace

int OpenWaveFile(const char* path, WaveReader* reader) {
    if (reader == nullptr) return -1;
    *reader = WaveReader{};
    reader->file = plat::MmioOpen(path);
    if (reader->file == nullptr) return -1;

    plat::MmioChunk riff;
    riff.formType = WAVE_FORM;
    if (plat::MmioDescend(reader->file, &riff, nullptr, plat::MMIO_FINDRIFF) != 0) return FailOpen(reader);

    plat::MmioChunk fmt;
    fmt.id = FMT_CHUNK;
    if (plat::MmioDescend(reader->file, &fmt, &riff, plat::MMIO_FINDCHUNK) != 0) return FailOpen(reader);
    uint8_t bytes[FORMAT_BYTES] = {};
    // A format chunk shorter than 16 bytes leaves its missing fields zero, and the checks below
    // refuse those; an empty chunk is refused at once.
    int32_t want = fmt.size < FORMAT_BYTES ? static_cast<int32_t>(fmt.size) : FORMAT_BYTES;
    if (want == 0 || plat::MmioRead(reader->file, bytes, want) != want) return FailOpen(reader);
    reader->format = DecodeFormat(bytes);
    if (!FormatUsable(reader->format)) return FailOpen(reader);
    // Leaving the format chunk makes the data search start after it.
    if (plat::MmioAscend(reader->file, &fmt) != 0) return FailOpen(reader);

    plat::MmioChunk data;
    data.id = DATA_CHUNK;
    if (plat::MmioDescend(reader->file, &data, &riff, plat::MMIO_FINDCHUNK) != 0) return FailOpen(reader);
    // The size is the smaller of the header's claim and the bytes the file holds after the data
    // start; a claim of 100000 with 60000 present gives 60000.
    int64_t present = plat::MmioFileLength(reader->file) - data.dataOffset;
    int64_t size = data.size < present ? int64_t{data.size} : present;
    if (size > INT32_MAX) size = INT32_MAX;
    // Whole sample frames only, and at least one.
    size -= size % reader->format.blockAlign;
    // With block alignment 4, 10 bytes become 8, and 3 bytes become 0, which is refused.
    if (size <= 0) return FailOpen(reader);
    reader->dataOffset = static_cast<int32_t>(data.dataOffset);
    reader->dataSize = static_cast<int32_t>(size);
    return 0;
}

int ReadWaveData(WaveReader* reader, uint8_t* dest, uint32_t* count, bool* reachedEnd) {
    if (reader == nullptr || reader->file == nullptr || count == nullptr || reachedEnd == nullptr) return -1;
    *reachedEnd = false;
    int64_t position = plat::MmioSeek(reader->file, 0, plat::MMIO_SEEK_CUR);
    if (position < 0) return -1;
    int64_t remaining = int64_t{reader->dataSize} - (position - reader->dataOffset);
    if (remaining < 0) remaining = 0;
    // Strictly less: a request equal to what is left takes the end branch, so 1000 left and a
    // count of 1000 reads 1000, reports the end and rewinds in the same call.
    if (int64_t{*count} < remaining) {
        int32_t got = plat::MmioRead(reader->file, dest, static_cast<int32_t>(*count));
        if (got < 0) return -1;
        if (static_cast<uint32_t>(got) == *count) return 0;
        // The file ended early: count what came as the end of the data.
        *count = static_cast<uint32_t>(got);
    } else {
        int32_t got = plat::MmioRead(reader->file, dest, static_cast<int32_t>(remaining));
        if (got < 0) return -1;
        *count = static_cast<uint32_t>(got);
    }
    *reachedEnd = true;
    return plat::MmioSeek(reader->file, reader->dataOffset, plat::MMIO_SEEK_SET) < 0 ? -1 : 0;
}

int CloseWaveFile(WaveReader* reader) {
    if (reader == nullptr) return -1;
    int result = 0;
    // Offset and size are cleared even when closing fails.
    if (reader->file != nullptr && plat::MmioClose(reader->file) != 0) result = -1;
    reader->file = nullptr;
    reader->dataOffset = 0;
    reader->dataSize = 0;
    return result;
}
