#include "gfx3d/gfx_library.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "gfx3d/gfx_objects.h"
#include "platform/system/files.h"

namespace {

// The program's library, and the library every call works on: the program's, or a scratch one
// while a GfxScratchLibrary lives.
GfxLibraryState programLibrary;
GfxLibraryState* state = &programLibrary;
GfxDeviceHooks hooks;
uint32_t lastId = 0;

constexpr uint64_t RANDOM_SEED = 0x5A4E4452454C3344ull;

// The static colours of an 8-bit display keep entries 0-9 and 246-255.
constexpr int32_t FIRST_FREE_ENTRY = 10;
constexpr int32_t LAST_FREE_ENTRY = 245;

// The twenty static colours that an 8-bit display keeps in entries 0-9 and 246-255.
constexpr GfxPaletteEntry STATIC_COLOURS[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

void SetDefaultPalette() {
    for (int i = 0; i < 10; ++i) {
        state->palette[i] = STATIC_COLOURS[i];
        state->palette[246 + i] = STATIC_COLOURS[10 + i];
    }
    // A colour cube in the free entries, so that 8-bit images are usable before the program
    // sets its palette.
    int i = FIRST_FREE_ENTRY;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 5 && i <= LAST_FREE_ENTRY; ++b, ++i)
                state->palette[i] = {static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 255 / 6),
                                     static_cast<uint8_t>(b * 255 / 4), 0};
    ++state->paletteVersion;
}

}  // namespace

GfxLibraryState& GfxState() {
    return *state;
}

uint32_t GfxNextId() {
    if (++lastId == 0) lastId = 1;
    return lastId;
}

GfxObject* GfxFindObject(uint32_t id, GfxKind kind) {
    if (!state->open || id == 0) return nullptr;
    const auto it = state->objects.find(id);
    if (it == state->objects.end() || it->second->kind != kind) return nullptr;
    return it->second.get();
}

void GfxErase(GfxObject* obj) {
    if (obj) state->objects.erase(obj->id);
}

void GfxSetError(int32_t code) {
    state->lastError = code;
}

std::vector<uint32_t>& GfxBeginWalk() {
    if (state->walkDepth == static_cast<int32_t>(state->walkLists.size())) state->walkLists.emplace_back();
    auto& list = state->walkLists[state->walkDepth++];
    list.clear();
    state->stopIteration = false;
    return list;
}

void GfxEndWalk() {
    --state->walkDepth;
    state->stopIteration = false;
}

void GfxStopIteration() {
    state->stopIteration = true;
}

int32_t GfxOpenLibrary(const char* device, void*) {
    if (state->open || !device || std::string_view(device) != "MSWindows") return 0;
    state->open = true;
    state->lastError = GFX_ERROR_NONE;
    state->random = RANDOM_SEED;
    state->deviceDepth = state->displayDepth;
    state->stack.clear();
    state->searchPath.clear();
    SetDefaultPalette();
    return 1;
}

struct GfxScratchLibrary::Saved {
    GfxLibraryState* program = nullptr;
    GfxLibraryState scratch;
};

// The scratch library is made whole before the program's is put aside, and putting it aside is
// a pointer's change: an allocation that fails while it is made leaves the program's library
// where it was.
GfxScratchLibrary::GfxScratchLibrary() : saved_(std::make_unique<Saved>()) {
    saved_->program = state;
    saved_->scratch.displayDepth = state->displayDepth;
    state = &saved_->scratch;
    try {
        GfxOpenLibrary("MSWindows", nullptr);
    } catch (...) {
        state = saved_->program;
        throw;
    }
}

GfxScratchLibrary::~GfxScratchLibrary() {
    // The scratch objects go while their library is the current one; nothing in that throws,
    // and the program's library is given back whatever happens.
    try {
        GfxCloseLibrary();
    } catch (...) {
    }
    state = saved_->program;
}

void GfxCloseLibrary() {
    if (!state->open) return;
    // Objects point at each other; dropping them all at once needs no order.
    state->objects.clear();
    state->textureIds.clear();
    state->stack.clear();
    state->searchPath.clear();
    state->walkLists.clear();
    state->walkDepth = 0;
    state->currentCamera = {};
    state->currentScene = {};
    state->buildModel = nullptr;
    state->building = false;
    state->nearestColour.clear();
    state->nearestColour.shrink_to_fit();
    state->mixColour.clear();
    state->mixColour.shrink_to_fit();
    state->open = false;
}

