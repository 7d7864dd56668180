// The generated levels against what the quest loads and plays: every model and texture that the
// stage data files name exists and loads through the 3D library as the quest loads it, the floor
// models carry the tags of their maps, and every level holds what play needs, with the locks
// opened by what lies on the way.
//
// VELKOR_ART_SHOTS=<folder> also writes each floor's view from its start cell and a parade of
// the sprites as ".png" there, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "audio/wave_reader.h"
#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_colour.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/stage_data.h"
#include "quest_files.h"
#include "shell/gfx/model_helpers.h"
#include "support/png_writer.h"
#include "support/test_paths.h"

namespace {

using quest_files::StagePath;

// Each test walks levels 0 to LEVELS - 1 and reads their stage data through StagePath(level). The
// camera is WIDTH by HEIGHT pixels, and MakeView sizes its view window to the same 320:200 shape.
constexpr int LEVELS = 3;
constexpr int WIDTH = 320, HEIGHT = 200;

// Joins the test data folder with one subfolder. For example, "TEXTURES" gives "<test
// data>/TEXTURES", and the SOUNDS test builds its own path the same way.
std::string Folder(const char* name) {
    return (std::filesystem::path(testing_support::TestDataDir()) / name).string();
}

// The library opened with the quest's search path: TEXTURES, then FLOORS.
class QuestArt : public ::testing::Test {
  protected:
    // Opening must return 1 or the test stops at once. The search path must be set with REPLACE
    // before ADD, so TEXTURES is searched before FLOORS; swapping the two calls would make REPLACE
    // drop the TEXTURES entry.
    void SetUp() override {
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        GfxSetSearchPath(Folder("TEXTURES").c_str(), GFX_PATH_REPLACE);
        GfxSetSearchPath(Folder("FLOORS").c_str(), GFX_PATH_ADD);
    }
    // Closes the library first and then frees the floor, so a floor still held when an ASSERT ends
    // a test early is released here.
    void TearDown() override {
        GfxCloseLibrary();
        FreeFloor();
    }

    // As the quest loads a texture with its mask: "<name>.bmp" and "<name>m.bmp" of the same size.
    static GfxTexture Masked(const std::string& name) {
        // Both files must load and the mask must attach. If any step fails, the test records a
        // failure but keeps running, and an empty texture is returned so callers can test it for
        // truth.
        GfxTexture t = GfxReadTexture((name + ".bmp").c_str());
        GfxRaster mask = GfxReadRaster((name + "m.bmp").c_str());
        if (!t || !mask || !GfxSetTextureMask(t, mask)) {
            ADD_FAILURE() << "masked texture " << name << " does not load";
            return GfxTexture{};
        }
        // The mask raster is destroyed once it is attached; only the texture is handed back.
        GfxDestroyRaster(mask);
        return t;
    }
    // A texture that fails to load counts as 0 frames, so an EXPECT_GE(Frames(...), 2) fails
    // instead of touching an empty texture.
    static int Frames(const std::string& name) {
        GfxTexture t = Masked(name);
        return t ? GfxGetTextureFrameCount(t) : 0;
    }

    // The mean of red, green and blue over the last rendered frame, 0..255.
    double MeanBrightness() const {
        // Each pixel is read as 0xRRGGBB, with red in bits 16 to 23, green in 8 to 15 and blue in
        // 0 to 7. The channel values are summed over the whole image and divided by three times
        // the pixel count. For example, an image of nothing but 0x808080 gives 384 per pixel and a
        // mean of 128.
        const GfxImage& im = *GfxGetCameraImage(camera_);
        double sum = 0;
        for (int32_t y = 0; y < im.height; ++y) {
            for (int32_t x = 0; x < im.width; ++x) {
                const uint32_t c = GfxGetPixel(im, x, y);
                sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            }
        }
        // Only valid after a Render, since it reads whatever the camera last drew.
        return sum / (3.0 * im.width * im.height);
    }

    // Both are empty until MakeView fills them, so every test that renders must call MakeView
    // first.
    GfxScene scene_{};
    GfxCamera camera_{};

