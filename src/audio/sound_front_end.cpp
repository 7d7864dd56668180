#include "audio/sound_front_end.h"
#include "platform/window/window.h"

#include <cstring>

#include "audio/midi_player.h"
#include "audio/sound_player.h"
#include "platform/system/clock.h"
#include "shell/install_settings.h"

SoundFrontEnd soundFrontEnd = {false, 0, 0, {}, 0, 100};

namespace {

// The player's volume is in hundredths of a decibel: the scale's full 65535 is 0 (full volume)
// and its 0 is -2114, about a hundredth of the power.
constexpr int32_t EFFECT_VOLUME_FLOOR = 2114;
constexpr int32_t EFFECT_VOLUME_STEP = 31;
constexpr uint32_t MUSIC_SCALE = 65535;
constexpr size_t MAX_MUSIC_NAME = 13;
// How long past an effect's own length a wait for it goes on.
constexpr uint32_t WAIT_MARGIN_MS = 1000;

std::string FullPath(const char* name) {
    return soundFrontEnd.soundsFolder + "\\" + name;
}

int32_t PlayerEffectVolume() {
    int32_t volume = soundFrontEnd.effectVolumeOff;
    if (soundFrontEnd.on) GetSoundVolume(nullptr, &volume);
    return volume;
}

// Music names come from floor data: a bare file name of at most 13 characters (the floor's
// field), never a way out of the SOUNDS folder.
bool IsBareFileName(const char* name) {
    if (*name == '\0' || strnlen(name, MAX_MUSIC_NAME + 1) > MAX_MUSIC_NAME) return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/' || *c == ':') return false;
    }
    return true;
}

}  // namespace

int InitSound(plat::HWND window, int saveVolumes) {
    if (soundFrontEnd.on) return 1;
    std::string folder;
    if (GetSoundsPath(folder) != 0) return 0;
    if (OpenDirectSound(window) != 0) return 0;
    if (OpenMidiPlayer(window) != 0) {
        CloseDirectSound();
        return 0;
    }
    soundFrontEnd.soundsFolder = folder;
    soundFrontEnd.on = true;
    if (saveVolumes) {
        soundFrontEnd.savedEffectVolume = GetEffectVolume();
        soundFrontEnd.savedMusicVolume = GetMusicVolume();
    }
    return 1;
}

void ShutdownSound(uint32_t restoreVolumes) {
    if (!soundFrontEnd.on) return;
    if ((restoreVolumes & 0xFFFF) != 0) {
        SetEffectVolume(soundFrontEnd.savedEffectVolume);
        SetMusicVolume(soundFrontEnd.savedMusicVolume);
    }
    // Kept for reading back while sound is off.
    soundFrontEnd.effectVolumeOff = PlayerEffectVolume();
    soundFrontEnd.musicMasterOff = GetMidiMasterVolume();
    CloseDirectSound();
    CloseMidiPlayer();
    soundFrontEnd.on = false;
}

int PlayEffect(const char* name) {
    if (!soundFrontEnd.on || name == nullptr) return 0;
    return PlaySoundFile(FullPath(name).c_str(), nullptr) == 0 ? 1 : 0;
}

int StopEffect(const char* name) {
    if (!soundFrontEnd.on) return 0;
    if (name == nullptr) return StopSoundFile(nullptr) == 0 ? 1 : 0;
    return StopSoundFile(FullPath(name).c_str()) == 0 ? 1 : 0;
}

int IsEffectPlaying(const char* name) {
    if (!soundFrontEnd.on) return 0;
    if (name == nullptr) return IsSoundFilePlaying(nullptr);
    return IsSoundFilePlaying(FullPath(name).c_str());
}

int PlayMusic(const char* name) {
    if (!soundFrontEnd.on || name == nullptr || !IsBareFileName(name)) return 0;
    MidiSettings settings;
    if (GetMidiDefaults(&settings) != 0) return 0;
    settings.flags |= MIDI_LOOP_FOREVER;
    return PlayMidiFile(FullPath(name).c_str(), &settings) == 0 ? 1 : 0;
}

int StopMusic() {
    return StopMidiFile() == 0 ? 1 : 0;
}

int SetEffectVolume(uint16_t volume) {
    const int32_t player = static_cast<int32_t>(volume) / EFFECT_VOLUME_STEP - EFFECT_VOLUME_FLOOR;
    if (soundFrontEnd.on) {
        SetSoundVolume(nullptr, player);
    } else {
        soundFrontEnd.effectVolumeOff = player;
    }
    return 1;
}

uint16_t GetEffectVolume() {
    return static_cast<uint16_t>((PlayerEffectVolume() + EFFECT_VOLUME_FLOOR) * EFFECT_VOLUME_STEP);
}

int SetMusicVolume(uint16_t volume) {
    const auto master = static_cast<uint8_t>(uint32_t{volume} * 100 / MUSIC_SCALE);
    if (!soundFrontEnd.on) {
        soundFrontEnd.musicMasterOff = master;
        return 1;
    }
    return SetMidiMasterVolume(master) == 0 ? 1 : 0;
}

uint16_t GetMusicVolume() {
    const uint8_t master = soundFrontEnd.on ? GetMidiMasterVolume() : soundFrontEnd.musicMasterOff;
    return static_cast<uint16_t>(uint32_t{master} * MUSIC_SCALE / 100);
}

int WaitForEffectEnd(const char* name) {
    if (!soundFrontEnd.on) return 1;
    const std::string path = name != nullptr ? FullPath(name) : std::string();
    const char* key = name != nullptr ? path.c_str() : nullptr;
    const uint32_t limit = GetSoundRemainingMs(key) + WAIT_MARGIN_MS;
    const uint32_t start = plat::GetTickCount();
    while (IsSoundFilePlaying(key)) {
        if (plat::GetTickCount() - start > limit) {
            StopSoundFile(key);
            return 0;
        }
        // What the caller drew before waiting is shown now, as drawing on the screen shows at
        // once: a look at the queue that takes nothing lets the display present the desktop
        // while the window thread is held here (a restored robot's parts appear one by one).
        if (!plat::IsVirtualClock()) {
            plat::MSG peek;
            plat::PeekMessage(&peek, nullptr, 0, 0, plat::PM_NOREMOVE);
        }
        plat::ShortWait();
    }
    return 1;
}
