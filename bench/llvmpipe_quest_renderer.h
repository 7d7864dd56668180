// The benchmark scene drawn by Mesa's llvmpipe, for comparison: EGL without a window system
// (the surfaceless platform), a desktop OpenGL compatibility context and its fixed-function
// pipeline, rendering into a framebuffer object of the frame's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quest_scene.h"

// Opens the process's one llvmpipe context, with one rasteriser thread; later calls give the
// first answer. Empty when it is ready, else why it is not (no EGL, no surfaceless platform,
// not llvmpipe...).
const std::string& LlvmpipeOpen();
// Call once no renderer is left.
void LlvmpipeClose();

enum class LlvmpipeFormat { RGB565, RGBA8 };

// Needs LlvmpipeOpen to have succeeded. Uploads the geometry and the pictures once.
class LlvmpipeQuestRenderer {
  public:
    LlvmpipeQuestRenderer(const QuestScene& description, int32_t width, int32_t height, LlvmpipeFormat format,
                          bool roomsInViewOnly);
    ~LlvmpipeQuestRenderer();
    LlvmpipeQuestRenderer(const LlvmpipeQuestRenderer&) = delete;
    LlvmpipeQuestRenderer& operator=(const LlvmpipeQuestRenderer&) = delete;

    // Empty when the renderer is ready, else why it is not.
    const std::string& Problem() const { return problem_; }
    // One whole frame: clear, backdrop, rooms, sprites, wait for the rasteriser, and the pixels
    // read back into memory.
    void Frame();
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The last frame as 0x00RRGGBB, rows from the top.
    std::vector<uint32_t> Rgb() const;

  private:
    struct Range {
        int32_t first, count;
    };
    int32_t width_, height_;
    LlvmpipeFormat format_;
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0;
    uint32_t wallTexture_ = 0, spriteTexture_ = 0, backdropTexture_ = 0;
    uint32_t roomVertices_ = 0, roomIndices_ = 0, spriteVertices_ = 0;
    std::vector<Range> roomDraws_;  // index ranges
    int32_t opaqueSprites_ = 0, translucentSprites_ = 0;
    std::vector<float> spriteOpacity_;  // in drawing order
    float projection_[16], view_[16];
    std::vector<uint8_t> pixels_;  // rows from the bottom, as OpenGL reads them
    std::string problem_;
};
