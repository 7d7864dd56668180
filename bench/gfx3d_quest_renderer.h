// The benchmark scene drawn by our own library, at the display depth given (8 or 16).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "quest_scene.h"

class Gfx3dQuestRenderer {
  public:
    Gfx3dQuestRenderer(const QuestScene& description, int32_t width, int32_t height, int32_t depth);
    ~Gfx3dQuestRenderer();
    Gfx3dQuestRenderer(const Gfx3dQuestRenderer&) = delete;
    Gfx3dQuestRenderer& operator=(const Gfx3dQuestRenderer&) = delete;

    // Hides every room but those seen from the camera's room, as the quest draws only those.
    void ShowRoomsInViewOnly();
    // One whole frame into the camera's image.
    void Frame();
    const GfxImage& Image() const { return *GfxGetCameraImage(camera_); }
    // The image as 0x00RRGGBB, rows from the top.
    std::vector<uint32_t> Rgb() const;

    GfxScene scene() const { return scene_; }
    GfxCamera camera() const { return camera_; }

  private:
    const QuestScene& description_;
    GfxScene scene_;
    GfxCamera camera_;
    GfxModel rooms_;
    std::filesystem::path folder_;
};
