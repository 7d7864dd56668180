// A small quest world on disk for the scene tests: a settings file pointing at a scratch data
// tree, every texture (with its mask) and model the scene and the floor build read, and a stage
// data file with the kind tables, one robot and floor 1 drawn with the grid fixture. The tests
// run in that folder, and can take files away to see a load fail.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "quest/floor_file.h"
#include "quest/grid_fixture.h"
#include "quest/record_chunks.h"
#include "quest/stage_data.h"
#include "shell/chunk_file.h"
#include "support/temp_folder.h"

namespace world_fixture {

// Door 0 between rooms a and b, door 1 between b and c.
const std::vector<std::string> FLOOR_MAP = {
    "#########", "#aaa#bbb#", "#aaa0bbb#", "#aaa#bbb#", "#####1###", "#ccccccc#", "#########",
};

// 24-bit ".bmp" bytes, rows from the top, each pixel 0xRRGGBB.
inline std::string Bmp24(int w, int h, const std::vector<uint32_t>& pixels) {
    // Each pixel row is padded to a multiple of 4 bytes: a width of 4 gives 12 bytes with no
    // padding, and a width of 5 gives 15, rounded up to 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header, so a 4 x 48 strip of
    // frames makes a file of 54 + 12 * 48 = 630 bytes.
    const int size = 54 + rowBytes * h;
    std::string b(static_cast<size_t>(size), '\0');
    // Stores the n low bytes of v at offset at, lowest byte first, since every header field is
    // little-endian.
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[static_cast<size_t>(at + i)] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // Sets the file size at offset 2, the pixel offset at 10, the info header size at 14, then the
    // width, the height, one plane and 24 bits per pixel. Compression and the later fields stay
    // zero from the string's fill.
    put(2, static_cast<uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // A positive height makes the image bottom-up, so row y of pixels goes to file row h-1-y. Each
    // pixel's three low bytes go out as blue, green, red, which is how 0xRRGGBB lands in the order
    // BMP expects.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            put(54 + (h - 1 - y) * rowBytes + x * 3, pixels[static_cast<size_t>(y * w + x)], 3);
    }
    return b;
}

// A square frame of 4 x 4 pixels in one colour, frames stacked.
inline std::string Frames(uint32_t colour, int frames) {
    // The frames are stacked downwards, so 12 frames make a 4 x 48 image of 192 pixels.
    return Bmp24(4, 4 * frames, std::vector<uint32_t>(static_cast<size_t>(16 * frames), colour));
}

// Makes a vertical quad from (x0, y0, z0) to (x1, y1, z1): x and z move together from the first
// corner to the second, and y rises from y0 to y1. The UVs put (0,1) at the first corner and (0,0)
// above it.
inline std::string Quad(double x0, double y0, double z0, double x1, double y1, double z1) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "  Vertex %g %g %g UV 0 1\n  Vertex %g %g %g UV 1 1\n  Vertex %g %g %g UV 1 0\n"
                  "  Vertex %g %g %g UV 0 0\n  Quad 1 2 3 4\n",
                  x0, y0, z0, x1, y0, z1, x1, y1, z1, x0, y1, z0);
    return text;
}

// Makes a unit square at y = 0 over map cell (x, z). Map rows run towards negative world z, so
// cell (2, 1) spans x 2..3 and z -1..-2.
inline std::string Tile(int x, int z) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "  Vertex %d 0 %d UV 0 1\n  Vertex %d 0 %d UV 1 1\n  Vertex %d 0 %d UV 1 0\n"
                  "  Vertex %d 0 %d UV 0 0\n  Quad 1 2 3 4\n",
                  x, -z, x + 1, -z, x + 1, -z - 1, x, -z - 1);
    return text;
}

// The tags used below are 100 plus the room, 300 plus the door for a panel, 500 plus the door for
// a frame, and the part plus 2 for robot parts.
inline std::string Clump(int tag, const std::string& body) {
    return "ClumpBegin\n  Tag " + std::to_string(tag) + "\n" + body + "ClumpEnd\n";
}

