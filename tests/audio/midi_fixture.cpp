/*
 * Builds Standard MIDI File bytes for tests: a header chunk, tagged chunks around event bytes, and
 * whole songs made of both.
 */
#include "audio/midi_fixture.h"

namespace midifix {
namespace {

// Appends the low n bytes of v, most significant first; v 6 with n 4 gives 00 00 00 06.
void PutBigEndian(Bytes& out, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes Header(uint16_t format, uint16_t tracks, uint16_t division, uint32_t length) {
    Bytes out = {'M', 'T', 'h', 'd'};
    PutBigEndian(out, length, 4);
    PutBigEndian(out, format, 2);
    PutBigEndian(out, tracks, 2);
    PutBigEndian(out, division, 2);
    // A stated length above 6 is padded with zero bytes, so the header holds as many bytes as it
    // claims.
    for (uint32_t i = 6; i < length; ++i)
        out.push_back(0);
    return out;
}

Bytes Chunk(const Bytes& events, const char* tag) {
    Bytes out(tag, tag + 4);
    // The length counts the event bytes only, not the tag or the length field.
    PutBigEndian(out, static_cast<uint32_t>(events.size()), 4);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

Bytes Song(const std::vector<Bytes>& tracks, uint16_t division, uint16_t format) {
    Bytes out = Header(format, static_cast<uint16_t>(tracks.size()), division);
    for (const Bytes& t : tracks)
        out = out + Chunk(t);
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace midifix
