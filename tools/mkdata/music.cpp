// The floors' music, composed here from a readable table: each song has a tempo map, and parts
// that each play one channel with a program, a channel volume and a line of notes or a drum
// pattern. Format 1 songs give every part a track of its own after a tempo track; format 0
// songs merge everything into one track. The same table gives the same bytes on every run.
//
// Notes: "C4/2" is C in octave 4 for 2 eighths, "Eb3/1" flat, "F#5/4" sharp, "C4+E4+G4/8" a
// chord, "r/4" a rest, "|" a bar line (ignored). Drum patterns: one character per sixteenth,
// "." silent, the letters below name the drums; "|" ignored.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "data_tree.h"
#include "stage_source.h"

namespace mkdata {
namespace {

constexpr uint16_t DIVISION = 96;  // ticks per quarter note
constexpr uint32_t EIGHTH = DIVISION / 2;
constexpr uint32_t SIXTEENTH = DIVISION / 4;
constexpr int DRUM_CHANNEL = 9;
// Every part's channel volume is scaled by this (about 6 dB down), so that the songs lie under
// the sound effects of a fight and leave the mix room below full scale.
constexpr double MUSIC_LEVEL = 0.7;

struct TempoChange {
    int bar;  // from 0, bars of four quarters
    int bpm;
};

struct PartLine {
    int channel;
    int program;  // General MIDI, from 0; ignored on the drum channel
    int volume;   // channel volume controller
    int velocity;
    int repeat;         // times the line is played
    std::string notes;  // melodic line, or the drum pattern on the drum channel
};

struct Song {
    const char* name;
    int format;
    std::vector<TempoChange> tempos;
    std::vector<PartLine> parts;
};

const std::vector<Song>& Songs() {
    static const std::vector<Song> songs = {
        {"floor1.mid",
         1,
         {{0, 112}, {4, 120}},
         {{0, 80, 92, 96, 2,
           "E4/2 G4/2 A4/2 B4/2 | A4/4 G4/2 E4/2 | D4/2 E4/2 G4/2 A4/2 | E4/8 |"
           "E4/2 G4/2 A4/2 B4/2 | D5/4 B4/2 A4/2 | G4/2 A4/2 B4/2 G4/2 | A4/8"},
          {1, 33, 100, 104, 2,
           "A2/2 A2/2 E3/2 A2/2 | F2/2 F2/2 C3/2 F2/2 | G2/2 G2/2 D3/2 G2/2 | A2/4 E2/4 |"
           "A2/2 A2/2 E3/2 A2/2 | F2/2 F2/2 C3/2 F2/2 | G2/2 G2/2 D3/2 G2/2 | A2/8"},
          {2, 48, 70, 72, 2,
           "A3+C4+E4/8 | F3+A3+C4/8 | G3+B3+D4/8 | A3+C4+E4/8 |"
           "A3+C4+E4/8 | F3+A3+C4/8 | G3+B3+D4/8 | A3+C4+E4/8"},
          {DRUM_CHANNEL, 0, 110, 100, 8, "K.H.S.H.K.KHS.H."}}},
        {"floor2.mid",
         0,
         {{0, 96}, {6, 88}},
         {{0, 11, 95, 90, 2,
           "C5/3 Eb5/1 G5/2 F5/2 | Eb5/4 D5/4 | C5/2 D5/2 Eb5/2 G5/2 | F5/8 |"
           "Ab5/3 G5/1 F5/2 Eb5/2 | D5/4 B4/4 | C5/8 | r/8"},
          {1, 32, 100, 100, 2,
           "C3/4 G2/4 | Ab2/4 G2/4 | C3/4 Eb3/4 | F2/4 G2/4 |"
           "Ab2/4 F2/4 | G2/4 G2/4 | C3/4 G2/4 | C3/8"},
          {DRUM_CHANNEL, 0, 90, 90, 8, "K...H...S...H..."}}},
        {"floor3.mid",
         1,
         {{0, 132}, {8, 140}, {12, 132}},
         {{0, 81, 88, 100, 2,
           "D5/1 D5/1 A4/1 D5/1 F5/2 E5/2 | D5/1 C5/1 A4/2 C5/4 | "
           "Bb4/1 Bb4/1 F4/1 Bb4/1 D5/2 C5/2 | A4/8 |"
           "D5/1 D5/1 A4/1 D5/1 F5/2 G5/2 | A5/2 G5/2 F5/4 | E5/2 F5/2 E5/2 C5/2 | D5/8"},
          {1, 38, 104, 110, 2,
           "D2/1 D3/1 D2/1 D3/1 D2/1 D3/1 D2/1 D3/1 | C2/1 C3/1 C2/1 C3/1 C2/1 C3/1 C2/1 C3/1 |"
           "Bb1/1 Bb2/1 Bb1/1 Bb2/1 Bb1/1 Bb2/1 Bb1/1 Bb2/1 | A1/1 A2/1 A1/1 A2/1 A1/1 A2/1 A1/1 A2/1 |"
           "D2/1 D3/1 D2/1 D3/1 D2/1 D3/1 D2/1 D3/1 | F2/1 F3/1 F2/1 F3/1 F2/1 F3/1 F2/1 F3/1 |"
           "C2/1 C3/1 C2/1 C3/1 C2/1 C3/1 C2/1 C3/1 | D2/8"},
          {2, 61, 80, 90, 4, "r/4 D4+F4+A4/4 | r/4 C4+E4+G4/4 | r/4 Bb3+D4+F4/4 | r/4 A3+C#4+E4/4"},
          {DRUM_CHANNEL, 0, 115, 110, 16, "K.HSK.HSKKHS.HSH"}}},
        {"floor4.mid",
         1,
         {{0, 76}},
         {{0, 89, 80, 70, 2, "G4+B4+D5/8 | E4+G4+B4/8 | C4+E4+G4/8 | D4+F#4+A4/8"},
          {1, 73, 90, 84, 2, "D5/4 B4/2 A4/2 | G4/6 B4/2 | E5/4 D5/2 C5/2 | A4/8"},
          {2, 42, 95, 90, 2, "G2/8 | E2/8 | C2/8 | D2/8"},
          {DRUM_CHANNEL, 0, 70, 70, 8, "K.......S...O..."}}},
        {"floor5.mid",
         0,
         {{0, 150}, {4, 160}, {8, 168}},
         {{0, 30, 96, 112, 3,
           "E4/1 E4/1 G4/1 E4/1 A4/1 E4/1 B4/1 A4/1 | G4/2 E4/2 D4/2 E4/2 |"
           "C5/1 B4/1 A4/1 G4/1 A4/2 B4/2 | E4/8"},
          {1, 34, 105, 112, 3,
           "E2/1 E2/1 E3/1 E2/1 E2/1 E3/1 E2/1 E3/1 | C2/2 C3/2 D2/2 D3/2 |"
           "A1/2 A2/2 B1/2 B2/2 | E2/8"},
          {DRUM_CHANNEL, 0, 120, 120, 12, "KCS.KKS.K.SSKKSC"}}},
    };
    return songs;
}

// Drum letters to General MIDI percussion keys.
int DrumKey(char c) {
    switch (c) {
        case 'K':
            return 36;  // bass drum
        case 'S':
            return 38;  // snare
        case 'H':
            return 42;  // closed hi-hat
        case 'O':
            return 46;  // open hi-hat
        case 'C':
            return 49;  // crash cymbal
        case 'T':
            return 45;  // low tom
        default:
            return -1;
    }
}

// A note name to its key (C4 = 60); -1 when it is not one.
int NoteKey(const std::string& text) {
    static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                              {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.size() < 2 || !steps.count(text[0])) return -1;
    int key = steps.at(text[0]);
    size_t at = 1;
    if (text[at] == 'b')
        --key, ++at;
    else if (text[at] == '#')
        ++key, ++at;
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return -1;
    return key + 12 * (text[at] - '0' + 1);
}

struct TimedEvent {
    uint32_t time;
    int order;  // among events at the same time: note-offs first
    std::vector<uint8_t> bytes;
};

void Fail(const Song& song, const std::string& why) {
    std::fprintf(stderr, "mkdata: music %s: %s\n", song.name, why.c_str());
}

// The part's events from time 0; false for a line that does not parse.
bool PartEvents(const Song& song, const PartLine& part, std::vector<TimedEvent>& out) {
    const auto ch = static_cast<uint8_t>(part.channel);
    const auto volume = static_cast<uint8_t>(std::lround(part.volume * MUSIC_LEVEL));
    out.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, volume}});
    if (part.channel != DRUM_CHANNEL)
        out.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(part.program)}});
    const auto vel = static_cast<uint8_t>(part.velocity);
    uint32_t t = 0;
    for (int pass = 0; pass < part.repeat; ++pass) {
        if (part.channel == DRUM_CHANNEL) {
            for (char c : part.notes) {
                if (c == '|' || c == ' ') continue;
                const int key = DrumKey(c);
                if (key < 0 && c != '.') return Fail(song, std::string("unknown drum ") + c), false;
                if (key >= 0) {
                    out.push_back({t, 2, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key), vel}});
                    out.push_back({t + SIXTEENTH / 2,
                                   1,
                                   {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(key), 0}});
                }
                t += SIXTEENTH;
            }
            continue;
        }
        std::string line = part.notes;
        std::replace(line.begin(), line.end(), '|', ' ');
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const size_t slash = word.find('/');
            if (slash == std::string::npos) return Fail(song, "no length in " + word), false;
            const int eighths = std::atoi(word.c_str() + slash + 1);
            if (eighths <= 0) return Fail(song, "bad length in " + word), false;
            const uint32_t length = static_cast<uint32_t>(eighths) * EIGHTH;
            const std::string pitches = word.substr(0, slash);
            if (pitches != "r") {
                std::istringstream chord(pitches);
                std::string name;
                while (std::getline(chord, name, '+')) {
                    const int key = NoteKey(name);
                    if (key < 0) return Fail(song, "bad note " + name), false;
                    out.push_back({t, 2, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key), vel}});
                    // Note-off as a note-on of velocity 0, so that running status carries on.
                    out.push_back(
                        {t + length - 4, 1, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key), 0}});
                }
            }
            t += length;
        }
    }
    return true;
}

