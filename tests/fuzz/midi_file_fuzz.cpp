// libFuzzer target: any bytes as a ".mid" song: it is refused, or it plays on the platform's MIDI
// stream (virtual clock, no sound device) until it ends or is stopped: never a fault, and the
// player is ready for the next song.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/midi_player.h"
#include "fuzz_support.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/midi_synth.h"
#include "platform/system/clock.h"
#include "platform/window/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    static const bool opened = [] {
        plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
        // The stream alone: no SoundFont, no synthesis.
        plat::SetMidiSoundFontPath("/nonexistent/none.sf2");
        return OpenMidiPlayer(nullptr) == 0;
    }();
    if (!opened) std::abort();
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    // Small buffers, so that a song needs refills; looping, so that a pass must end.
    const MidiSettings settings{MIDI_LOOP_FOREVER, 1, 2, 256, 64, -1};
    if (PlayMidiFile(file.path().c_str(), &settings) == 0) {
        for (int step = 0; step < 20; ++step)
            plat::AdvanceVirtualClock(50000);
        StopMidiFile();
    }
    // The notices went to the thread's queue: taken, so that they do not pile up.
    plat::MSG msg{};
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
    }
    return 0;
}
