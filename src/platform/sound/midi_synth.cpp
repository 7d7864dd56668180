#include "platform/sound/midi_synth.h"

#include <fluidsynth.h>
#if VELKOR_HAVE_GLIB
#include <glib.h>
#endif

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"

#if VELKOR_HAVE_GOMP
// The OpenMP runtime's own calls (its header comes only with the compiler's OpenMP switch).
extern "C" int omp_get_max_threads();
extern "C" void omp_set_num_threads(int);
#endif

namespace plat {
namespace {

constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int CHANNELS = 16;

struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    uint32_t rate = 0;
    std::string font;

    Synth() = default;
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;
    ~Synth() { Free(); }
    void Free() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        synth = nullptr;
        settings = nullptr;
        rate = 0;
        font.clear();
    }
};

// usersLock orders the openings and closings; it is never taken on the audio thread. synthLock
// guards the synthesiser, which the mixer renders on the audio thread (the mixer is held
// then, so the mixer is never called with synthLock held).
std::mutex usersLock;
std::mutex synthLock;
std::string soundFontPath = DEFAULT_SOUNDFONT;
std::string reportedFont;  // the last SoundFont said to be unusable
Synth current;
std::vector<float> scratch;
int users = 0;
int mixerSource = 0;
bool outputHeld = false;

bool MixSynth(void*, float* out, uint32_t frames, uint32_t rate) {
    std::lock_guard<std::mutex> hold(synthLock);
    if (current.synth == nullptr || rate != current.rate) return false;
    scratch.resize(size_t{frames} * 2);
    fluid_synth_write_float(current.synth, static_cast<int>(frames), scratch.data(), 0, 2, scratch.data(), 1,
                            2);
    for (size_t i = 0; i < scratch.size(); ++i)
        out[i] += scratch[i];
    // A note sounds until its release has ended.
    return fluid_synth_get_active_voice_count(current.synth) > 0;
}

void Quiet(int, const char*, void*) {}

#if VELKOR_HAVE_GLIB
void QuietGlib(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
#endif

// Reads the SoundFont into the synthesiser. A file that FluidSynth's own loader refuses goes on
// to the instrument-patch library (on Debian), whose checks write GLib "CRITICAL" lines: those
// of this load are passed over like the synthesiser's own.
bool LoadSoundFont(fluid_synth_t* synth, const std::string& font) {
#if VELKOR_HAVE_GLIB
    const guint quiet = g_log_set_handler(
        nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR), QuietGlib, nullptr);
#endif
    const bool loaded = fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED;
#if VELKOR_HAVE_GLIB
    g_log_remove_handler(nullptr, quiet);
#endif
    return loaded;
}

// Why the file at font cannot be a SoundFont, before the synthesiser reads it; empty when it may be.
std::string SoundFontFileProblem(const std::string& font) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(font, ec);
    if (!std::filesystem::exists(status)) return "it is missing";
    if (!std::filesystem::is_regular_file(status)) return "it is not a file";
    if (std::filesystem::file_size(font, ec) == 0 && !ec) return "it is empty";
    return {};
}

// Music is off for want of its SoundFont: one line says so, once for each file (usersLock is held).
void ReportUnusableSoundFont(const std::string& font, const std::string& why) {
    if (font == reportedFont) return;
    reportedFont = font;
    std::fprintf(stderr, "velkor: music is off: cannot use the SoundFont %s: %s\n", font.c_str(),
                 why.c_str());
}

// Loads a synthesiser at rate from the SoundFont; false (and nothing loaded) when it cannot.
// Without an audio output (rate 0) the SoundFont is not read.
bool LoadSynth(Synth& s, uint32_t rate, const std::string& font) {
    // The synthesiser's own log lines stay out of the program's output: what matters is said once,
    // by ReportUnusableSoundFont.
    static std::once_flag logsOff;
    std::call_once(logsOff, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, Quiet, nullptr);
    });
    if (rate == 0) return false;
    const std::string problem = SoundFontFileProblem(font);
    if (!problem.empty()) {
        ReportUnusableSoundFont(font, problem);
        return false;
    }
    s.settings = new_fluid_settings();
    if (s.settings == nullptr) return false;
    // No effects: the same notes give the same samples, and silence is exact silence.
    fluid_settings_setnum(s.settings, "synth.sample-rate", rate);
    fluid_settings_setint(s.settings, "synth.reverb.active", 0);
    fluid_settings_setint(s.settings, "synth.chorus.active", 0);
    fluid_settings_setint(s.settings, "synth.cpu-cores", 1);
    s.synth = new_fluid_synth(s.settings);
