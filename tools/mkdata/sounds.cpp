// The sound effects of the SOUNDS folder, synthesised: each file is a short run of tones,
// sweeps and noise bursts, written as RIFF "WAVE" PCM. Depths and rates vary (8 and 16 bits,
// 11025 and 22050 Hz) and the longer sounds stream through more than one 8192-byte piece.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data_tree.h"

namespace mkdata {
namespace {

// Selects the sample formula in Synthesise. Sine, Square and Saw follow the running phase; Noise
// ignores the frequencies and draws from the seeded generator.
enum class Wave { Sine, Square, Saw, Noise };
// Flat holds the part's level; Decay scales it by (1 - t)^2 over the part, so it is a quarter at
// the halfway point.
enum class Shape { Flat, Decay };

// One part of a sound: a wave swept from f0 to f1 Hz over ms milliseconds at a volume of 0..1.
struct Part {
    Wave wave;
    // The frequency moves linearly in Hz from f0 to f1 across the part. Both are 0 for Noise
    // parts, where they have no effect.
    double f0, f1;
    // The length in milliseconds, turned into a sample count at the recipe's rate.
    int ms;
    // Multiplied by EFFECT_LEVEL as well, so 1.0 gives at most 0.35 of full scale.
    double volume;
    // The default lets most recipes leave out the sixth field.
    Shape shape = Shape::Flat;
};

// The sample depth and rate of one file, copied into the "fmt " chunk by WaveFile.
struct Format {
    uint16_t bits;
    uint32_t rate;
};
constexpr Format LOW8 = {8, 11025};     // 11025 bytes a second
constexpr Format LOW16 = {16, 11025};   // 22050
constexpr Format HIGH8 = {8, 22050};    // 22050
constexpr Format HIGH16 = {16, 22050};  // 44100

// One output file: its name under SOUNDS, its format, and parts played back to back with no gap.
struct Recipe {
    const char* name;
    Format format;
    std::vector<Part> parts;
};

using W = Wave;
// Shorthand that keeps a recipe line short when a part ends in Decay.
constexpr Shape D = Shape::Decay;

// Every recipe's volume is scaled by this: a fight plays a shot, its hit, the boss's attack and
// steps, a door and the music at once, and their sum must stay below full scale in the mixer.
constexpr double EFFECT_LEVEL = 0.35;

// Notes for the chimes.
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, C6 = 1046.5;

// A function-local static, built once; WriteSounds writes the files in this order.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        // Pick-ups: rising chimes and sweeps.
        {"air.wav", HIGH8, {{W::Sine, 300, 900, 250, 0.6}}},
        {"space.wav", LOW16, {{W::Saw, 200, 600, 300, 0.4}, {W::Sine, 600, 600, 100, 0.5, D}}},
        {"light.wav", HIGH16, {{W::Sine, 1200, 1200, 80, 0.6}, {W::Sine, 1600, 1600, 120, 0.6, D}}},
        {"vanish.wav", HIGH8, {{W::Sine, 1500, 200, 400, 0.6}}},
        {"life.wav",
         LOW16,
         {{W::Sine, C5, C5, 100, 0.6}, {W::Sine, E5, E5, 100, 0.6}, {W::Sine, G5, G5, 200, 0.6, D}}},
        {"heal.wav", HIGH16, {{W::Sine, 440, 880, 300, 0.5}}},
        {"strength.wav",
         LOW8,
         {{W::Square, 220, 220, 100, 0.4},
          {W::Square, 330, 330, 100, 0.4},
          {W::Square, 440, 440, 150, 0.4, D}}},
        {"power.wav", HIGH8, {{W::Saw, 110, 440, 350, 0.5}}},
        {"immort.wav",
         HIGH16,
         {{W::Square, C5, C5, 60, 0.3},
          {W::Square, E5, E5, 60, 0.3},
          {W::Square, G5, G5, 60, 0.3},
          {W::Square, C6, C6, 60, 0.3},
          {W::Square, C5, C5, 60, 0.3},
          {W::Square, E5, E5, 60, 0.3},
          {W::Square, G5, G5, 60, 0.3},
          {W::Square, C6, C6, 200, 0.3, D}}},
        {"open.wav", LOW16, {{W::Sine, 660, 660, 100, 0.6}, {W::Sine, 990, 990, 200, 0.6, D}}},
        {"match.wav", HIGH8, {{W::Sine, 880, 880, 60, 0.6}, {W::Sine, 1320, 1320, 140, 0.6, D}}},
        {"ammo.wav", LOW8, {{W::Square, 300, 300, 40, 0.4}, {W::Square, 400, 400, 80, 0.4, D}}},
        // Weapons: hits on the boss and shots.
        {"melt.wav", LOW16, {{W::Noise, 0, 0, 400, 0.4, D}, {W::Sine, 200, 100, 300, 0.5, D}}},
        {"blow.wav", LOW8, {{W::Noise, 0, 0, 900, 0.8, D}}},
        {"shrink.wav", HIGH16, {{W::Sine, 1000, 100, 500, 0.6}}},
        {"morphing.wav",
         HIGH8,
         {{W::Saw, 300, 600, 150, 0.4}, {W::Saw, 600, 300, 150, 0.4}, {W::Saw, 300, 600, 150, 0.4, D}}},
        {"shotmelt.wav", HIGH8, {{W::Saw, 800, 300, 150, 0.5, D}}},
        {"shotexpl.wav", LOW16, {{W::Noise, 0, 0, 250, 0.7, D}}},
        {"shotshri.wav", HIGH16, {{W::Sine, 2000, 800, 150, 0.6, D}}},
        {"shotmorp.wav", LOW8, {{W::Square, 600, 1200, 150, 0.4, D}}},
        {"wtrgn.wav", HIGH8, {{W::Noise, 0, 0, 120, 0.5, D}, {W::Sine, 300, 150, 150, 0.5, D}}},
        // Traps and water.
        {"watrfall.wav", LOW8, {{W::Noise, 0, 0, 1500, 0.5}}},
        {"blindn.wav", LOW16, {{W::Sine, 200, 50, 600, 0.7}}},
        {"crush.wav", LOW8, {{W::Noise, 0, 0, 300, 0.6, D}, {W::Square, 80, 60, 300, 0.5, D}}},
        {"waterend.wav", HIGH8, {{W::Sine, 400, 200, 300, 0.6, D}}},
        {"stepwatr.wav", HIGH8, {{W::Noise, 0, 0, 120, 0.4, D}}},
        {"stpdepwr.wav", LOW8, {{W::Noise, 0, 0, 220, 0.5, D}, {W::Sine, 150, 100, 100, 0.3, D}}},
        {"ceilup.wav", LOW8, {{W::Saw, 80, 160, 800, 0.4}}},
        {"ceildown.wav", LOW8, {{W::Saw, 160, 80, 800, 0.4}}},
        {"crashwh.wav", LOW8, {{W::Noise, 0, 0, 900, 0.8, D}, {W::Square, 50, 40, 200, 0.5, D}}},
        {"flame.wav", HIGH8, {{W::Noise, 0, 0, 500, 0.4}}},
        // The floor boss: attacks and steps of each type.
        {"conshoot.wav", LOW16, {{W::Square, 150, 80, 250, 0.5, D}}},
        {"cycshoot.wav", HIGH8, {{W::Saw, 900, 400, 200, 0.5, D}}},
        {"drumshoo.wav",
         LOW8,
         {{W::Noise, 0, 0, 80, 0.7, D}, {W::Sine, 0, 0, 40, 0.0}, {W::Noise, 0, 0, 120, 0.7, D}}},
        {"fshoot.wav", HIGH16, {{W::Saw, 1200, 600, 200, 0.5, D}}},
        {"mystshoo.wav", HIGH8, {{W::Sine, 500, 1500, 150, 0.5}, {W::Sine, 1500, 500, 150, 0.5, D}}},
        {"conwalk.wav", LOW8, {{W::Square, 60, 60, 80, 0.5, D}}},
        {"cycwalk.wav", LOW8, {{W::Noise, 0, 0, 50, 0.4, D}, {W::Square, 90, 90, 50, 0.4, D}}},
        {"drumwalk.wav", LOW8, {{W::Noise, 0, 0, 60, 0.5, D}, {W::Noise, 0, 0, 60, 0.5, D}}},
        {"fwalk.wav", LOW16, {{W::Sine, 120, 120, 70, 0.6, D}}},
        {"mystwalk.wav", HIGH8, {{W::Sine, 300, 250, 100, 0.4, D}}},
        {"hitboss.wav", LOW8, {{W::Square, 150, 150, 100, 0.5, D}, {W::Noise, 0, 0, 80, 0.4, D}}},
        // Doors, steps and the robot.
        {"door.wav", LOW8, {{W::Noise, 0, 0, 60, 0.5, D}, {W::Saw, 100, 60, 850, 0.4}}},
        {"acd.wav", HIGH8, {{W::Square, 200, 200, 120, 0.4}, {W::Square, 150, 150, 120, 0.4, D}}},
        {"elevlock.wav", LOW8, {{W::Square, 100, 100, 300, 0.4, D}}},
        {"welcome.wav",
         HIGH16,
         {{W::Sine, C5, C5, 120, 0.6}, {W::Sine, G5, G5, 120, 0.6}, {W::Sine, C6, C6, 200, 0.6, D}}},
        {"turn.wav", HIGH8, {{W::Noise, 0, 0, 40, 0.4, D}}},
        {"rbtfall.wav", LOW16, {{W::Saw, 400, 40, 1200, 0.5}, {W::Noise, 0, 0, 400, 0.7, D}}},
        {"chgun.wav",
         HIGH8,
         {{W::Square, 500, 500, 30, 0.4}, {W::Noise, 0, 0, 30, 0.4}, {W::Square, 700, 700, 60, 0.4, D}}},
        // Stingers and ghosts.
        {"sting.wav", HIGH16, {{W::Sine, 2500, 1800, 120, 0.5, D}}},
        {"target.wav", HIGH8, {{W::Square, 1000, 500, 200, 0.4, D}}},
        {"flyhit.wav", HIGH8, {{W::Noise, 0, 0, 60, 0.5, D}, {W::Sine, 1500, 1500, 60, 0.4, D}}},
        {"gsthit.wav", LOW16, {{W::Sine, 700, 400, 200, 0.5}, {W::Sine, 400, 200, 200, 0.5, D}}},
        {"ghost0.wav", HIGH8, {{W::Sine, 220, 180, 150, 0.4, D}}},
        {"ghost1.wav", HIGH8, {{W::Sine, 330, 260, 150, 0.4, D}}},
        {"ghost2.wav", HIGH8, {{W::Saw, 180, 140, 150, 0.3, D}}},
        {"ghost3.wav", HIGH8, {{W::Square, 250, 200, 150, 0.3, D}}},
        {"ghost4.wav", HIGH8, {{W::Sine, 440, 300, 150, 0.4, D}}},
        // Choices, the workshop's tools and the dance.
        {"test.wav", HIGH16, {{W::Sine, 1000, 1000, 100, 0.5, D}}},
        {"dance.wav",
         HIGH16,
         {{W::Square, C5, C5, 150, 0.3},
          {W::Square, E5, E5, 150, 0.3},
          {W::Square, G5, G5, 150, 0.3},
          {W::Square, E5, E5, 150, 0.3},
          {W::Square, C5, C5, 150, 0.3},
          {W::Square, G5, G5, 150, 0.3},
          {W::Square, C6, C6, 150, 0.3},
          {W::Square, C6, C6, 300, 0.3, D}}},
        {"smth.wav", LOW16, {{W::Sine, G5, G5, 150, 0.5}, {W::Sine, C5, C5, 250, 0.5, D}}},
        {"reset.wav", HIGH8, {{W::Saw, 600, 300, 150, 0.4, D}}},
        {"move.wav", HIGH8, {{W::Noise, 0, 0, 80, 0.3, D}}},
        {"Zoom1.wav", HIGH8, {{W::Sine, 400, 800, 200, 0.5, D}}},
        {"zoom.wav", HIGH8, {{W::Sine, 800, 400, 200, 0.5, D}}},
        {"Xaxis.wav", HIGH8, {{W::Square, 300, 300, 100, 0.3, D}}},
        {"Yaxis.wav", HIGH8, {{W::Square, 400, 400, 100, 0.3, D}}},
        {"Zaxis.wav", HIGH8, {{W::Square, 500, 500, 100, 0.3, D}}},
        {"Rotate.wav", HIGH8, {{W::Saw, 300, 500, 150, 0.4, D}}},
        {"butpart.wav", LOW16, {{W::Sine, 660, 660, 60, 0.5}, {W::Sine, 880, 880, 100, 0.5, D}}},
        {"goto.wav",
         LOW16,
         {{W::Sine, C5, C5, 150, 0.5},
          {W::Sine, E5, E5, 150, 0.5},
          {W::Sine, G5, G5, 150, 0.5},
          {W::Sine, C6, C6, 300, 0.5, D}}},
    };
    return recipes;
}

