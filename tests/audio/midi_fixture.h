// Standard MIDI Files made in a test, byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace midifix {

using Bytes = std::vector<uint8_t>;

// An "MThd" chunk; length is what its header says.
Bytes Header(uint16_t format, uint16_t tracks, uint16_t division, uint32_t length = 6);
// An "MTrk" chunk (or another tag) around the track's event bytes.
Bytes Chunk(const Bytes& events, const char* tag = "MTrk");
// A whole file: the header, then one track chunk for each events list.
Bytes Song(const std::vector<Bytes>& tracks, uint16_t division = 96, uint16_t format = 1);
// Concatenation.
Bytes operator+(Bytes a, const Bytes& b);

}  // namespace midifix
