/*
 * Models the 256-entry system palette as one process-wide state, built on first use with the 20
 * static colours. Logical palettes are realised into that state, which records a system index per
 * entry and bumps a version whenever a system colour changes. The matching functions read the
 * recorded indices, or fall back to a nearest-colour search over the entries in use. ColourToPixel
 * uses these to turn COLORREF values into 8-bit indices or 16-bit RGB565 pixels.
 * NearestSystemIndex caches its searches per colour and throws the cache away when the version
 * moves, so a realisation makes stale answers go away without explicit clearing.
 */
#include "platform/gdi/palette.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gdi/surface.h"

namespace plat {

namespace {

// The 20 static colours in order: system entries 0-9, then 246-255.
const std::array<RgbColour, 20>& StaticColours() {
    static const std::array<RgbColour, 20> colours = [] {
        const std::array<PaletteEntry, 256> standard = StandardSystemPalette();
        std::array<RgbColour, 20> c{};
        for (uint32_t k = 0; k < 20; ++k) {
            // Standard entries 0-9 go to slots 0-9; for k from 10 to 19, 236 + k gives 246-255.
            const PaletteEntry& e = standard[k < 10 ? k : 236 + k];
            c[k] = RgbColour{e.red, e.green, e.blue};
        }
        return c;
    }();
    return colours;
}

// System index of static colour k (0-19).
constexpr uint8_t StaticIndex(uint32_t k) {
    return static_cast<uint8_t>(k < 10 ? k : 236 + k);
}

// A bound on the remembered nearest colours; past it they are forgotten and looked up again.
constexpr size_t kMaxRemembered = 1 << 16;

struct SystemPaletteState {
    std::array<RgbColour, SYSTEM_PALETTE_SIZE> colours{};
    // At least entries 0 and 255 stay in use in both use modes, so nearest-colour searches always
    // have a candidate.
    std::array<bool, SYSTEM_PALETTE_SIZE> inUse{};  // static or taken by a realised palette
    uint32_t use = SYSPAL_STATIC;
    // Starts at 1 so that a palette's realisedVersion of 0 never matches it.
    uint32_t version = 1;
    // Nearest entries already looked up, by 0xRRGGBB, for the current version.
    std::unordered_map<uint32_t, uint8_t> nearest;
    // When this differs from version, nearest is stale and is cleared on the next lookup.
    uint32_t nearestVersion = 0;
};

SystemPaletteState& Sys() {
    // Every entry that is not static starts black and free.
    static SystemPaletteState state = [] {
        SystemPaletteState s;
        for (uint32_t k = 0; k < StaticColours().size(); ++k) {
            s.colours[StaticIndex(k)] = StaticColours()[k];
            s.inUse[StaticIndex(k)] = true;
        }
        return s;
    }();
    return state;
}

bool IsStaticIndex(uint32_t i, uint32_t use) {
    if (use == SYSPAL_NOSTATIC) return i == 0 || i == 255;
    return i < 10 || i >= 246;
}

uint32_t Distance(RgbColour a, RgbColour b) {
    const int32_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // The largest value is 3 × 255² = 195075, so the int32 products cannot overflow.
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Nearest entry in use in the system palette.
uint8_t NearestInUse(const SystemPaletteState& s, RgbColour c) {
    uint32_t best = 0, bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < SYSTEM_PALETTE_SIZE; ++i) {
        if (!s.inUse[i]) continue;
        const uint32_t d = Distance(s.colours[i], c);
        // A strict comparison keeps the lowest index on a tie. An exact match (distance 0) ends
        // the search early.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

// An entry in use that holds exactly this colour, static entries first, so that a palette laid
// out around the static colours realises as the identity; -1 for none.
int32_t EqualInUse(const SystemPaletteState& s, RgbColour c) {
    int32_t found = -1;
    for (int32_t i = 0; i < SYSTEM_PALETTE_SIZE; ++i) {
        if (!s.inUse[i] || !(s.colours[i] == c)) continue;
        // A static match returns at once. A non-static match is only kept if it is the first seen,
        // so among several non-static matches the lowest index wins.
        if (IsStaticIndex(static_cast<uint32_t>(i), s.use)) return i;
        if (found < 0) found = i;
    }
    return found;
}

RgbColour EntryColour(const PALETTEENTRY& e) {
    return RgbColour{e.peRed, e.peGreen, e.peBlue};
}

}  // namespace

bool MakeLogicalPalette(const LOGPALETTE& lp, LogicalPalette& out) {
    if (lp.palVersion != 0x300 || lp.palNumEntries == 0 || lp.palNumEntries > lp.palPalEntry.size())
        return false;
    // Resetting clears systemIndex, so the new palette counts as unrealised until
    // RealizeLogicalPalette runs.
    out = LogicalPalette{};
    out.entries.assign(lp.palPalEntry.begin(), lp.palPalEntry.begin() + lp.palNumEntries);
    return true;
}

const LogicalPalette& DefaultPalette() {
    static const LogicalPalette palette = [] {
        LogicalPalette p;
        for (uint32_t k = 0; k < StaticColours().size(); ++k) {
            p.entries.push_back(
                PALETTEENTRY{StaticColours()[k].r, StaticColours()[k].g, StaticColours()[k].b, 0});
            // The default palette carries its static system indices from the start, so it maps
            // without ever being realised.
            p.systemIndex.push_back(StaticIndex(k));
        }
        return p;
    }();
    return palette;
}

void ResetSystemPalette() {
    SystemPaletteState& s = Sys();
    const uint32_t version = s.version;
    s.colours.fill(RgbColour{});
    s.inUse.fill(false);
    for (uint32_t k = 0; k < StaticColours().size(); ++k) {
        s.colours[StaticIndex(k)] = StaticColours()[k];
        s.inUse[StaticIndex(k)] = true;
    }
    s.use = SYSPAL_STATIC;
    // The version is moved on rather than set back, so cached nearest colours and earlier
    // realisations are seen as stale.
    s.version = version + 1;
}

uint32_t ReadSystemPaletteEntries(uint32_t start, uint32_t count, PALETTEENTRY* out) {
    if (!out || start >= SYSTEM_PALETTE_SIZE) return 0;
    const SystemPaletteState& s = Sys();
    // The count is clamped to the end of the palette: start 250 with count 10 copies 6 entries.
    const uint32_t n = std::min<uint32_t>(count, SYSTEM_PALETTE_SIZE - start);
    for (uint32_t i = 0; i < n; ++i) {
        const RgbColour c = s.colours[start + i];
        out[i] = PALETTEENTRY{c.r, c.g, c.b, 0};
    }
    return n;
}

uint32_t ChangeSystemPaletteUse(uint32_t use) {
    SystemPaletteState& s = Sys();
    if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC) return SYSPAL_ERROR;
    const uint32_t previous = s.use;
    // Asking for the current use changes nothing and leaves the version alone.
    if (use == previous) return previous;
    s.use = use;
    if (use == SYSPAL_STATIC) {
        for (uint32_t k = 0; k < StaticColours().size(); ++k) {
            s.colours[StaticIndex(k)] = StaticColours()[k];
            s.inUse[StaticIndex(k)] = true;
        }
    } else {
        // Going to no-static frees entries 1-9 and 246-254 but keeps their colours, so a palette
        // realised next that puts the same colour there counts no change.
        for (uint32_t i = 1; i < SYSTEM_PALETTE_SIZE - 1; ++i) {
            if (i < 10 || i >= 246) s.inUse[i] = false;
        }
    }
    ++s.version;
    return previous;
}

uint32_t SystemPaletteUse() {
    return Sys().use;
}
uint32_t SystemPaletteVersion() {
    return Sys().version;
}
RgbColour SystemPaletteColour(uint8_t index) {
    return Sys().colours[index];
}

uint32_t RealizeLogicalPalette(LogicalPalette& palette, bool background) {
    SystemPaletteState& s = Sys();
    if (!background) {
        // The foreground frees every entry that is not static but keeps its colour. Realising the
        // same palette twice in a row therefore gives the same slots and returns 0 the second
        // time.
        for (uint32_t i = 0; i < SYSTEM_PALETTE_SIZE; ++i)
            s.inUse[i] = IsStaticIndex(i, s.use);
    }
    uint32_t changed = 0;
    uint32_t nextFree = 0;
    palette.systemIndex.assign(palette.entries.size(), 0);
    for (size_t e = 0; e < palette.entries.size(); ++e) {
        const PALETTEENTRY& entry = palette.entries[e];
        const RgbColour colour = EntryColour(entry);
        if (entry.peFlags & PC_EXPLICIT) {
            palette.systemIndex[e] = entry.peRed;  // the low byte of the entry's low word
            continue;
        }
        if (!(entry.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
            const int32_t equal = EqualInUse(s, colour);
            if (equal >= 0) {
                palette.systemIndex[e] = static_cast<uint8_t>(equal);
                continue;
            }
        }
        // nextFree only moves forward, because entries taken in this pass stay in use.
        while (nextFree < SYSTEM_PALETTE_SIZE && s.inUse[nextFree])
            ++nextFree;
        if (nextFree == SYSTEM_PALETTE_SIZE) {
            palette.systemIndex[e] = NearestInUse(s, colour);
            continue;
        }
        // Only a colour that differs counts as a change; the slot is taken either way.
        if (!(s.colours[nextFree] == colour)) ++changed;
        s.colours[nextFree] = colour;
        s.inUse[nextFree] = true;
        palette.systemIndex[e] = static_cast<uint8_t>(nextFree);
    }
    if (changed) ++s.version;
    palette.realisedVersion = s.version;
    return changed;
}

uint8_t LogicalToSystemIndex(const LogicalPalette& palette, uint32_t entry) {
    if (palette.entries.empty()) return 0;
    // An entry past the end is read as entry 0.
    if (entry >= palette.entries.size()) entry = 0;
    if (entry < palette.systemIndex.size()) return palette.systemIndex[entry];
    // An unrealised palette maps each entry to the nearest colour currently in use, without taking
    // any system entry.
    return NearestInUse(Sys(), EntryColour(palette.entries[entry]));
}

uint32_t NearestColourIndex(const RgbColour* colours, uint32_t count, RgbColour c) {
    uint32_t best = 0, bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t d = Distance(colours[i], c);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

namespace {

uint32_t NearestLogicalEntry(const LogicalPalette& palette, RgbColour c) {
    uint32_t best = 0, bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < palette.entries.size(); ++i) {
        const uint32_t d = Distance(EntryColour(palette.entries[i]), c);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

uint32_t ColourToPixel(COLORREF colour, const LogicalPalette& selected, int32_t bitsPerPixel) {
    const LogicalPalette& palette = selected.entries.empty() ? DefaultPalette() : selected;
    if (IsPaletteIndex(colour)) {
        // The low 16 bits of a PALETTEINDEX value are the logical entry number.
        const uint32_t entry = colour & 0xFFFFu;
        if (bitsPerPixel == 8) return LogicalToSystemIndex(palette, entry);
        // At 16 bits the entry's own colour is packed, whatever system slot it may hold.
        const PALETTEENTRY& e = palette.entries[entry < palette.entries.size() ? entry : 0];
        return PackRgb565(EntryColour(e));
    }
    const RgbColour rgb = RgbOf(colour);
    if (bitsPerPixel != 8) return PackRgb565(rgb);
    // Plain RGB colours at 8 bits match only the 20 static colours, through the default palette,
    // even when a palette is selected.
    const LogicalPalette& matchIn = IsPaletteRelative(colour) ? palette : DefaultPalette();
    return LogicalToSystemIndex(matchIn, NearestLogicalEntry(matchIn, rgb));
}

RgbColour PixelToRgb(uint32_t pixel, int32_t bitsPerPixel) {
    // Only the low byte is used, so any value reads a valid entry.
    if (bitsPerPixel == 8) return Sys().colours[pixel & 0xFFu];
    return UnpackRgb565(pixel);
}

uint8_t NearestSystemIndex(RgbColour c) {
    SystemPaletteState& s = Sys();
    // The cache is also dropped once it reaches 65536 colours, which bounds its memory.
    if (s.nearestVersion != s.version || s.nearest.size() >= kMaxRemembered) {
        s.nearest.clear();
        s.nearestVersion = s.version;
    }
    const uint32_t key = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
    const auto found = s.nearest.find(key);
    if (found != s.nearest.end()) return found->second;
    const uint8_t index = NearestInUse(s, c);
    s.nearest.emplace(key, index);
    return index;
}

}  // namespace plat