#if VELKOR_HAVE_GOMP
    // A FluidSynth built with OpenMP reads the samples on a team of one thread a core whose
    // threads then spin for a while: several times the load's own time on a busy machine, at
    // start-up. A team of one loads it in about the same time without them.
    const int threadsBefore = omp_get_max_threads();
    omp_set_num_threads(1);
#endif
    const bool loaded = s.synth != nullptr && LoadSoundFont(s.synth, font);
#if VELKOR_HAVE_GOMP
    omp_set_num_threads(threadsBefore);
#endif
    if (!loaded) {
        if (s.synth != nullptr) ReportUnusableSoundFont(font, "it is damaged or not a SoundFont");
        s.Free();
        return false;
    }
    s.rate = rate;
    s.font = font;
    return true;
}

// Plays one short message on the synthesiser; synthLock is held.
void SendToSynth(fluid_synth_t* s, int status, int chan, int d1, int d2) {
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(s, chan, d1);
            break;
        case 0x90:
            fluid_synth_noteon(s, chan, d1, d2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(s, chan, d1, d2);
            break;
        case 0xB0:
            fluid_synth_cc(s, chan, d1, d2);
            break;
        case 0xC0:
            fluid_synth_program_change(s, chan, d1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(s, chan, d1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(s, chan, d1 | d2 << 7);
            break;
        default:
            break;  // no status, or a system message: nothing to play
    }
}

}  // namespace

void SetMidiSoundFontPath(const char* path) {
    std::lock_guard<std::mutex> hold(usersLock);
    soundFontPath = path ? path : "";
}

void AcquireMidiSynth() {
    std::lock_guard<std::mutex> hold(usersLock);
    if (users++ == 0) {
        outputHeld = AcquireAudioOutput();
        const uint32_t rate = outputHeld ? AudioOutputRate() : 0;
        bool reload;
        {
            std::lock_guard<std::mutex> s(synthLock);
            reload = current.synth == nullptr || current.rate != rate || current.font != soundFontPath;
        }
        if (reload) {
            // Loaded aside, so the audio thread never waits for the SoundFont to load.
            Synth fresh;
            LoadSynth(fresh, rate, soundFontPath);
            std::lock_guard<std::mutex> s(synthLock);
            std::swap(current.settings, fresh.settings);
            std::swap(current.synth, fresh.synth);
            std::swap(current.rate, fresh.rate);
            std::swap(current.font, fresh.font);
        }
        if (outputHeld) mixerSource = AddMixerSource(MixSynth, nullptr);
    }
    std::lock_guard<std::mutex> s(synthLock);
    if (current.synth) fluid_synth_system_reset(current.synth);
}

void ReleaseMidiSynth() {
    std::lock_guard<std::mutex> hold(usersLock);
    if (users == 0 || --users > 0) return;
    if (mixerSource != 0) RemoveMixerSource(mixerSource);
    mixerSource = 0;
    {
        std::lock_guard<std::mutex> s(synthLock);
        if (current.synth) fluid_synth_system_reset(current.synth);
    }
    if (outputHeld) ReleaseAudioOutput();
    outputHeld = false;
}

bool IsMidiSynthLoaded() {
    std::lock_guard<std::mutex> order(usersLock);
    std::lock_guard<std::mutex> hold(synthLock);
    return current.synth != nullptr && mixerSource != 0;
}

void SendMidiSynthMessage(uint32_t message) {
    const int status = static_cast<int>(message & 0xFF);
    const int chan = status & 0x0F;
    const int d1 = static_cast<int>(message >> 8 & 0x7F);
    const int d2 = static_cast<int>(message >> 16 & 0x7F);
    {
        std::lock_guard<std::mutex> hold(synthLock);
        if (current.synth == nullptr) return;
        SendToSynth(current.synth, status, chan, d1, d2);
    }
    if ((status & 0xF0) == 0x90 && d2 > 0) WakeAudioOutput();
}

void MidiSynthNotesOff() {
    std::lock_guard<std::mutex> hold(synthLock);
    if (current.synth == nullptr) return;
    for (int chan = 0; chan < CHANNELS; ++chan)
        fluid_synth_all_notes_off(current.synth, chan);
}

}  // namespace plat
