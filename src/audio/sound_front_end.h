// The game's one way to make sound: effects and music are turned on and off together, effects
// are played, stopped and queried by file name in the SOUNDS folder, music plays looping by file
// name, and both volumes are offered on a scale of 0 to 65535. Results 1 for success and 0 for
// failure unless said otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "audio/sound_notice.h"
#include "platform/window/window.h"

struct SoundFrontEnd {
    bool on;
    uint16_t savedEffectVolume;
    uint16_t savedMusicVolume;
    std::string soundsFolder;
    // The volumes while sound is off: stored, and given to the players only when they are open.
    int32_t effectVolumeOff;  // hundredths of a decibel
    uint8_t musicMasterOff;   // 0..100
};

extern SoundFrontEnd soundFrontEnd;

int InitSound(plat::HWND window, int saveVolumes);
void ShutdownSound(uint32_t restoreVolumes);
int PlayEffect(const char* name);
int StopEffect(const char* name);
int IsEffectPlaying(const char* name);
int PlayMusic(const char* name);
int StopMusic();
int SetEffectVolume(uint16_t volume);
uint16_t GetEffectVolume();
int SetMusicVolume(uint16_t volume);
uint16_t GetMusicVolume();

// Waits, on the window thread, until the effect (or with null every effect) has ended, calling
// the platform's short wait meanwhile; gives up after the effect's remaining length plus a
// second and then stops it. 1 when it ended by itself, 0 when it was stopped.
int WaitForEffectEnd(const char* name);
