// The music player: one Standard MIDI File at a time on a MIDI stream. It parses the file's
// tracks itself, reading each in blocks as it goes, merges their events by time into stream
// buffers and keeps them queued; the stream's callback refills each buffer as it comes back.
// At the end of the song it starts again, for ever or for a set number of passes. A master
// volume of 0 to 100 scales every channel volume. Results 0 for success, -1 for failure.
#pragma once

#include <cstdint>
#include <mutex>

#include "audio/sound_notice.h"
#include "platform/sound/midi_stream.h"
#include "platform/system/events.h"
#include "platform/system/files.h"
#include "platform/window/window.h"

constexpr int32_t MIDI_NOTIFY_END = 1;    // post MSG_MUSIC_DONE when the song ends or is stopped
constexpr int32_t MIDI_LOOP_FOREVER = 2;  // start again for ever

struct MidiSettings {
    int32_t flags;
    int32_t loops;  // passes when the song does not loop for ever
    int32_t buffers;
    int32_t bufferBytes;
    int32_t trackBufferBytes;
    int32_t device;  // -1: the default device (the stream always uses it)
};

// A stream event as the player holds it: delta, stream id, event word and a word that stays 0.
// Empty when its event word's type is MEVT_NOP.
struct MidiEvent {
    uint32_t delta;
    uint32_t streamId;
    uint32_t event;
    uint32_t reserved;
};

enum : uint32_t {
    TRACK_RESET = 0,     // nothing of the track is in the buffer yet
    TRACK_MORE = 1,      // a block was read and more of the track remains in the file
    TRACK_LAST = 2,      // the block that holds the track's end was read
    TRACK_CONSUMED = 3,  // every byte of the track has been consumed
};

struct MidiTrack {
    uint32_t readState;
    uint32_t length;  // of the track's data
    uint32_t fileOffset;
    uint32_t bytesRead;
    uint32_t bufferSize;
    uint32_t validBytes;
    uint32_t readPosition;
    uint8_t* buffer;
    uint8_t runningStatus;
    uint32_t time;  // of the pending event, in ticks
    MidiEvent pending;
};

constexpr int MIDI_CHANNELS = 16;
// Tracks beyond this many make a file unplayable.
constexpr uint32_t MAX_MIDI_TRACKS = 256;
// The largest stream or track buffer a song may ask for.
constexpr int32_t MAX_MIDI_BUFFER_BYTES = 1 << 20;
constexpr int32_t MAX_MIDI_BUFFERS = 64;
// How long a stop waits for the stream to hand its buffers back.
constexpr uint32_t MIDI_STOP_WAIT_MS = 5000;

struct MidiPlayer {
    plat::HWND noticeWindow;
    bool playing;
    plat::HMIDISTRM stream;
    plat::MidiHeader* headers;
    uint32_t nextBuffer;
    uint32_t lastTime;  // of the last event written, in ticks
    uint8_t masterVolume;
    uint8_t channelVolumes[MIDI_CHANNELS];  // the file's last values, before scaling
    plat::HFILE file;
    uint16_t format;
    uint16_t trackCount;
    uint16_t division;
    MidiTrack* tracks;
    uint32_t passes;
    MidiSettings active;
    MidiSettings defaults;
    MidiEvent carried;
    plat::HEVENT buffersInUse;
    bool open;
    int64_t fileLength;
    bool passWroteEvent;  // an event of the current pass went into a buffer
};

// The one player, and the lock that keeps the window thread's operations and the stream's
// callback apart.
extern MidiPlayer midiPlayer;
extern std::mutex midiPlayerLock;

int OpenMidiPlayer(plat::HWND window);
int CloseMidiPlayer();
int PlayMidiFile(const char* path, const MidiSettings* settings);
int StopMidiFile();
int PauseMidi();
int RestartMidi();
// Settings with no buffers, buffers smaller than one event or an empty track buffer are refused.
int SetMidiDefaults(const MidiSettings* settings);
int GetMidiDefaults(MidiSettings* settings);
int SetMidiMasterVolume(uint8_t volume);
uint8_t GetMidiMasterVolume();

// The stream's callback.
void MidiStreamProc(plat::HMIDISTRM stream, uint32_t msg, uintptr_t instance, uintptr_t param1,
                    uintptr_t param2);
