// libFuzzer target: any bytes as an ".avi" movie: refused with a reason, or its frames and sound
// are read to the end, at another size and from the start again: never a fault.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "platform/movie/movie_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    plat::MovieOutputFormat format;
    format.pixels = plat::MoviePixelFormat::RGB565;
    std::unique_ptr<plat::MovieReader> reader;
    if (plat::MovieReader::Open(file.path(), format, &reader) != plat::MOVIE_OK) return 0;
    const plat::MovieFrame* frame = nullptr;
    for (int i = 0; i < 64 && !reader->VideoEnded(); ++i)
        if (reader->FrameAt(reader->NextFrameMicros(), &frame) != plat::MOVIE_OK) break;
    int16_t samples[2 * 512];
    size_t got = 0;
    for (int i = 0; i < 64 && !reader->AudioEnded(); ++i)
        if (reader->ReadAudio(samples, 512, &got) != plat::MOVIE_OK) break;
    if (reader->SetOutputSize(37, 23) == plat::MOVIE_OK) reader->FrameAt(0, &frame);
    if (reader->SeekToStart() == plat::MOVIE_OK) reader->FrameAt(reader->Info().frameMicros, &frame);
    return 0;
}