// The floor model of a drawn map: a floor tile per room cell (room 0's textured "wall"), and a
// panel and a frame per door across its cell.
inline std::string FloorModel(const FloorHeader& f) {
    std::string text;
    // Scans the whole map once per room and adds a tile for each cell whose occupancy equals that
    // room's index. Room 0's "wall" texture is the one FillFloor gives a texture animation.
    for (int r = 0; r < f.roomCount; ++r) {
        std::string body = r == 0 ? "  Texture wall\n" : "  Color 0.2 0.4 0.8\n";
        for (int z = 0; z < f.height; ++z) {
            for (int x = 0; x < f.width; ++x) {
                if (f.map[static_cast<size_t>(z * f.width + x)].occupancy != r) continue;
                body += Clump(0, Tile(x, z));
            }
        }
        text += Clump(100 + r, body);
    }
    for (int d = 0; d < f.doorCount; ++d) {
        const DoorRecord& door = f.doors[static_cast<size_t>(d)];
        // Puts the door across the middle of its cell in z: a door at cell (4, 2) is a plane at z
        // = -2.5 spanning x 4..5, with a panel up to 1.8 and a frame from 1.8 to 2.
        const double x = door.cellX, z = -door.cellZ - 0.5;
        text += Clump(300 + d, "  Color 0.6 0.3 0.1\n" + Quad(x, 0, z, x + 1, 1.8, z));
        text += Clump(500 + d, "  Color 0.3 0.3 0.3\n" + Quad(x, 1.8, z, x + 1, 2, z));
    }
    return text;
}

// Names of every masked texture the world loads.
inline std::vector<std::string> MaskedTextures() {
    // WorldFiles writes a texture and a mask only for these names, so the "pk" codes here must
    // stay the same as the ones FillTables names.
    std::vector<std::string> names = {"flame", "boss", "bflash",  "gun0",   "gun1",
                                      "gun2",  "gun3", "whitch1", "whitch2"};
    for (int k = 0; k < GHOST_KIND_COUNT; ++k)
        names.push_back("ghost" + std::to_string(k));
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 74})
        names.push_back("pk" + std::to_string(code));
    return names;
}

inline void FillTables(GlobalTables& g) {
    // Resets every field first, so anything not named below keeps its default.
    g = GlobalTables{};
    // Every stinger kind shares the single stinger model.
    for (int k = 0; k < STINGER_KIND_COUNT; ++k)
        std::snprintf(g.stingerKinds[k].modelFile, sizeof g.stingerKinds[k].modelFile, "sting.rwx");
    for (int k = 0; k < GHOST_KIND_COUNT; ++k)
        std::snprintf(g.ghostKinds[k].textureFile, sizeof g.ghostKinds[k].textureFile, "ghost%d", k);
    std::snprintf(g.flameKinds[0].textureFile, sizeof g.flameKinds[0].textureFile, "flame");
    std::snprintf(g.flameKinds[1].textureFile, sizeof g.flameKinds[1].textureFile, "flame");
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 74})
        std::snprintf(g.pickupTextures[code].textureFile, sizeof g.pickupTextures[code].textureFile, "pk%d",
                      code);
}

inline void FillRobot(RobotRecord& r) {
    r = RobotRecord{};
    // Gives three parts, all present, to match the three part clumps of robot.rwx.
    r.partCount = 3;
    std::snprintf(r.modelFile, sizeof r.modelFile, "robot.rwx");
    for (int i = 0; i < 3; ++i)
        r.partPresent[i] = 1;
    for (int w = 0; w < WEAPON_COUNT; ++w) {
        WeaponRecord& weapon = r.weapons[w];
        std::snprintf(weapon.textureFile, sizeof weapon.textureFile, "gun%d", w);
        std::snprintf(weapon.shotModelFile, sizeof weapon.shotModelFile, "shot%d.rwx", w);
        // Each weapon's animation runs two frames, and each shot model file has the weapon's
        // number in its name.
        weapon.frameCount = 2;
    }
    r.energy = GFX_ONE;
    r.lookAt = {0, 0, -GFX_ONE};
    r.battery = 100;
    r.drainStep = 10;
}

