#include "shell/animation_archive.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"
#include "shell/tracked_heap.h"

namespace {

AnimationArchive archive;
LoadedAnimation animation;
std::string failure;  // why the last open failed

bool ReadI16(std::FILE* f, int16_t* v) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, f) != 2) return false;
    *v = static_cast<int16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ReadI32(std::FILE* f, int32_t* v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *v = static_cast<int32_t>(uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) |
                              (uint32_t{b[3]} << 24));
    return true;
}

// The file's size, or -1 when it cannot be measured or does not fit 32 bits.
int32_t MeasureFile(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    if (size < 0 || size > std::numeric_limits<int32_t>::max() || std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return static_cast<int32_t>(size);
}

void FreeIndex() {
    if (archive.names) {
        for (int16_t i = 0; i < archive.count; ++i)
            TrackedFree(archive.names[i]);
        TrackedFree(archive.names);
    }
    TrackedFree(archive.offsets);
    archive.names = nullptr;
    archive.offsets = nullptr;
    archive.count = 0;
}

// Reads the index; false when it does not fit the file.
bool ReadIndex(std::FILE* f) {
    int16_t n = 0;
    if (!ReadI16(f, &n) || n < 0 || n > ANIMATION_MAX_COUNT) return false;
    archive.names = static_cast<char**>(TrackedAlloc(static_cast<int32_t>(sizeof(char*)) * (n ? n : 1)));
    archive.offsets = static_cast<int32_t*>(TrackedAlloc(4 * (n ? n : 1)));
    if (!archive.names || !archive.offsets) return false;
    for (int16_t i = 0; i < n; ++i) {
        int32_t offset = 0, unused = 0;
        int16_t length = 0;
        if (!ReadI32(f, &offset) || !ReadI32(f, &unused) || !ReadI16(f, &length) || length < 0) return false;
        char* name = static_cast<char*>(TrackedAlloc(length + 1));
        if (!name) return false;
        archive.names[i] = name;
        archive.offsets[i] = offset;
        archive.count = static_cast<int16_t>(i + 1);
        if (std::fread(name, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) return false;
        name[length] = '\0';
    }
    return true;
}

// A file value as 16.16: x 65536 truncated toward zero; values beyond the range saturate and a
// value that is not a number gives 0.
GfxFixed FloatToFixed(float value) {
    const double v = static_cast<double>(value) * 65536.0;
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<GfxFixed>::max();
    if (v <= -2147483648.0) return std::numeric_limits<GfxFixed>::min();
    return static_cast<GfxFixed>(v);
}

// Reads one stored matrix into a new library matrix; null when the read or the creation fails.
GfxMatrix ReadFrameMatrix(std::FILE* f) {
    uint8_t b[ANIMATION_MATRIX_SIZE];
    if (std::fread(b, 1, sizeof b, f) != sizeof b) return {};
    const GfxMatrix m = GfxCreateMatrix();
    if (!m) return {};
    for (int i = 0; i < 12; ++i) {
        const uint32_t bits = uint32_t{b[4 * i]} | (uint32_t{b[4 * i + 1]} << 8) |
                              (uint32_t{b[4 * i + 2]} << 16) | (uint32_t{b[4 * i + 3]} << 24);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        GfxSetMatrixElement(m, i / 3, i % 3, FloatToFixed(value));
    }
    return m;
}

// Destroys the frames made so far: every matrix created (a frame's unmade tail is null) and the
// arrays.
void FreeFrames(GfxMatrix** frames, int16_t frameCount, int16_t partCount) {
    if (!frames) return;
    for (int16_t i = 0; i < frameCount; ++i) {
        if (!frames[i]) continue;
        for (int16_t j = 0; j < partCount; ++j)
            if (frames[i][j]) GfxDestroyMatrix(frames[i][j]);
        TrackedFree(frames[i]);
    }
    TrackedFree(frames);
}

// Reads F and K of the entry at the offset, leaving the file at its first matrix; false when
// the entry with its F x K matrices does not lie inside the file.
bool ReadEntryCounts(int32_t offset, int16_t* frameCount, int16_t* partCount) {
    if (offset < 0 || offset > archive.fileSize - ANIMATION_ENTRY_HEADER_SIZE) return false;
    if (std::fseek(archive.file, offset, SEEK_SET) != 0) return false;
    int16_t f = 0, k = 0;
    if (!ReadI16(archive.file, &f) || !ReadI16(archive.file, &k)) return false;
    if (f < 0 || f > ANIMATION_MAX_FRAMES || k < 0) return false;
    const int64_t bytes = int64_t{f} * k * ANIMATION_MATRIX_SIZE;
    if (bytes > int64_t{archive.fileSize} - offset - ANIMATION_ENTRY_HEADER_SIZE) return false;
    *frameCount = f;
    *partCount = k;
    return true;
}

// Every entry of the index must lie inside the file: a cut archive is found at open, not when
// the dance starts. The reason names the first that does not.
bool EntriesFitFile(std::string* reason) {
    for (int16_t i = 0; i < archive.count; ++i) {
        int16_t f = 0, k = 0;
        if (!ReadEntryCounts(archive.offsets[i], &f, &k)) {
            *reason = std::string("the animation \"") + archive.names[i] + "\" lies outside the file";
            return false;
        }
    }
    return true;
}

// Reads F and K and the F x K matrices at the offset; null when the entry does not fit the file
// or memory runs out, with nothing left behind.
GfxMatrix** ReadFrames(int32_t offset, int16_t* frameCount, int16_t* partCount) {
    int16_t f = 0, k = 0;
    if (!ReadEntryCounts(offset, &f, &k)) return nullptr;
    auto** frames =
        static_cast<GfxMatrix**>(TrackedAlloc(static_cast<int32_t>(sizeof(GfxMatrix*)) * (f ? f : 1)));
    if (!frames) return nullptr;
    for (int16_t i = 0; i < f; ++i)
        frames[i] = nullptr;
    for (int16_t i = 0; i < f; ++i) {
        frames[i] =
            static_cast<GfxMatrix*>(TrackedAlloc(static_cast<int32_t>(sizeof(GfxMatrix)) * (k ? k : 1)));
        if (!frames[i]) {
            FreeFrames(frames, f, k);
            return nullptr;
        }
        for (int16_t j = 0; j < k; ++j)
            frames[i][j] = GfxMatrix{};
        for (int16_t j = 0; j < k; ++j) {
            frames[i][j] = ReadFrameMatrix(archive.file);
            if (!frames[i][j]) {
                FreeFrames(frames, f, k);
                return nullptr;
            }
        }
    }
    *frameCount = f;
    *partCount = k;
    return frames;
}

// Gives every animated part the current frame's matrix; a part whose child is missing is skipped.
void ApplyCurrentFrame() {
    if (!animation.model) return;
    const GfxMatrix* parts = animation.frames[animation.currentFrame];
    for (int16_t j = 0; j < animation.partCount; ++j) {
        const GfxModel child = GfxFindChildModel(animation.model, j + 1);
        if (child) GfxTransformModel(child, parts[j], 1);
    }
}

}  // namespace

AnimationArchive& GetAnimationArchive() {
    return archive;
}

const LoadedAnimation& GetLoadedAnimation() {
    return animation;
}

int16_t OpenAnimationArchive() {
    CloseAnimationArchive();
    // Opening leaves no animation loaded; one still loaded is released rather than forgotten.
    FreeAnimation();
    failure.clear();
    std::string folder;
    if (GetResourcePath(folder) != 0) {
        failure = GetInstallSettingsFailure();
        return 0;
    }
    return OpenAnimationArchiveFile(folder + "\\resource.006");
}

int16_t OpenAnimationArchiveFile(const std::string& path) {
    CloseAnimationArchive();
    FreeAnimation();
    failure.clear();
    // Read-only: nothing is ever written to the archive, and the data may lie on a read-only disc.
    std::FILE* f = plat::fopen(path.c_str(), "rb");
    if (!f) {
        failure = "cannot open the animation archive " + plat::DisplayPath(path) + ": " +
                  plat::DescribeOpenError(errno);
        plat::MessageBox(nullptr, "Unable to open resouce file", "resource.006", plat::MB_OK);
        return 0;
    }
    archive.file = f;
    archive.fileSize = MeasureFile(f);
    std::string reason = "it cannot be measured";
    if (archive.fileSize >= 0) reason = "its index is cut short or too large";
    if (archive.fileSize < 0 || !ReadIndex(f) || !EntriesFitFile(&reason)) {
        FreeIndex();
        std::fclose(f);
        archive.file = nullptr;
        archive.fileSize = 0;
        failure = "the animation archive " + plat::DisplayPath(path) + " is damaged: " + reason;
        const std::string text = "The animation archive is damaged:\n" + reason;
        plat::MessageBox(nullptr, text.c_str(), "resource.006", plat::MB_OK);
        return 0;
    }
    archive.path = path;
    archive.open = true;
    return 1;
}

const std::string& GetAnimationArchiveFailure() {
    return failure;
}

void CloseAnimationArchive() {
    if (!archive.open) return;
    archive.open = false;
    std::fclose(archive.file);
    archive.file = nullptr;
    FreeIndex();
}

GfxModel LoadAnimation(const char* name) {
    if (archive.animationLoaded || !archive.open || !name) return {};
    int16_t found = -1;
    for (int16_t i = 0; i < archive.count && found < 0; ++i)
        if (std::strcmp(archive.names[i], name) == 0) found = i;
    if (found < 0) {
        const std::string text = std::string("Animation not found: ") + name;
        plat::MessageBox(nullptr, text.c_str(), plat::DisplayPath(archive.path).c_str(), plat::MB_OK);
        return {};
    }
    int16_t frameCount = 0, partCount = 0;
    GfxMatrix** frames = ReadFrames(archive.offsets[found], &frameCount, &partCount);
    if (!frames) return {};
    animation.frames = frames;
    animation.frameCount = frameCount;
    animation.partCount = partCount;
    animation.model = ReadModelFile((std::string(name) + ".rwx").c_str());
    archive.animationLoaded = true;
    return animation.model;
}

void FreeAnimation() {
    if (!archive.animationLoaded) return;
    FreeFrames(animation.frames, animation.frameCount, animation.partCount);
    if (animation.model) GfxDestroyModel(animation.model);
    animation.model = {};
    animation.frames = nullptr;
    animation.frameCount = 0;
    animation.partCount = 0;
    archive.animationLoaded = false;
}

int16_t StepAnimation(int16_t loop) {
    if (!archive.animationLoaded || animation.frameCount < 2) return 0;
    if (loop) {
        animation.currentFrame = static_cast<int16_t>((animation.currentFrame + 1) % animation.frameCount);
        // Frame 0 is the rest pose: looping runs 1 .. F - 1.
        if (animation.currentFrame == 0) animation.currentFrame = 1;
    } else {
        if (animation.currentFrame + 1 >= animation.frameCount) return 0;
        ++animation.currentFrame;
    }
    ApplyCurrentFrame();
    return 1;
}

int16_t StepAnimationBack(int16_t loop) {
    if (!archive.animationLoaded || animation.frameCount < 2) return 0;
    if (!loop && animation.currentFrame <= 1) return 0;
    int16_t frame = static_cast<int16_t>(animation.currentFrame - 1);
    // A frame left past the end by an earlier, longer animation steps back from the last one.
    if (frame >= animation.frameCount) frame = static_cast<int16_t>(animation.frameCount - 1);
    if (loop && frame < 1) frame = static_cast<int16_t>(animation.frameCount - 1);
    animation.currentFrame = frame;
    ApplyCurrentFrame();
    return 1;
}

int16_t GetAnimationFrameCount() {
    return archive.animationLoaded ? animation.frameCount : -1;
}
