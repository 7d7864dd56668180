// Small wave files made in the tests: well-formed PCM files and deliberately broken ones, in a
// temporary folder that goes away with the test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wavefix {

using Bytes = std::vector<uint8_t>;

// A chunk: id, little-endian size, body, and a pad byte when the size is odd.
Bytes Chunk(const char* id, const Bytes& body);
// A "fmt " chunk body of `size` bytes (16 is the plain PCM record; more adds zero bytes).
Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
              uint16_t bits, size_t size = 16);
// The body of a PCM format that is consistent.
Bytes PcmFmtBody(uint16_t bits, uint16_t channels, uint32_t rate);
// "RIFF" + form + the chunks in order.
Bytes Riff(const char* form, const std::vector<Bytes>& chunks);
// A complete PCM wave file.
Bytes PcmWave(uint16_t bits, uint16_t channels, uint32_t rate, const Bytes& data);
// data bytes whose 8-bit samples step every `run` bytes: 0x81 + (i / run) % 100, never silence.
Bytes Steps8(size_t size, size_t run);
// The 8-bit sample value Steps8 puts at byte i.
uint8_t Steps8At(size_t i, size_t run);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file under the folder and returns its full path.
    std::string Write(const std::string& name, const Bytes& bytes) const;

  private:
    std::filesystem::path path_;
};

}  // namespace wavefix
