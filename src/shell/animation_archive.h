// The keyframe animation archive "resource.006" in the RESOURCE folder: a count, an index of
// named entries, and per animation its frames of one 4 x 3 matrix per animated part.
//
//   0   i16 N, the number of animations
//   2   N index entries: i32 offset of the animation, i32 unused, i16 L, L bytes of name
//   at each offset: i16 F frames, i16 K parts, F x K matrices of 12 little-endian floats
//
// The index lives in tracked memory while the archive is open.
#pragma once

#include <cstdint>
#include <cstdio>

struct AnimationArchive {
    std::FILE* file = nullptr;
    int16_t count = 0;
    char** names = nullptr;      // count terminated names, tracked
    int32_t* offsets = nullptr;  // count offsets, tracked
    bool open = false;
    bool animationLoaded = false;
};

AnimationArchive& GetAnimationArchive();

// 1 on success. 0 silently when the settings cannot be read; 0 after the box "Unable to open
// resouce file" when the file cannot be opened; 0 when its index is damaged. An archive that is
// already open is closed first.
int16_t OpenAnimationArchive();
// Closes the file and frees the index; nothing when it is not open.
void CloseAnimationArchive();