void GfxCleanUpLibrary() {
    if (!state->open) return;
    state->walkLists.resize(static_cast<size_t>(state->walkDepth));
}

int32_t GfxGetDeviceInfo(int32_t code, void* buffer, int32_t size) {
    if (!state->open || !buffer) return 0;
    if (code == GFX_INFO_PALETTE && size >= 2) {
        const int16_t v = state->deviceDepth == 8 ? 1 : 0;
        std::memcpy(buffer, &v, 2);
        return 1;
    }
    if ((code == GFX_INFO_FIRST_ENTRY || code == GFX_INFO_LAST_ENTRY) && size >= 4) {
        const int32_t v = code == GFX_INFO_FIRST_ENTRY ? FIRST_FREE_ENTRY : LAST_FREE_ENTRY;
        std::memcpy(buffer, &v, 4);
        return 1;
    }
    return 0;
}

int32_t GfxControlDevice(int32_t code, int32_t, void* buffer, int32_t size) {
    if (!state->open || !buffer) return 0;
    if (code != GFX_CONTROL_WINDOW_SIZE || size < static_cast<int32_t>(sizeof(GfxWindowSizeBlock))) return 0;
    GfxWindowSizeBlock block;
    std::memcpy(&block, buffer, sizeof block);
    GfxCameraObj* c = GfxLookup<GfxCameraObj>(block.camera);
    if (!c || block.width < 0 || block.height < 0) return 0;
    c->deviceWidth = block.width;
    c->deviceHeight = block.height;
    return 1;
}

int32_t GfxSetPaletteEntries(int32_t first, int32_t count, const GfxPaletteEntry* entries, int32_t) {
    if (!state->open || !entries || first < 0 || count < 0 || first > 256 - count) return 0;
    for (int32_t i = 0; i < count; ++i)
        state->palette[first + i] = entries[i];
    ++state->paletteVersion;
    return 1;
}

void GfxSetDisplayDepth(int32_t bits) {
    state->displayDepth = bits == 8 ? 8 : 16;
}

void GfxSetDeviceHooks(const GfxDeviceHooks* h) {
    hooks = h ? *h : GfxDeviceHooks{};
}

const GfxDeviceHooks& GfxHooks() {
    return hooks;
}

int32_t GfxSetSearchPath(const char* path, int32_t mode) {
    if (!state->open || !path) return 0;
    if (mode == GFX_PATH_REPLACE) {
        state->searchPath.assign(1, path);
        return 1;
    }
    if (mode == GFX_PATH_ADD) {
        state->searchPath.emplace_back(path);
        return 1;
    }
    return 0;
}

namespace {

// A folder and a name within it, resolved by the platform's one rule for the game's paths
// ("\" and "/" both separate folders, case-blind matching where the exact name is missing).
std::string ResolveFile(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += name;
    path = plat::ResolvePath(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string{};
}

}  // namespace

int32_t GfxReadFileBytes(const std::string& path, size_t maxSize, std::string& bytes) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Opened as every data file is (a test may make the open fail), of any size: a larger file
    // is told apart from a missing one below.
    const std::unique_ptr<std::FILE, Closer> file(plat::OpenRegularFile(path.c_str(), UINT64_MAX));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return GFX_ERROR_NOT_FOUND;
    const off_t size = ftello(file.get());
    if (size < 0 || fseeko(file.get(), 0, SEEK_SET) != 0) return GFX_ERROR_NOT_FOUND;
    if (static_cast<uint64_t>(size) > maxSize) return GFX_ERROR_BAD_FORMAT;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return GFX_ERROR_NO_MEMORY;
    }
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) return GFX_ERROR_NOT_FOUND;
    bytes.resize(got);
    return GFX_ERROR_NONE;
}

std::string GfxFindFile(const std::string& name) {
    if (name.empty()) return {};
    if (name.front() == '/' || name.front() == '\\') return ResolveFile("", name);
    for (const std::string& folder : state->searchPath) {
        if (folder.empty()) continue;
        std::string found = ResolveFile(folder, name);
        if (!found.empty()) return found;
    }
    return ResolveFile("", name);
}

int32_t GfxRandom() {
    if (!state->open) return 0;
    state->random = state->random * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>(state->random >> 33);
}

int32_t GfxGetLastError() {
    return state->lastError;
}