// Samples of -1..1, the parts one after another.
std::vector<double> Synthesise(const Recipe& r) {
    // Noise from a small generator seeded by the name, so every run writes the same bytes.
    uint32_t seed = 2166136261u;
    // The seed comes from the name's bytes: each byte is xored in, then the seed is multiplied.
    // The same name always gives the same noise, and most different names give different noise.
    for (const char* c = r.name; *c != '\0'; ++c)
        seed = (seed ^ static_cast<uint8_t>(*c)) * 16777619u;
    // Every part's samples are appended in turn, so the sound's length is the sum of the parts'
    // lengths.
    std::vector<double> out;
    const double rate = r.format.rate;
    for (const Part& p : r.parts) {
        // The count is truncated: 250 ms at 22050 Hz is 5512.5 samples, so 5512 are written.
        const size_t n = static_cast<size_t>(p.ms * rate / 1000);
        // A 4 ms fade-in: 44 samples at 11025 Hz, 88 at 22050 Hz.
        const size_t attack = static_cast<size_t>(rate * 0.004);
        // A 10 ms fade-out: 110 samples at 11025 Hz, 220 at 22050 Hz.
        const size_t release = static_cast<size_t>(rate * 0.010);
        // The phase restarts at each part, so a part that changes pitch starts its wave afresh.
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(n);
            // The phase advances by the current frequency divided by the rate, which gives a
            // linear sweep. At 0 Hz the phase stays 0: drumshoo's silent gap uses volume 0 for
            // this reason.
            phase += (p.f0 + (p.f1 - p.f0) * t) / rate;
            // Wraps the phase into [0, 1), the range the wave formulas below expect.
            phase -= std::floor(phase);
            double v = 0;
            switch (p.wave) {
                case Wave::Sine:
                    v = std::sin(2 * M_PI * phase);
                    break;
                case Wave::Square:
                    // +1 for the first half of each cycle and -1 for the second.
                    v = phase < 0.5 ? 1 : -1;
                    break;
                case Wave::Saw:
                    // Rises from -1 to just under +1 over each cycle.
                    v = 2 * phase - 1;
                    break;
                case Wave::Noise:
                    // A linear congruential step; uint32_t arithmetic wraps modulo 2^32.
                    seed = seed * 1103515245u + 12345u;
                    // Takes 16 bits (bits 8..23), 0..65535. Dividing by 32767.5 gives 0..2, and
                    // subtracting 1 gives -1..+1.
                    v = static_cast<double>((seed >> 8) & 0xFFFF) / 32767.5 - 1;
                    break;
            }
            // t runs from 0 to just under 1 over the part, so Decay never quite reaches zero here.
            double envelope = p.shape == Shape::Decay ? (1 - t) * (1 - t) : 1;
            // Ramps up from 0 at the first sample, so a part does not start with a jump in level.
            if (i < attack) envelope *= static_cast<double>(i) / attack;
            // n - i counts down from n to 1, so the last sample keeps 1/release of its level.
            // Parts shorter than the two fades together get both ramps at once.
            if (n - i < release) envelope *= static_cast<double>(n - i) / release;
            // The peak is volume times 0.35. The loudest recipe volume, 0.8, peaks at 0.28.
            out.push_back(v * envelope * p.volume * EFFECT_LEVEL);
        }
    }
    return out;
}

