// The music player's interface as the sound front end uses it: Standard MIDI Files played on a
// MIDI stream, looping, with a master volume of 0 to 100. Results 0 for success, -1 for failure.
#pragma once

#include <cstdint>

#include "audio/sound_notice.h"
#include "platform/window/window.h"

constexpr uint32_t MIDI_NOTIFY_END = 1;
constexpr uint32_t MIDI_LOOP_FOREVER = 2;

struct MidiSettings {
    int32_t flags;
    int32_t loops;
    int32_t buffers;
    int32_t bufferBytes;
    int32_t trackBufferBytes;
    int32_t device;  // -1: the default device
};

int OpenMidiPlayer(plat::HWND window);
int CloseMidiPlayer();
int PlayMidiFile(const char* path, const MidiSettings* settings);
int StopMidiFile();
int GetMidiDefaults(MidiSettings* settings);
int SetMidiMasterVolume(uint8_t volume);
uint8_t GetMidiMasterVolume();
