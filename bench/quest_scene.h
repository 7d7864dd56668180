// The quest-like scene of the renderer benchmark as plain data: our library and llvmpipe
// both build from this one description, so they draw the same scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows from the top, each pixel 0x00RRGGBB.
struct QuestPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

struct QuestVertex {
    float x, y, z, u, v;  // u and v in whole textures: 1 is one repeat
};

// Corners counter-clockwise seen from the side the normal points to (right-hand rule).
struct QuestQuad {
    int32_t corner[4];  // indices into the room's vertices
};

struct QuestRoom {
    std::vector<QuestVertex> vertices;
    std::vector<QuestQuad> quads;
    bool inView = false;  // one of the rooms seen from the camera's room
};

// A camera-facing unit square of the sprite picture, centred on its position.
struct QuestSprite {
    float x, y, z;
    float opacity;
};

// Shines along (x, y, z), any length.
struct QuestLight {
    float x, y, z;
    float brightness;
};

struct QuestScene {
    std::vector<QuestRoom> rooms;
    QuestPicture wall;
    // The rooms' surface: lit at the corners (smooth), ambient + diffuse x light, plus white
    // specular x light x (n . h)^SHININESS.
    float ambient = 0.3f, diffuse = 0.7f, specular = 0.1f;
    static constexpr float SHININESS = 8.0f;

    std::vector<QuestSprite> sprites;  // unit squares at full brightness, whatever the lights
    QuestPicture sprite;
    QuestPicture spriteMask;  // black: transparent

    QuestLight lights[2];

    // The camera: at eye, looking along look, world up +y; the view window's half width at
    // unit distance is viewWidth, its half height follows the image's shape.
    float eye[3];
    float look[3];
    float viewWidth = 1.0f;
};

QuestScene MakeQuestScene();
// Fills the whole frame, drawn before the scene.
QuestPicture QuestBackdrop(int32_t width, int32_t height);