    // Builds a fresh scene with two lights and a camera. The background value is passed to red,
    // green and blue alike, which gives a grey.
    void MakeView(uint32_t background) {
        scene_ = GfxCreateScene();
        GfxAddLightToScene(scene_, GfxCreateLight(1, -GFX_ONE, -GFX_ONE, GFX_ONE, GFX_ONE));
        GfxAddLightToScene(scene_, GfxCreateLight(1, GFX_ONE, GFX_ONE, 0, GFX_ONE));
        camera_ = GfxCreateCamera(WIDTH, HEIGHT, 0);
        GfxSetCameraViewWindow(camera_, GFX_ONE, GFX_ONE * 200 / 320);
        const GfxFixed grey = static_cast<GfxFixed>(background);
        GfxSetCameraBackground(camera_, grey, grey, grey);
    }
    // Renders and returns the frame; writes it when shots are asked for. The share of pixels
    // that show something other than the background.
    double Render(const std::string& shot) {
        // A first pass clears the camera without drawing anything and samples pixel (0,0), so the
        // background is the colour the camera really clears to rather than a computed one.
        GfxBeginCameraUpdate(camera_, nullptr);
        GfxClearCamera(camera_);
        GfxEndCameraUpdate(camera_);
        const uint32_t back = GfxGetPixel(*GfxGetCameraImage(camera_), 0, 0);
        // The second pass draws the scene. Every pixel that differs from the sampled background
        // counts as "other".
        GfxBeginCameraUpdate(camera_, nullptr);
        GfxClearCamera(camera_);
        GfxRenderScene(scene_);
        GfxEndCameraUpdate(camera_);
        const GfxImage& im = *GfxGetCameraImage(camera_);
        std::vector<uint32_t> rgb;
        size_t other = 0;
        for (int32_t y = 0; y < im.height; ++y) {
            for (int32_t x = 0; x < im.width; ++x) {
                rgb.push_back(GfxGetPixel(im, x, y));
                other += rgb.back() != back;
            }
        }
        // An image is written only when VELKOR_ART_SHOTS names a folder; the file is
        // "<folder>/<shot>.png".
        if (const char* dir = std::getenv("VELKOR_ART_SHOTS"))
            testing_support::WriteRgbPng((std::filesystem::path(dir) / (shot + ".png")).string(), im.width,
                                         im.height, rgb);
        // The share of pixels that are not background. For example, 640 other pixels out of 64000
        // gives 0.01.
        return static_cast<double>(other) / static_cast<double>(rgb.size());
    }
};

// For each level, the global tables and every robot record are read, and each file they name is
// loaded the way the quest loads it.
TEST_F(QuestArt, EveryKindAndWeaponOfEveryLevelLoadsAsTheQuestLoadsIt) {
    for (int level = 0; level < LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // ReadGlobalTables returns 0 on success and fills globalTables, which the checks below
        // read.
        ASSERT_EQ(ReadGlobalTables(StagePath(level).c_str()), 0);
        std::set<std::string> stingerModels;
        for (const StingerKind& k : globalTables.stingerKinds) {
            EXPECT_TRUE(GfxReadModel(k.modelFile)) << k.modelFile;
            stingerModels.insert(k.modelFile);
        }
        // The model file names are gathered in a set, so a reused name lowers the count below 15.
        EXPECT_EQ(stingerModels.size(), 15u) << "every stinger kind has a look of its own";
        for (const GhostKind& k : globalTables.ghostKinds)
            EXPECT_GE(Frames(k.textureFile), 2) << k.textureFile;
        EXPECT_GE(Frames(globalTables.flameKinds[0].textureFile), 2);
        for (int code = 0; code < PICKUP_CODE_COUNT; ++code) {
            // Only codes 0 to 10, 12 to 20 and 74 are checked here, and each must have a one-frame
            // texture; every other code is skipped.
            if (code <= 10 || (code >= 12 && code <= 20) || code == 74) {
                EXPECT_EQ(Frames(globalTables.pickupTextures[code].textureFile), 1) << code;
            }
        }
        // ReadRobotRecord overwrites robotRecord for each robot type in turn, so each record's
        // checks must finish before the next read.
        for (int16_t robot = 0; robot < ROBOT_TYPE_COUNT; ++robot) {
            ASSERT_EQ(ReadRobotRecord(StagePath(level).c_str(), robot), 0);
            for (const WeaponRecord& w : robotRecord.weapons) {
                // A shot runs the gun's frames once round, back to its rest frame.
                EXPECT_EQ(Frames(w.textureFile), w.frameCount) << w.textureFile;
                EXPECT_TRUE(GfxReadModel(w.shotModelFile)) << w.shotModelFile;
            }
            // The robot: part i is the child tagged i + 2.
            GfxModel robotModel = GfxReadModel(robotRecord.modelFile);
            ASSERT_TRUE(robotModel) << robotRecord.modelFile;
            // Parts start at tag 2, so with three parts the tags 2, 3 and 4 must all be found.
            for (int part = 0; part < robotRecord.partCount; ++part)
                EXPECT_TRUE(GfxFindChildModel(robotModel, part + 2)) << part;
            // The first weapon's shot shows a texture that steps with the gun.
            GfxModel shot = GfxReadModel(robotRecord.weapons[0].shotModelFile);
            ASSERT_TRUE(shot);
            // The polygon callback captures nothing, so the first texture it meets is kept in a
            // static. The static is cleared before each robot's shot is walked so that the last
            // robot's texture does not carry over.
            static GfxTexture first;
            first = GfxTexture{};
            GfxForEachPolygon(shot, [](GfxPolygon p) {
                if (!first) first = GfxGetMaterialTexture(GfxGetPolygonMaterial(p));
                return p;
            });
            ASSERT_TRUE(first);
            EXPECT_EQ(GfxGetTextureFrameCount(first), robotRecord.weapons[0].frameCount);
        }
    }
    // These textures and models are named in the test itself rather than in the stage tables.
    EXPECT_GE(Frames("whitch1"), 13);
    EXPECT_GE(Frames("whitch2"), 10);
    for (const char* fixed : {"gun.rwx", "p2d.rwx", "watern.rwx", "arrow.rwx"})
        EXPECT_TRUE(GfxReadModel(fixed)) << fixed;
    // Looked up by name after the fixed models above have been read.
    EXPECT_TRUE(GfxFindTexture("water"));
}

// Every floor of every level: its model must have a child for each room and door tag in the map.
// Its animated textures and the boss's sprites must also hold the frames they use.
TEST_F(QuestArt, FloorModelsCarryTheirMapsTagsAndTextures) {
    for (int level = 0; level < LEVELS; ++level) {
        for (int n = 1; n <= FLOOR_COUNT; ++n) {
            SCOPED_TRACE("level " + std::to_string(level) + " floor " + std::to_string(n));
            // ReadFloor fills floorHeader. Each floor is freed at the end of its pass, before the
            // next floor is read.
            ASSERT_EQ(ReadFloor(StagePath(level).c_str(), static_cast<int16_t>(n)), 0);
            const FloorHeader& f = floorHeader;
            GfxModel model = GfxReadModel(f.floorModelFile);
            ASSERT_TRUE(model) << f.floorModelFile;
            std::set<int> tags;
            for (const RoomRecord& r : f.rooms) {
                EXPECT_TRUE(GfxFindChildModel(model, r.modelTag)) << r.modelTag;
                tags.insert(r.modelTag);
            }
            for (const DoorRecord& d : f.doors) {
                EXPECT_TRUE(GfxFindChildModel(model, d.panelTag)) << d.panelTag;
                EXPECT_TRUE(GfxFindChildModel(model, d.frameTag)) << d.frameTag;
                tags.insert(d.panelTag);
                tags.insert(d.frameTag);
            }
            // Every tag goes into one set, so the size equals roomCount + 2 * doorCount only when
            // no two tags match. For example, 10 rooms and 12 doors need 34 distinct tags.
            EXPECT_EQ(tags.size(), static_cast<size_t>(f.roomCount + 2 * f.doorCount)) << "tags are distinct";
            // Tag 5678 is the boss's, so no room or door may use it.
            EXPECT_FALSE(tags.count(5678)) << "the boss's tag";
            // The texture animations are textures of the floor model, with frames to run.
            for (const TextureAnimRecord& a : f.textureAnims) {
                GfxTexture t = GfxFindTexture(a.textureName);
                EXPECT_TRUE(t) << a.textureName << " is not used by the floor model";
                if (t) {
                    EXPECT_GE(GfxGetTextureFrameCount(t), 2);
                }
            }
            // The boss's sprite holds every frame its ranges name (a type-2 boss swaps its
            // attack range to 4..7 and 8..11), and its flash the frames it plays.
            const BossRecord& b = f.boss;
            // Frames are counted from 0, so the sprite needs more frames than the highest index
            // used. A type-2 boss starts at 11, which needs at least 12 frames even when its
            // ranges stop lower.
            int last = b.bossType == 2 ? 11 : 0;
            for (const BossFrameRange& r : b.frameRanges) {
                EXPECT_LE(r.first, r.last);
                last = std::max<int>(last, r.last);
            }
            EXPECT_GT(Frames(b.spriteTextureFile), last);
            // The flash must have more frames than flashFrames, and a type-2 boss's flash must
            // also have more than 4.
            EXPECT_GT(Frames(b.flashTextureFile), std::max<int>(b.flashFrames, b.bossType == 2 ? 4 : 0));
            EXPECT_GE(b.deathsNeeded, 1);
            FreeFloor();
        }
    }
}

// What a floor offers from its start cell: rooms reached through doors, card doors opened by
// the cards found on the way (one each), the elevator door by a key found or the boss's prize.
struct Reach {
    // Indexed by room number and set to true once the room can be reached.
    std::vector<bool> rooms;
    std::set<int> doors;  // doors passed
};

// Grows the reached rooms until a whole pass opens no new door. Cards and the key are recounted
// from scratch each pass, but cardsUsed carries over, so each card opens one card door only. For
// example, with 2 cards found and 1 card door already passed, one more card door may open.
Reach Explore(const FloorHeader& f) {
    Reach reach{std::vector<bool>(static_cast<size_t>(f.roomCount), false), {}};
    reach.rooms[f.currentRoom] = true;
    int cardsUsed = 0;
    for (bool grew = true; grew;) {
        grew = false;
        int cards = 0;
        // Reaching the boss's room counts as having the key, as does reaching any room that holds
        // a code-10 pick-up.
        bool key = reach.rooms[f.boss.room];
        for (int i = 0; i < f.pickupCount; ++i) {
            const auto* p =
                static_cast<const PickupRecord*>(GetPointerAt(&f.pickups, static_cast<int16_t>(i)));
            // Pick-ups in rooms not yet reached do not count.
            if (!reach.rooms[p->room]) continue;
            cards += p->code == 9;
            key = key || p->code == 10;
        }
        for (int r = 0; r < f.roomCount; ++r) {
            if (!reach.rooms[r]) continue;
            for (int i = 0; i < f.rooms[r].doorCount; ++i) {
                const int d = f.rooms[r].doors[i];
                if (reach.doors.count(d)) continue;
                const bool card = std::count(std::begin(f.cardDoors), std::end(f.cardDoors), d) > 0;
                // A card door stays shut while every card found has already been spent.
                if (card && cards <= cardsUsed) continue;
                if (d == f.elevatorDoor && !key) continue;
                cardsUsed += card;
                reach.doors.insert(d);
                const DoorRecord& door = f.doors[d];
                // Both sides of a door are marked, so a door opens from either room.
                reach.rooms[door.roomA] = reach.rooms[door.roomB] = true;
                grew = true;
            }
        }
    }
    return reach;
}

// The sounds and songs that the stage data names: each ghost kind's attack sound and each
// floor's music.
TEST(StageDesign, NamedSoundsAndSongsAreThere) {
    // Each ghost kind's attack sound must open as a wave file. OpenWaveFile returns 0 on success,
    // and each file is closed again.
    const std::filesystem::path sounds = std::filesystem::path(testing_support::TestDataDir()) / "SOUNDS";
    for (int level = 0; level < LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(ReadGlobalTables(StagePath(level).c_str()), 0);
        for (const GhostKind& k : globalTables.ghostKinds) {
            WaveReader r;
            EXPECT_EQ(OpenWaveFile((sounds / k.soundFile).c_str(), &r), 0) << k.soundFile;
            CloseWaveFile(&r);
        }
        for (int n = 1; n <= FLOOR_COUNT; ++n) {
            ASSERT_EQ(ReadFloor(StagePath(level).c_str(), static_cast<int16_t>(n)), 0);
            // Music is only checked to exist as a regular file; it is not parsed.
            EXPECT_TRUE(std::filesystem::is_regular_file(sounds / floorHeader.musicFile))
                << floorHeader.musicFile;
            FreeFloor();
        }
    }
}

// Totals over all floors of one level, used to compare each level with the one before it.
struct LevelFigures {
    int enemies = 0, batteries = 0, bossHitPoints = 0, rooms = 0, roomCells = 0;
};

// Checks each level's floors against the reach from their start cell, then compares the levels'
// totals in order.
TEST(StageDesign, EveryLevelHoldsWhatPlayNeedsOnTheWay) {
    LevelFigures figures[LEVELS];
    for (int level = 0; level < LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // These sets gather values over every floor of one level and start empty again for the
        // next level.
        std::set<int> codes, weaponsReached, triggers, flameKinds, animKinds, stingerKinds, ghostKinds,
            bossTypes;
        // Indexed by floor number 1 to FLOOR_COUNT; slot 0 is never set.
        int rooms[FLOOR_COUNT + 1] = {};
        for (int n = 1; n <= FLOOR_COUNT; ++n) {
            SCOPED_TRACE("floor " + std::to_string(n));
            ASSERT_EQ(ReadFloor(StagePath(level).c_str(), static_cast<int16_t>(n)), 0);
            const FloorHeader& f = floorHeader;
            rooms[n] = f.roomCount;
            const Reach reach = Explore(f);
            std::set<int> codesReached;
            for (int i = 0; i < f.pickupCount; ++i) {
                const auto* p =
                    static_cast<const PickupRecord*>(GetPointerAt(&f.pickups, static_cast<int16_t>(i)));
                // Codes 21 to 71 are all stored as 21, so any one of them is enough for 21 to
                // count as present.
                codes.insert(p->code >= 21 && p->code <= 71 ? 21 : p->code);
                if (reach.rooms[p->room]) codesReached.insert(p->code);
                // Only weapon codes 12 to 15 lying in reached rooms count toward the four weapons.
                if (p->code >= 12 && p->code <= 15 && reach.rooms[p->room]) weaponsReached.insert(p->code);
                figures[level].batteries += p->code == 20;
            }
            bool nextFloorReached = false;
            // The map is stored row by row, so cell (x, z) is at z * width + x. A trigger of 255
            // means the cell has none.
            for (int z = 0; z < f.height; ++z) {
                for (int x = 0; x < f.width; ++x) {
                    const MapCell& c = f.map[static_cast<size_t>(z) * f.width + x];
                    if (c.trigger == 255) continue;
                    triggers.insert(c.trigger);
                    // An occupancy below roomCount is a room number; anything else gives -1 and
                    // can never count as reached.
                    const int room = c.occupancy < f.roomCount ? c.occupancy : -1;
                    nextFloorReached = nextFloorReached ||
                                       (c.trigger == TRIGGER_NEXT_FLOOR && room >= 0 && reach.rooms[room]);
                    // Rising water and a falling ceiling kill unless their item lies on the floor.
                    if (c.trigger == TRIGGER_WATER) {
                        EXPECT_TRUE(codesReached.count(0)) << "air for the water";
                    }
                    if (c.trigger == TRIGGER_CEILING) {
                        EXPECT_TRUE(codesReached.count(1)) << "space for the ceiling";
                    }
                }
            }
            figures[level].rooms += f.roomCount;
            for (const MapCell& c : f.map)
                figures[level].roomCells += c.occupancy < f.roomCount;
            if (n < FLOOR_COUNT) {
                EXPECT_TRUE(nextFloorReached) << "the way to the next floor";
            } else {
                // The last floor needs at least 97 doors, because door 96 is the final door. That
                // door's cell must hold 224, and it must not need a card or the key, so reaching
                // either of its rooms is enough.
                ASSERT_GE(f.doorCount, 97);
                const DoorRecord& last = f.doors[96];
                EXPECT_EQ(f.map[static_cast<size_t>(last.cellZ) * f.width + last.cellX].occupancy, 224);
                EXPECT_TRUE(reach.rooms[last.roomA] || reach.rooms[last.roomB]) << "the final door";
                EXPECT_EQ(std::count(std::begin(f.cardDoors), std::end(f.cardDoors), 96), 0);
                EXPECT_NE(f.elevatorDoor, 96);
            }
            // The boss and the stingers hold their cells: none starts in the robot's room or stands in
            // front of a door.
            const auto besideDoor = [](const FloorHeader& f, int x, int z) {
                for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const uint8_t o = f.map[static_cast<size_t>(z + dz) * f.width + (x + dx)].occupancy;
                    if (o >= DOOR_CELL_BASE && o != CELL_WALL) return true;
                }
                return false;
            };
            // The boss must not start in the start room, and neither may any stinger.
            EXPECT_NE(f.boss.room, f.currentRoom);
            EXPECT_FALSE(besideDoor(f, f.boss.cellX, f.boss.cellZ)) << "the boss";
            for (int i = 0; i < f.stingerCount; ++i) {
                const auto* st =
                    static_cast<const StingerRecord*>(GetPointerAt(&f.stingers, static_cast<int16_t>(i)));
                EXPECT_NE(st->room, f.currentRoom);
                EXPECT_FALSE(besideDoor(f, st->cellX, st->cellZ)) << "stinger " << i;
            }
            for (const FlameRecord& fl : f.flames)
                flameKinds.insert(fl.kind);
            for (const TextureAnimRecord& a : f.textureAnims)
                animKinds.insert(a.kind);
            for (const GhostRecord& g : f.ghosts)
                ghostKinds.insert(g.kind);
            for (int i = 0; i < f.stingerCount; ++i)
                stingerKinds.insert(
                    static_cast<const StingerRecord*>(GetPointerAt(&f.stingers, static_cast<int16_t>(i)))
                        ->kind);
            bossTypes.insert(f.boss.bossType);
            // Enemies are stingers plus ghosts; the boss is counted only through its hit points.
            figures[level].enemies += f.stingerCount + f.ghostCount;
            figures[level].bossHitPoints += f.boss.hitPoints;
            FreeFloor();
        }
        // Every pick-up but the elevator key, which each boss leaves when it goes down for good.
        for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 74})
            EXPECT_TRUE(codes.count(code)) << "pick-up " << code;
        EXPECT_FALSE(codes.count(ELEVATOR_KEY_CODE)) << "a second elevator key would open the next lift";
        // Four distinct codes from 12 to 15 means each weapon was reached on some floor of the
        // level.
        EXPECT_EQ(weaponsReached.size(), 4u) << "every weapon lies on the way";
        EXPECT_EQ(triggers,
                  (std::set<int>{TRIGGER_WATER, TRIGGER_DARKNESS, TRIGGER_CEILING, TRIGGER_NEXT_FLOOR}));
        EXPECT_EQ(flameKinds.size(), 2u);
        EXPECT_EQ(animKinds, (std::set<int>{1, 2}));
        EXPECT_GE(stingerKinds.size(), 3u);
        EXPECT_EQ(ghostKinds.size(), 5u);
        EXPECT_EQ(bossTypes.size(), 5u);
        // For example, if floor 1 has 4 rooms, floor 5 needs at least 13; it always needs at least
        // 12.
        EXPECT_LT(rooms[1] * 3, rooms[5]) << "floor 5 is a maze, floor 1 a few rooms";
        EXPECT_GE(rooms[5], 12);
    }
    // Each level must have more enemies, fewer batteries and more boss hit points than the one
    // before it.
    for (int level = 1; level < LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GT(figures[level].enemies, figures[level - 1].enemies);
        EXPECT_LT(figures[level].batteries, figures[level - 1].batteries);
        EXPECT_GT(figures[level].bossHitPoints, figures[level - 1].bossHitPoints);
        // Tighter maps: smaller rooms.
        EXPECT_LT(figures[level].roomCells * 100 / figures[level].rooms,
                  figures[level - 1].roomCells * 100 / figures[level - 1].rooms);
    }
}

