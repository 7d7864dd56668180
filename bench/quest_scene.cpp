#include "quest_scene.h"

namespace {

constexpr int32_t GRID = 4;        // a 4 x 4 grid of rooms
constexpr float ROOM_SIZE = 4.0f;  // each 4 x 4 units, 2 high
constexpr float ROOM_HEIGHT = 2.0f;
constexpr int32_t SPRITES = 12;

// A face of nu x nv quads from (x0, y0, z0) along u and v; the texture repeats once per quad.
void AddFace(QuestRoom& room, float x0, float y0, float z0, const float u[3], const float v[3], int32_t nu,
             int32_t nv) {
    const auto base = static_cast<int32_t>(room.vertices.size());
    for (int32_t j = 0; j <= nv; ++j)
        for (int32_t i = 0; i <= nu; ++i) {
            const float fu = static_cast<float>(i) / static_cast<float>(nu);
            const float fv = static_cast<float>(j) / static_cast<float>(nv);
            room.vertices.push_back({x0 + u[0] * fu + v[0] * fv, y0 + u[1] * fu + v[1] * fv,
                                     z0 + u[2] * fu + v[2] * fv, static_cast<float>(i),
                                     static_cast<float>(j)});
        }
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) {
            const int32_t a = base + j * (nu + 1) + i;
            room.quads.push_back({{a, a + 1, a + nu + 2, a + nu + 1}});
        }
}

QuestRoom MakeRoom(int32_t r) {
    const float x = static_cast<float>(r % GRID) * ROOM_SIZE;
    const float z = -static_cast<float>(r / GRID) * ROOM_SIZE;
    const float across[3] = {ROOM_SIZE, 0, 0}, deep[3] = {0, 0, -ROOM_SIZE}, up[3] = {0, ROOM_HEIGHT, 0};
    QuestRoom room;
    AddFace(room, x, 0, z, across, deep, 4, 4);            // floor
    AddFace(room, x, ROOM_HEIGHT, z, across, deep, 4, 4);  // ceiling
    AddFace(room, x, 0, z, across, up, 4, 2);              // walls
    AddFace(room, x, 0, z - ROOM_SIZE, across, up, 4, 2);
    AddFace(room, x, 0, z, deep, up, 4, 2);
    AddFace(room, x + ROOM_SIZE, 0, z, deep, up, 4, 2);
    // The camera stands in room 0 looking down the first column.
    room.inView = r % GRID == 0;
    return room;
}

// A checkerboard of 8-pixel squares in blue over ramps of red (down) and green (across).
QuestPicture Ramps(int32_t w, int32_t h) {
    QuestPicture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool on = ((x / 8) + (y / 8)) & 1;
            p.rgb[static_cast<size_t>(y) * w + x] =
                static_cast<uint32_t>(((y * 4) & 255) << 16 | ((x * 4) & 255) << 8 | (on ? 200 : 60));
        }
    return p;
}

}  // namespace

QuestScene MakeQuestScene() {
    QuestScene s;
    for (int32_t r = 0; r < GRID * GRID; ++r)
        s.rooms.push_back(MakeRoom(r));

    s.wall = {64, 64, std::vector<uint32_t>(64 * 64)};
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            s.wall.rgb[static_cast<size_t>(y) * 64 + x] = ((x / 8) + (y / 8)) & 1 ? 0x5A96B4u : 0x784628u;

    // Down the camera's room and the next, every third one half-opaque.
    for (int32_t i = 0; i < SPRITES; ++i)
        s.sprites.push_back({1.0f + static_cast<float>(i % 4) * 0.9f, 0.8f,
                             -1.0f - static_cast<float>(i) * 0.9f, i % 3 == 0 ? 0.5f : 1.0f});
    s.sprite = Ramps(32, 32);
    s.spriteMask = {32, 32, std::vector<uint32_t>(32 * 32)};
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            s.spriteMask.rgb[static_cast<size_t>(y) * 32 + x] =
                (x - 16) * (x - 16) + (y - 16) * (y - 16) < 32 * 32 / 5 ? 0xFFFFFFu : 0;

    s.lights[0] = {0.3f, -0.6f, -1.0f, 0.7f};
    s.lights[1] = {-1.0f, -0.2f, 0.4f, 0.4f};
    s.eye[0] = 0.5f;
    s.eye[1] = 1.0f;
    s.eye[2] = -0.5f;
    s.look[0] = 0.35f;
    s.look[1] = 0.0f;
    s.look[2] = -1.0f;
    return s;
}

QuestPicture QuestBackdrop(int32_t width, int32_t height) {
    return Ramps(width, height);
}
