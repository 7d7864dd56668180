// The sample data's sound effects: every file the game names is there and plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "audio/effect_names.h"
#include "audio/wave_reader.h"
#include "support/test_paths.h"

namespace {

// The names outside the six tables, as the game spells them.
const char* const OTHER_EFFECTS[] = {
    "ammo.wav",   "wtrgn.wav",    "door.wav",     "acd.wav",     "elevlock.wav", "welcome.wav",
    "turn.wav",   "stepwatr.wav", "stpdepwr.wav", "rbtfall.wav", "chgun.wav",    "waterend.wav",
    "ceilup.wav", "ceildown.wav", "crashwh.wav",  "Crashwh.wav", "flame.wav",    "sting.wav",
    "target.wav", "flyhit.wav",   "gsthit.wav",   "hitboss.wav", "test.wav",     "dance.wav",
    "smth.wav",   "reset.wav",    "move.wav",     "Zoom1.wav",   "zoom.wav",     "Xaxis.wav",
    "Yaxis.wav",  "Zaxis.wav",    "Rotate.wav",   "butpart.wav", "goto.wav",     "ghost0.wav",
    "ghost1.wav", "ghost2.wav",   "ghost3.wav",   "ghost4.wav",
};

TEST(SampleSounds, EveryNamedEffectOpensAndCanPlay) {
    std::set<std::string> names(std::begin(OTHER_EFFECTS), std::end(OTHER_EFFECTS));
    for (int code = -1; code <= 80; ++code) {
        for (auto table : {GetPickupSoundName, GetWeaponHitSoundName, GetWeaponShotSoundName,
                           GetTrapSoundName, GetEnemyShotSoundName, GetEnemyStepSoundName}) {
            names.insert(table(code));
        }
    }
    EXPECT_EQ(names.size(), 72u);
    std::set<std::pair<uint16_t, uint32_t>> formats;
    int streamed = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = testing_support::TestDataDir() + "\\SOUNDS\\" + name;
        WaveReader r;
        ASSERT_EQ(OpenWaveFile(path.c_str(), &r), 0);
        const uint32_t size = static_cast<uint32_t>(r.dataSize);
        // The timer of a sound needs a period of at least 1 ms with the default pieces.
        EXPECT_GE(uint64_t{std::min(size, 8192u)} * 1000 / (4 * r.format.avgBytesPerSec), 1u);
        EXPECT_EQ(r.format.channels, 1);
        formats.insert({r.format.bitsPerSample, r.format.samplesPerSec});
        if (size > 8192) ++streamed;
        CloseWaveFile(&r);
    }
    EXPECT_EQ(formats.size(), 4u);  // 8 and 16 bits at 11025 and 22050 Hz
    EXPECT_GE(streamed, 5);
}

}  // namespace