// Floor 1: a boss in room b, a ghost, a flame, an item and a part lying in room a, a stinger in
// room c carrying part 2, a texture animation on room a's "wall".
inline void FillFloor(FloorHeader& f) {
    // Draws the map from FLOOR_MAP first; the actors and pickups below are placed on cells of that
    // map.
    grid_fixture::DrawFloor(FLOOR_MAP, f);
    std::snprintf(f.floorModelFile, sizeof f.floorModelFile, "floor1.rwx");
    std::snprintf(f.musicFile, sizeof f.musicFile, "floor1.mid");
    f.startCellX = 1;
    f.startCellZ = 2;
    BossRecord& boss = f.boss;
    boss.cellX = 7;
    boss.cellZ = 1;
    boss.savedCellByte = 1;
    boss.room = 1;
    boss.position = grid_fixture::CellCentre(7, 1);
    boss.deathsNeeded = 1;
    std::snprintf(boss.spriteTextureFile, sizeof boss.spriteTextureFile, "boss");
    std::snprintf(boss.flashTextureFile, sizeof boss.flashTextureFile, "bflash");
    f.map[static_cast<size_t>(1 * f.width + 7)].occupancy = CELL_WALL;
    f.ghosts.resize(1);
    f.ghosts[0].position = grid_fixture::CellCentre(6, 3);
    f.ghostCount = 1;
    f.flames.resize(1);
    f.flames[0].position = grid_fixture::CellCentre(3, 1);
    f.flames[0].room = 0;
    f.flameCount = 1;
    f.textureAnims.resize(1);
    std::snprintf(f.textureAnims[0].textureName, sizeof f.textureAnims[0].textureName, "wall");
    f.textureAnimCount = 1;
    auto pickup = [&](int16_t code, int16_t x, int16_t z) {
        // Each pickup is a calloc'd record pushed onto the list, and its map cell also carries the
        // code.
        auto* p = static_cast<PickupRecord*>(std::calloc(1, sizeof(PickupRecord)));
        *p = PickupRecord{code, 0, x, z, {}};
        PushPointer(&f.pickups, p);
        f.map[static_cast<size_t>(z * f.width + x)].pickupCode = static_cast<uint8_t>(code);
    };
    pickup(3, 2, 1);
    pickup(22, 2, 3);
    f.pickupCount = 2;
    // The stinger list is freed and created afresh before its single stinger is pushed.
    FreePointerList(&f.stingers, 1);
    CreatePointerList(&f.stingers, 1);
    auto* s = static_cast<StingerRecord*>(std::calloc(1, sizeof(StingerRecord)));
    *s = StingerRecord{};
    s->cellX = 4;
    s->cellZ = 5;
    s->savedCellByte = 2;
    s->room = 2;
    s->carriedPart = 2;
    s->position = grid_fixture::CellCentre(4, 5);
    PushPointer(&f.stingers, s);
    f.stingerCount = 1;
    // As with the boss at (7, 1), the stinger's cell (4, 5) is set to CELL_WALL in the map.
    f.map[static_cast<size_t>(5 * f.width + 4)].occupancy = CELL_WALL;
}

