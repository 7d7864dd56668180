// The music synthesiser: a SoundFont synthesiser rendered into the sound mixer, shared by every
// open MIDI stream. Without its SoundFont or an audio output it stays silent and every call
// still succeeds, so music never keeps the game from running. A SoundFont that is missing, empty
// or cannot be read is named in one line on standard error, once.
#pragma once

#include <cstdint>

namespace plat {

// The SoundFont the next loading reads; the system's General MIDI SoundFont by default.
void SetMidiSoundFontPath(const char* path);

// Takes a user (a newly opened stream): opens the audio output and loads the synthesiser when
// needed, and resets it to General MIDI defaults. Each acquisition is paired with a release.
void AcquireMidiSynth();
void ReleaseMidiSynth();
// True while a SoundFont is loaded and sounding into the mixer.
bool IsMidiSynthLoaded();

// A short message: status in the low byte, then the first and second data bytes.
void SendMidiSynthMessage(uint32_t message);
// Releases every sounding note on every channel.
void MidiSynthNotesOff();

}  // namespace plat