std::vector<TimedEvent> TempoEvents(const Song& song) {
    std::vector<TimedEvent> out;
    for (const TempoChange& c : song.tempos) {
        const uint32_t micros = 60000000u / static_cast<uint32_t>(c.bpm);
        out.push_back({static_cast<uint32_t>(c.bar) * 4 * DIVISION,
                       0,
                       {0xFF, 0x51, 0x03, static_cast<uint8_t>(micros >> 16),
                        static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)}});
    }
    return out;
}

void PutVarLength(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n-- > 0)
        out.push_back(static_cast<uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One "MTrk" chunk of the events, sorted by time, with running status and an end of track.
void PutTrack(std::vector<uint8_t>& file, std::vector<TimedEvent> events, const char* title) {
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    std::vector<uint8_t> data;
    // The track's name, a meta event the player skips.
    const std::string name = title;
    data.insert(data.end(), {0x00, 0xFF, 0x03, static_cast<uint8_t>(name.size())});
    data.insert(data.end(), name.begin(), name.end());
    uint32_t last = 0;
    uint8_t status = 0;
    for (const TimedEvent& e : events) {
        PutVarLength(data, e.time - last);
        last = e.time;
        size_t from = 0;
        if (e.bytes[0] < 0xF0) {
            if (e.bytes[0] == status) from = 1;
            status = e.bytes[0];
        }
        data.insert(data.end(), e.bytes.begin() + static_cast<std::ptrdiff_t>(from), e.bytes.end());
    }
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(file, static_cast<uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
}

}  // namespace

std::vector<std::string> MusicNames() {
    std::vector<std::string> names;
    for (const Song& s : Songs())
        names.push_back(s.name);
    return names;
}

std::vector<uint8_t> ComposeMidiFile(const std::string& name) {
    const auto it =
        std::find_if(Songs().begin(), Songs().end(), [&](const Song& s) { return name == s.name; });
    if (it == Songs().end()) return {};
    const Song& song = *it;
    std::vector<std::vector<TimedEvent>> tracks;
    tracks.push_back(TempoEvents(song));
    for (const PartLine& part : song.parts) {
        std::vector<TimedEvent> events;
        if (!PartEvents(song, part, events)) return {};
        if (song.format == 0) {
            tracks[0].insert(tracks[0].end(), events.begin(), events.end());
        } else {
            tracks.push_back(std::move(events));
        }
    }
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBigEndian(file, static_cast<uint32_t>(song.format), 2);
    PutBigEndian(file, static_cast<uint32_t>(tracks.size()), 2);
    PutBigEndian(file, DIVISION, 2);
    for (size_t i = 0; i < tracks.size(); ++i)
        PutTrack(file, std::move(tracks[i]), i == 0 ? song.name : "part");
    return file;
}

bool WriteMusic(const DataTree& tree) {
    // Every floor of every level names its song: each must be composed here.
    for (int level = 0; level < 3; ++level) {
        auto stage = std::make_unique<StageSource>();
        if (!ReadStageSource(level, *stage)) return false;
        bool known = true;
        for (const FloorHeader& floor : stage->floors) {
            const std::string name(floor.musicFile, strnlen(floor.musicFile, sizeof floor.musicFile));
            const auto names = MusicNames();
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                std::fprintf(stderr, "mkdata: level %d names music \"%s\", which is not composed\n", level,
                             name.c_str());
                known = false;
            }
        }
        FreeStageSource(*stage);
        if (!known) return false;
    }
    for (const std::string& name : MusicNames()) {
        const std::vector<uint8_t> bytes = ComposeMidiFile(name);
        if (bytes.empty() || !WriteFileBytes(tree.sounds() / name, bytes.data(), bytes.size())) return false;
    }
    return true;
}

}  // namespace mkdata