class WorldFiles {
  public:
    WorldFiles() {
        // Saves the working folder so the destructor can go back to it. The switch into the new
        // folder happens only at the end of the constructor, after every file exists.
        oldCwd_ = std::filesystem::current_path();
        const std::string root = folder_.Path();
        // Points both the CD and HD paths at the scratch root.
        folder_.Write("zandrel.ini",
                      "[Installation]\nFullInstallation=1\nCDPath=" + root + "\nHDPath=" + root + "\n");
        folder_.MakeFolder("FLOORS");
        folder_.MakeFolder("RESOURCE");
        uint32_t colour = 0x204060;
        for (const std::string& name : MaskedTextures()) {
            // A linear congruential step gives each masked texture its own colour of 12 frames.
            // Every mask file is plain white.
            colour = colour * 69069 + 12345;
            WriteTexture(name + ".bmp", Frames(colour & 0xFFFFFF, 12));
            WriteTexture(name + "m.bmp", Frames(0xFFFFFF, 12));
        }
        WriteTexture("wall.bmp", Frames(0x808080, 2));
        WriteTexture("shot.bmp", Frames(0xFF8000, 4));
        WriteTexture("water.bmp", Frames(0x0040C0, 1));
        const std::string facing = "  Facing\n  Color 1 1 1\n" + Quad(-0.2, -0.2, 0, 0.2, 0.2, 0);
        WriteModel("TEXTURES/gun.rwx", Clump(0, facing));
        WriteModel("TEXTURES/p2d.rwx", Clump(0, facing));
        WriteModel("TEXTURES/shot0.rwx", Clump(0, "  Texture shot\n" + Quad(-0.1, -0.1, 0, 0.1, 0.1, 0)));
        for (int w = 1; w < WEAPON_COUNT; ++w)
            WriteModel("TEXTURES/shot" + std::to_string(w) + ".rwx",
                       Clump(0, Quad(-0.1, -0.1, 0, 0.1, 0.1, 0)));
        WriteModel("TEXTURES/sting.rwx", Clump(0, "  Color 1 1 0\n" + Quad(-0.2, -0.1, 0, 0.2, 0.1, 0)));
        std::string robot;
        for (int part = 0; part < 3; ++part)
            robot += Clump(part + 2, Quad(part * 0.2, 0, 0, part * 0.2 + 0.2, 0.2, 0));
        WriteModel("TEXTURES/robot.rwx", Clump(1, "  Color 0.5 0.5 0.5\n" + robot));
        // Covers the 9 x 7 map with a water plane at height 0.1.
        WriteModel("FLOORS/watern.rwx", Clump(0, "  Texture water\n" + Quad(0, 0.1, 0, 9, 0.1, -7)));
        WriteStage();
        std::filesystem::current_path(root);
    }
    ~WorldFiles() { std::filesystem::current_path(oldCwd_); }
    // Copying is deleted so that only one object restores the working folder.
    WorldFiles(const WorldFiles&) = delete;
    WorldFiles& operator=(const WorldFiles&) = delete;

    std::string StagePath() const { return folder_ / "RESOURCE/resource.008"; }
    // Lets a test delete a single file so that a later load fails.
    void Remove(const std::string& relative) const { std::filesystem::remove(folder_ / relative); }
    void WriteModel(const std::string& relative, const std::string& text) const {
        folder_.Write(relative, "ModelBegin\n" + text + "ModelEnd\n");
    }
    // Writes floor 1 and its model again from f.
    void WriteFloor(const FloorHeader& f) const {
        // Writes the floor model under the name held in f.floorModelFile, then rewrites the whole
        // stage file around this floor.
        WriteModel(std::string("FLOORS/") + f.floorModelFile, FloorModel(f));
        WriteStageFile(f);
    }

  private:
    void WriteTexture(const std::string& name, const std::string& bytes) const {
        folder_.Write("TEXTURES/" + name, bytes);
    }
    void WriteStage() const {
        // Builds floor 1 with FillFloor, writes it, then frees the records FillFloor allocated.
        FloorHeader f;
        FillFloor(f);
        WriteFloor(f);
        FreeFloorRecords(f);
    }
    void WriteStageFile(const FloorHeader& f) const {
        GlobalTables tables;
        FillTables(tables);
        // Every robot type gets the same record.
        RobotRecord robots[ROBOT_TYPE_COUNT];
        for (RobotRecord& r : robots)
            FillRobot(r);
        // An ASSERT that fails returns from this void method early, and UniqueFile still closes
        // the file.
        UniqueFile file(std::fopen(StagePath().c_str(), "wb"));
        ASSERT_TRUE(file);
        // The chunks go in a fixed order: header, kind tables, robot records, then the chunks of
        // floor 1.
        ASSERT_EQ(WriteChunk("CHDR", 20, 0, 0, nullptr, file.get()), 0);
        ASSERT_EQ(WriteGlobalTablesChunk(tables, file.get()), 0);
        ASSERT_EQ(WriteRobotRecords(robots, ROBOT_TYPE_COUNT, file.get()), 0);
        ASSERT_EQ(WriteFloorChunks(f, 1, file.get()), 0);
    }

    // The destructor body restores the working folder before the members are destroyed, so the
    // scratch folder is no longer the working folder when folder_ goes away.
    testing_support::TempFolder folder_;
    std::filesystem::path oldCwd_;
};

}  // namespace world_fixture