// Copies exactly four characters and no terminator, as a RIFF chunk ID needs.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

// RIFF "WAVE" with a 16-byte PCM "fmt " and the "data", mono.
std::vector<uint8_t> WaveFile(const Format& f, const std::vector<double>& samples) {
    // Bytes per sample, 1 or 2. The sound is mono, so this is also the block alignment.
    const uint32_t align = f.bits / 8;
    std::vector<uint8_t> data;
    for (double s : samples) {
        if (f.bits == 8) {
            // 8-bit PCM is unsigned around 128: -1 maps to 1, 0 to 128 and +1 to 255.
            data.push_back(static_cast<uint8_t>(128 + std::lround(s * 127)));
        } else {
            // 16-bit PCM is signed; the int16_t value is stored as its two's-complement bit
            // pattern, low byte first.
            AppendLe16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
        }
    }
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // 4 for "WAVE", 8 + 16 for the "fmt " chunk, 8 for the "data" header, then the data plus a pad
    // byte if its length is odd. 5512 data bytes give 5548.
    AppendLe32(b, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    // The size of a plain PCM "fmt " body, with no extension field.
    AppendLe32(b, 16);
    AppendLe16(b, 1);  // PCM
    AppendLe16(b, 1);  // mono
    AppendLe32(b, f.rate);
    // Bytes a second: for HIGH16, 22050 * 2 = 44100.
    AppendLe32(b, f.rate * align);
    AppendLe16(b, align);
    AppendLe16(b, f.bits);
    PutTag(b, "data");
    // The chunk size counts the samples only; the pad byte below is not included.
    AppendLe32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // RIFF chunks take an even number of bytes, so an odd data length gets one zero byte.
    if (data.size() & 1) b.push_back(0);
    return b;
}

}  // namespace

// Synthesises and writes each recipe in table order. It stops at the first file that fails; files
// written before it stay on disk.
bool WriteSounds(const DataTree& tree) {
    for (const Recipe& r : Recipes()) {
        const std::vector<uint8_t> bytes = WaveFile(r.format, Synthesise(r));
        if (!WriteFileBytes(tree.sounds() / r.name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "mkdata: cannot write %s\n", r.name);
            return false;
        }
    }
    return true;
}

}  // namespace mkdata
