// The floors' music: Standard MIDI Files composed from the table in music.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// The names of the composed songs, in table order.
std::vector<std::string> MusicNames();
// The file of the named song; empty for a name the table does not have.
std::vector<uint8_t> ComposeMidiFile(const std::string& name);

}  // namespace mkdata
