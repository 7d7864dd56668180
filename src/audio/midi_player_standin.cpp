// Stand-in for the music player until it is built: it opens, keeps the master volume and
// "plays" a song that exists, silently.
#include "audio/midi_player.h"
#include "platform/sound/riff_file.h"
#include "platform/window/window.h"

namespace {

bool open = false;
bool playing = false;
uint8_t master = 100;

}  // namespace

int OpenMidiPlayer(plat::HWND) {
    open = true;
    playing = false;
    master = 100;
    return 0;
}

int CloseMidiPlayer() {
    open = false;
    playing = false;
    return 0;
}

int PlayMidiFile(const char* path, const MidiSettings* settings) {
    if (!open || playing || path == nullptr || settings == nullptr) return -1;
    plat::MmioFile* f = plat::MmioOpen(path);
    if (f == nullptr) return -1;
    plat::MmioClose(f);
    playing = true;
    return 0;
}

int StopMidiFile() {
    playing = false;
    return 0;
}

int GetMidiDefaults(MidiSettings* settings) {
    if (settings == nullptr) return -1;
    *settings = MidiSettings{0, 1, 2, 4096, 4096, -1};
    return 0;
}

int SetMidiMasterVolume(uint8_t volume) {
    master = volume;
    return open ? 0 : -1;
}

uint8_t GetMidiMasterVolume() {
    return master;
}
