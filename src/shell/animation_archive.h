// The keyframe animation archive "resource.006" in the RESOURCE folder: a count, an index of
// named entries, and per animation its frames of one 4 x 3 matrix per animated part.
//
//   0   i16 N, the number of animations
//   2   N index entries: i32 offset of the animation, i32 unused, i16 L, L bytes of name
//   at each offset: i16 F frames, i16 K parts, F x K matrices of 12 little-endian floats
//       (rows 0-2 rotation and scale, row 3 translation; the fourth column is not stored)
//
// The index lives in tracked memory while the archive is open. One animation at a time is
// loaded with its model, the file named after it with ".rwx": part j of a frame drives the
// model's child tagged j + 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gfx3d/gfx3d.h"

struct AnimationArchive {
    std::FILE* file = nullptr;
    std::string path;  // the archive's full path, the caption of the "not found" box
    int32_t fileSize = 0;
    int16_t count = 0;
    char** names = nullptr;      // count terminated names, tracked
    int32_t* offsets = nullptr;  // count offsets, tracked
    bool open = false;
    bool animationLoaded = false;
};

// Sizes of an animation entry in the file.
constexpr int32_t ANIMATION_ENTRY_HEADER_SIZE = 4;
constexpr int32_t ANIMATION_MATRIX_SIZE = 48;
// The index takes a tracked block per name and a loaded animation one per frame: these bounds
// keep both well inside the tracked heap's 7000 blocks, beside the parts database.
constexpr int16_t ANIMATION_MAX_COUNT = 1000;
constexpr int16_t ANIMATION_MAX_FRAMES = 2000;

struct LoadedAnimation {
    GfxModel model;
    int16_t frameCount = 0;
    int16_t partCount = 0;
    GfxMatrix** frames = nullptr;  // frameCount tracked arrays of partCount matrices, tracked
    // Not reset by loading or freeing: the next animation carries on from where the last stopped.
    int16_t currentFrame = 0;
};

AnimationArchive& GetAnimationArchive();
const LoadedAnimation& GetLoadedAnimation();

// 1 on success. 0 silently when the settings cannot be read; 0 after the box "Unable to open
// resouce file" when the file cannot be opened; 0 after a box naming the damage when its index
// is damaged, holds more than ANIMATION_MAX_COUNT entries or names an entry that does not lie
// inside the file. An archive that is already open is closed first, and a loaded animation is
// freed. The file is only read.
int16_t OpenAnimationArchive();
// OpenAnimationArchive of the archive at path, wherever the settings say it is.
int16_t OpenAnimationArchiveFile(const std::string& path);
// Why the last OpenAnimationArchive failed, as one line for the start-up's report; empty after
// a success.
const std::string& GetAnimationArchiveFailure();
// Closes the file and frees the index; nothing when it is not open. A loaded animation stays
// loaded until FreeAnimation.
void CloseAnimationArchive();

// Loads the named animation (matched exactly, with case) and reads its model "<name>.rwx" along
// the graphics library's search path. Null and nothing changed while an animation is loaded or
// the archive is closed; null after a box captioned with the archive's path when the name is not
// in it; null with nothing loaded when the entry does not fit the file or has more than
// ANIMATION_MAX_FRAMES frames. When only the model cannot be read the result is null and the
// frames stay loaded until FreeAnimation.
GfxModel LoadAnimation(const char* name);
// Destroys the loaded animation's matrices and model; nothing when none is loaded.
void FreeAnimation();
// One frame forward (loop nonzero: past the last frame back to frame 1, frame 0 is never reached
// by stepping; loop 0: stops at the last frame) and applies it to the model's tagged children.
// 1 when a frame was applied, 0 when none is loaded, it has fewer than 2 frames, or it stopped.
int16_t StepAnimation(int16_t loop);
// The same, one frame back (loop nonzero: below frame 1 on to the last frame).
int16_t StepAnimationBack(int16_t loop);
// The loaded animation's frame count, -1 when none is loaded.
int16_t GetAnimationFrameCount();