// A sprite of a texture at a place, scaled in height, as the floor build places its sprites.
GfxModel PlaceSprite(GfxScene scene, GfxTexture t, const GfxVector& at, GfxFixed height) {
    // The height scale is applied first and the move after it (GFX_AFTER), so the sprite is
    // stretched about its origin and then placed at `at`.
    GfxModel sprite = GfxCreateSpriteModel(t);
    GfxMatrix m = GfxCreateMatrix();
    GfxScaleMatrix(m, GFX_ONE, height, GFX_ONE, GFX_REPLACE);
    GfxTranslateMatrix(m, at.x, at.y, at.z, GFX_AFTER);
    GfxTransformModel(sprite, m, GFX_REPLACE);
    GfxDestroyMatrix(m);
    GfxAddModelToScene(scene, sprite);
    return sprite;
}

// Builds each floor the way the quest does, renders it from the start cell, from across the boss
// room and from above, and checks for coverage, darkness and a centred map.
TEST_F(QuestArt, EveryFloorShowsFromItsStart) {
    for (int level = 0; level < LEVELS; ++level) {
        ASSERT_EQ(ReadGlobalTables(StagePath(level).c_str()), 0);
        ASSERT_EQ(ReadRobotRecord(StagePath(level).c_str(), 0), 0);
        for (int n = 1; n <= FLOOR_COUNT; ++n) {
            SCOPED_TRACE("level " + std::to_string(level) + " floor " + std::to_string(n));
            ASSERT_EQ(ReadFloor(StagePath(level).c_str(), static_cast<int16_t>(n)), 0);
            const FloorHeader& f = floorHeader;
            // Made fresh for each floor, because the library is closed and reopened at the end of
            // every floor.
            MakeView(0x8000);
            GfxModel model = GfxReadModel(f.floorModelFile);
            ASSERT_TRUE(model);
            // SetModelHighlight must return 0 for the floor model.
            ASSERT_EQ(SetModelHighlight(model, 0), 0);  // the floor's look in the quest
            GfxAddModelToScene(scene_, model);
            // What the floor build adds: the boss, ghosts, flames, pick-ups and stingers.
            PlaceSprite(scene_, Masked(f.boss.spriteTextureFile), f.boss.position, GFX_ONE * 18 / 10);
            for (const GhostRecord& g : f.ghosts)
                PlaceSprite(scene_, Masked(globalTables.ghostKinds[g.kind].textureFile), g.position, GFX_ONE);
            for (const FlameRecord& fl : f.flames)
                PlaceSprite(scene_, Masked(globalTables.flameKinds[0].textureFile), fl.position,
                            GFX_ONE * 9 / 10);
            for (int i = 0; i < f.pickupCount; ++i) {
                const auto* p =
                    static_cast<const PickupRecord*>(GetPointerAt(&f.pickups, static_cast<int16_t>(i)));
                // Codes 21 to 71 are skipped, so no sprite is placed for them.
                if (p->code >= 21 && p->code <= 71) continue;  // a copy of a robot part
                // The centre of the pick-up's cell, with map rows running toward negative Z. For
                // example, cell (3,4) gives (3.5, 0.5, -4.5) in GFX_ONE units.
                const GfxVector at{p->cellX * GFX_ONE + GFX_ONE / 2, GFX_ONE / 2,
                                   -(p->cellZ * GFX_ONE + GFX_ONE / 2)};
                PlaceSprite(scene_, Masked(globalTables.pickupTextures[p->code].textureFile), at,
                            GFX_ONE * 9 / 10);
            }
            for (int i = 0; i < f.stingerCount; ++i) {
                const auto* st =
                    static_cast<const StingerRecord*>(GetPointerAt(&f.stingers, static_cast<int16_t>(i)));
                GfxModel m = GfxReadModel(globalTables.stingerKinds[st->kind].modelFile);
                ASSERT_TRUE(m);
                GfxMatrix place = GfxCreateMatrix();
                GfxTranslateMatrix(place, st->position.x, st->position.y, st->position.z, GFX_REPLACE);
                GfxTransformModel(m, place, GFX_REPLACE);
                GfxAddModelToScene(scene_, m);
            }
            // The eye is at the centre of the start cell, one unit up, and looks along the robot's
            // lookAt, kept level by a y of 0.
            const GfxVector eye{f.startCellX * GFX_ONE + GFX_ONE / 2, GFX_ONE,
                                -(f.startCellZ * GFX_ONE + GFX_ONE / 2)};
            GfxSetCameraPosition(camera_, &eye);
            GfxSetCameraLookAt(camera_, robotRecord.lookAt.x, 0, robotRecord.lookAt.z);
            // The gun holder where the quest holds it: 0.99 ahead of the eye and 0.25 below it.
            GfxModel gun = GfxReadModel("gun.rwx");
            ASSERT_TRUE(gun);
            // The callback captures nothing, so the material goes into a static. Each polygon
            // overwrites it, and the last polygon's material is the one that gets textured.
            static GfxMaterial holder;
            GfxForEachPolygon(gun, [](GfxPolygon p) {
                holder = GfxGetPolygonMaterial(p);
                return p;
            });
            // Floor n holds gun (n - 1) % WEAPON_COUNT, so the floors cycle through the guns.
            GfxSetMaterialTexture(holder, Masked("gun" + std::to_string((n - 1) % WEAPON_COUNT)));
            GfxMatrix place = GfxCreateMatrix();
            GfxTranslateMatrix(place, eye.x + robotRecord.lookAt.x * 99 / 100, eye.y - GFX_ONE / 4,
                               eye.z + robotRecord.lookAt.z * 99 / 100, GFX_REPLACE);
            GfxTransformModel(gun, place, GFX_REPLACE);
            GfxDestroyMatrix(place);
            GfxAddModelToScene(scene_, gun);
            // Walls, floor and ceiling all round: no background shows.
            const std::string name = "level" + std::to_string(level) + "_floor" + std::to_string(n);
            // More than 99% of pixels must show something other than the background.
            EXPECT_GT(Render(name), 0.99);
            // In the darkness hazard every light is out: the rooms go dark, and the lit view is
            // bright enough to tell from it.
            const double lit = MeanBrightness();
            EXPECT_GT(lit, 30);
            // Every scene light is set to brightness 0 for the dark render, then back to GFX_ONE
            // so the renders after it are lit again.
            GfxForEachSceneLightWithFixed(scene_, GfxSetLightBrightness, 0);
            Render(name + "_dark");
            EXPECT_LT(MeanBrightness(), lit * 0.5);
            GfxForEachSceneLightWithFixed(scene_, GfxSetLightBrightness, GFX_ONE);
            // The boss from the far side of its room.
            int far = -1, farX = 0, farZ = 0;
            for (int z = 0; z < f.height; ++z) {
                for (int x = 0; x < f.width; ++x) {
                    if (f.map[static_cast<size_t>(z) * f.width + x].occupancy != f.boss.room) continue;
                    const int d =
                        (x - f.boss.cellX) * (x - f.boss.cellX) + (z - f.boss.cellZ) * (z - f.boss.cellZ);
                    if (d > far) far = d, farX = x, farZ = z;
                }
            }
            // far stays -1 if the boss's room has no cell on the map, and is 0 if the boss's own
            // cell is the only one. In both cases no view is rendered.
            if (far > 0) {
                const GfxVector from{farX * GFX_ONE + GFX_ONE / 2, GFX_ONE, -(farZ * GFX_ONE + GFX_ONE / 2)};
                GfxSetCameraPosition(camera_, &from);
                // Looks along the level vector from the camera to the boss.
                GfxSetCameraLookAt(camera_, f.boss.position.x - from.x, 0, f.boss.position.z - from.z);
                EXPECT_GT(Render(name + "_boss"), 0.99);
            }
            // Seen straight down from high above column 40, row 40 (the middle of the 80 x 80
            // floor), the drawn map lies in the middle.
            GfxSetCameraLookAt(camera_, -GFX_ONE, 0, 0);
            GfxTiltCamera(camera_, 90 * GFX_ONE);
            GfxSetCameraPosition(camera_, 40 * GFX_ONE, 65 * GFX_ONE, -40 * GFX_ONE);
            EXPECT_GT(Render(name + "_map"), 0.002);
            const GfxImage& map = *GfxGetCameraImage(camera_);
            // The box of all pixels that differ from pixel (0,0), which is taken as the background
            // of the map view.
            int32_t left = map.width, right = 0, top = map.height, bottom = 0;
            for (int32_t y = 0; y < map.height; ++y) {
                for (int32_t x = 0; x < map.width; ++x) {
                    if (GfxGetPixel(map, x, y) == GfxGetPixel(map, 0, 0)) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            // The box's centre must lie within a twentieth of each side of the image centre: 16
            // pixels across and 10 down at 320 by 200.
            EXPECT_NEAR((left + right) / 2, map.width / 2, map.width / 20);
            EXPECT_NEAR((top + bottom) / 2, map.height / 2, map.height / 20);
            // Ends the floor by closing the library, freeing the floor and calling SetUp to reopen
            // the library with the same search path. Everything built for this floor is dropped
            // before the next one.
            GfxCloseLibrary();
            FreeFloor();
            SetUp();
        }
    }
}

// The sprites in rows before the camera: each must show.
TEST_F(QuestArt, SpritesShowTheirPictures) {
    // Uses level 0's tables, robot 0's weapons and every floor's boss sprites.
    ASSERT_EQ(ReadGlobalTables(StagePath(0).c_str()), 0);
    ASSERT_EQ(ReadRobotRecord(StagePath(0).c_str(), 0), 0);
    std::vector<std::string> names;
    for (const GhostKind& k : globalTables.ghostKinds)
        names.push_back(k.textureFile);
    names.push_back(globalTables.flameKinds[0].textureFile);
    for (int code = 0; code < PICKUP_CODE_COUNT; ++code)
        if (globalTables.pickupTextures[code].textureFile[0])
            names.push_back(globalTables.pickupTextures[code].textureFile);
    for (const WeaponRecord& w : robotRecord.weapons)
        names.push_back(w.textureFile);
    for (int n = 1; n <= FLOOR_COUNT; ++n) {
        ASSERT_EQ(ReadFloor(StagePath(0).c_str(), static_cast<int16_t>(n)), 0);
        names.push_back(floorHeader.boss.spriteTextureFile);
        names.push_back(floorHeader.boss.flashTextureFile);
        FreeFloor();
    }
    names.push_back("whitch1");
    names.push_back("whitch2");
    MakeView(0x8000);
    // Sprite i goes in column i % 8 and row i / 8, at x = (2 * column - 7) * 0.55 and y = (2 -
    // row) * 1.1, six units ahead. For example, i = 9 sits at (-2.75, 1.1).
    constexpr int COLUMNS = 8;
    for (size_t i = 0; i < names.size(); ++i) {
        GfxTexture t = Masked(names[i]);
        ASSERT_TRUE(t) << names[i];
        GfxModel sprite = GfxCreateSpriteModel(t);
        GfxMatrix m = GfxCreateMatrix();
        const auto column = static_cast<GfxFixed>(i % COLUMNS), row = static_cast<GfxFixed>(i / COLUMNS);
        GfxTranslateMatrix(m, (column * 2 - COLUMNS + 1) * GFX_ONE * 55 / 100, (2 - row) * GFX_ONE * 11 / 10,
                           -6 * GFX_ONE, GFX_REPLACE);
        GfxTransformModel(sprite, m, GFX_REPLACE);
        GfxAddModelToScene(scene_, sprite);
    }
    GfxSetCameraPosition(camera_, 0, 0, 0);
    GfxSetCameraLookAt(camera_, 0, 0, -GFX_ONE);
    // More than 10% of the frame must show sprite pixels.
    EXPECT_GT(Render("sprites"), 0.1);
}

// The stinger kinds from the side, a little from above: each shows its own colour and build.
TEST_F(QuestArt, StingerKindsShow) {
    ASSERT_EQ(ReadGlobalTables(StagePath(0).c_str()), 0);
    MakeView(0x8000);
    for (int k = 0; k < STINGER_KIND_COUNT; ++k) {
        GfxModel m = GfxReadModel(globalTables.stingerKinds[k].modelFile);
        ASSERT_TRUE(m);
        GfxMatrix place = GfxCreateMatrix();
        // Each model is turned 30 degrees about the y axis and then moved into a grid five wide.
        // For example, k = 7 is in column 2 and row 1, at x = 0 and y = 0.
        GfxRotateMatrix(place, 0, GFX_ONE, 0, 30 * GFX_ONE, GFX_REPLACE);
        GfxTranslateMatrix(place, (k % 5 - 2) * GFX_ONE * 8 / 10, (1 - k / 5) * GFX_ONE * 6 / 10,
                           -2 * GFX_ONE, GFX_AFTER);
        GfxTransformModel(m, place, GFX_REPLACE);
        GfxDestroyMatrix(place);
        GfxAddModelToScene(scene_, m);
    }
    // The camera is half a unit up and tilted slightly down toward the grid two units ahead.
    GfxSetCameraPosition(camera_, 0, GFX_ONE / 2, 0);
    GfxSetCameraLookAt(camera_, 0, -GFX_ONE / 6, -GFX_ONE);
    EXPECT_GT(Render("stingers"), 0.05);
}

// An open door: its panel raised 1.8 disappears into the wall above the doorway, and the room
// behind shows through.
TEST_F(QuestArt, OpenDoorShowsTheRoomBehind) {
    // Uses door 0 of level 0, floor 1.
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    const FloorHeader& f = floorHeader;
    const DoorRecord& door = f.doors[0];
    MakeView(0x8000);
    GfxModel model = GfxReadModel(f.floorModelFile);
    ASSERT_TRUE(model);
    GfxAddModelToScene(scene_, model);
    // Stand in the cell before the door on roomA's side and look through it.
    const bool alongX =
        f.map[static_cast<size_t>(door.cellZ) * f.width + door.cellX - 1].occupancy == door.roomA;
    const bool alongZ = !alongX;
    int x = door.cellX, z = door.cellZ;
    if (alongX) x -= 1;
    if (alongZ)
        z = f.map[static_cast<size_t>(door.cellZ - 1) * f.width + door.cellX].occupancy == door.roomA ? z - 1
                                                                                                      : z + 1;
    const GfxVector eye{x * GFX_ONE + GFX_ONE / 2, GFX_ONE, -(z * GFX_ONE + GFX_ONE / 2)};
    GfxSetCameraPosition(camera_, &eye);
    // The direction from the eye's cell to the door's cell, with z negated as for every map
    // position.
    GfxSetCameraLookAt(camera_, (door.cellX - x) * GFX_ONE, 0, -(door.cellZ - z) * GFX_ONE);
    EXPECT_GT(Render("door_closed"), 0.99);
    const double closed = MeanBrightness();
    GfxModel panel = GfxFindChildModel(model, door.panelTag);
    ASSERT_TRUE(panel);
    GfxMatrix up = GfxCreateMatrix();
    // Applied after the panel's own transform (GFX_AFTER), so the panel rises from wherever it
    // already stands.
    GfxTranslateMatrix(up, 0, 10 * 11796, 0, GFX_REPLACE);
    GfxTransformModel(panel, up, GFX_AFTER);
    GfxDestroyMatrix(up);
    EXPECT_GT(Render("door_open"), 0.99);
    // With the panel out of the doorway, the mean brightness must differ from the closed view.
    EXPECT_NE(MeanBrightness(), closed);
}

}  // namespace
