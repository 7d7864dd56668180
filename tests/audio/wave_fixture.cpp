/*
 * Builds small wave files byte by byte for the audio tests and writes them into a folder owned by
 * a TempDir object. Integers go in low byte first. Chunk frames each body, and Riff frames a form
 * id plus already framed chunks the same way, so PcmWave is just a RIFF chunk holding a "fmt " and
 * a "data" chunk. Steps8 fills data with recognisable samples. TempDir makes a fresh folder when
 * built and removes it, with everything written into it, when destroyed.
 */
#include "audio/wave_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace wavefix {
namespace {

// Little-endian, low byte first: 0x1234 becomes 0x34, 0x12.
void PutU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes Chunk(const char* id, const Bytes& body) {
    // Copies exactly four bytes of the id, so "fmt " keeps its trailing space and the id must hold
    // at least four characters.
    Bytes b(id, id + 4);
    PutU32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // An odd body gets a zero pad byte that the size field does not count: a 5-byte body makes a
    // 14-byte chunk.
    if (body.size() & 1) b.push_back(0);
    return b;
}

Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
              uint16_t bits, size_t size) {
    Bytes b;
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    PutU32(b, avgBytes);
    PutU16(b, blockAlign);
    PutU16(b, bits);
    // Pads with zeros past 16 bytes or cuts below 16: size 14 drops the bits field.
    b.resize(size, 0);
    return b;
}

Bytes PcmFmtBody(uint16_t bits, uint16_t channels, uint32_t rate) {
    // 16-bit stereo gives 4, and the byte rate becomes 22050 * 4 = 88200.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return FmtBody(1, channels, rate, rate * align, align, bits);
}

Bytes Riff(const char* form, const std::vector<Bytes>& chunks) {
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

Bytes PcmWave(uint16_t bits, uint16_t channels, uint32_t rate, const Bytes& data) {
    return Riff("WAVE", {Chunk("fmt ", PcmFmtBody(bits, channels, rate)), Chunk("data", data)});
}

uint8_t Steps8At(size_t i, size_t run) {
    // Values run from 0x81 to 0x81 + 99 and never reach 0x80, 8-bit silence; with run 1000, byte
    // 2500 is 0x83.
    return static_cast<uint8_t>(0x81 + (i / run) % 100);
}

Bytes Steps8(size_t size, size_t run) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = Steps8At(i, run);
    return b;
}

TempDir::TempDir() {
    // The process id keeps processes apart, and the shared counter keeps folders in one process
    // apart.
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("velkor-audio-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code form reports a failed removal through ec instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    std::filesystem::path p = path_ / name;
    // Names may hold folders, such as "SOUNDS/Zoom1.wav".
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

}  // namespace wavefix
