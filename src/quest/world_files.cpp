#include "quest/world_files.h"

#include <cstring>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "quest/floor_scene.h"
#include "quest/quest_scene.h"
#include "shell/install_settings.h"

namespace {

// The folders the graphics library searches, in its order.
struct DataFolders {
    std::string textures;
    std::string floors;
};

// A name as a record holds it: printable, with no folder or drive in it, so that it can only
// name a file of the data folders. (The graphics library would take a path as it is.)
bool IsBareName(const char* name, size_t size) {
    const size_t length = strnlen(name, size);
    if (length == 0 || length == size) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c <= ' ' || c >= 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

// The file's path in the first folder that holds it readable, as the library searches; empty
// when none does.
std::string FindDataFile(const DataFolders& folders, const std::string& file) {
    for (const std::string* folder : {&folders.textures, &folders.floors}) {
        const std::string path = plat::ResolvePath(*folder + "\\" + file);
        if (plat::IsReadableFile(path.c_str())) return path;
    }
    return {};
}

bool IsDataFile(const DataFolders& folders, const std::string& file) {
    return !FindDataFile(folders, file).empty();
}

// The model that the name gives, read as the world's load reads it; null when the name is not
// that of a file of the data, or the file is no model.
template <size_t N>
GfxModel ReadModel(const DataFolders& folders, const char (&name)[N]) {
    if (!IsBareName(name, N) || !IsDataFile(folders, name)) return {};
    return GfxReadModel(name);
}

// A picture read with its mask: "<name>.bmp" and "<name>m.bmp", the name short enough for both,
// each an image of the same size.
template <size_t N>
bool ReadsAsMaskedPicture(const DataFolders& folders, const char (&name)[N]) {
    if (!IsBareName(name, N) || std::strlen(name) > MASKED_NAME_MAX) return false;
    if (!IsDataFile(folders, std::string(name) + ".bmp") || !IsDataFile(folders, std::string(name) + "m.bmp"))
        return false;
    std::string failedFile;
    return static_cast<bool>(ReadMaskedTexture(name, &failedFile));
}

// An animated texture is found by its name without ".bmp", among the textures already read or
// else as "<name>.bmp".
template <size_t N>
bool ReadsAsNamedTexture(const DataFolders& folders, const char (&name)[N]) {
    if (!IsBareName(name, N)) return false;
    std::string base = name;
    if (base.size() > 4 && plat::EqualsCaseBlind(base.substr(base.size() - 4), ".bmp"))
        base.resize(base.size() - 4);
    return IsDataFile(folders, base + ".bmp") && static_cast<bool>(GfxLoadNamedTexture(name));
}

bool IsPickupShown(int16_t code) {
    if (code >= FIRST_PART_PICKUP_CODE && code <= LAST_PART_PICKUP_CODE) return true;
    for (int16_t loaded : LOADED_PICKUP_CODES) {
        if (loaded == code) return true;
    }
    return false;
}

const char* CheckTables(const DataFolders& f, const GlobalTables& tables) {
    for (const GhostKind& k : tables.ghostKinds) {
        if (!ReadsAsMaskedPicture(f, k.textureFile))
            return "a ghost kind's picture is not a picture of the game's data";
    }
    for (const StingerKind& k : tables.stingerKinds) {
        if (!ReadModel(f, k.modelFile)) return "a stinger kind's model is not a model of the game's data";
    }
    if (!ReadsAsMaskedPicture(f, tables.flameKinds[0].textureFile))
        return "the flames' picture is not a picture of the game's data";
    for (int16_t code : LOADED_PICKUP_CODES) {
        if (!ReadsAsMaskedPicture(f, tables.pickupTextures[code].textureFile))
            return "a pick-up's picture is not a picture of the game's data";
    }
    return nullptr;
}

const char* CheckRobot(const DataFolders& f, const RobotRecord& robot, GfxModel& model) {
    model = ReadModel(f, robot.modelFile);
    if (!model) return "the robot's model is not a model of the game's data";
    for (const WeaponRecord& w : robot.weapons) {
        if (!ReadsAsMaskedPicture(f, w.textureFile))
            return "a gun's picture is not a picture of the game's data";
    }
    return nullptr;
}

// The floor's rooms and doors are parts of its model, each taken out of it by its tag, so that
// no two may share one; a part lying on the floor is a copy of the robot model's part of its tag.
const char* CheckFloorParts(GfxModel floorModel, GfxModel robotModel, const FloorHeader& floor) {
    for (const RoomRecord& room : floor.rooms) {
        if (!DetachFloorChild(floorModel, room.modelTag)) return "a room is not in the floor's model";
    }
    for (const DoorRecord& door : floor.doors) {
        if (!DetachFloorChild(floorModel, door.panelTag) || !DetachFloorChild(floorModel, door.frameTag))
            return "a door is not in the floor's model";
    }
    for (int16_t i = 0; i < floor.pickups.count; ++i) {
        const auto* pickup = static_cast<const PickupRecord*>(GetPointerAt(&floor.pickups, i));
        if (!pickup || !IsPickupShown(pickup->code)) return "a pick-up on the floor has no picture";
        const bool part = pickup->code >= FIRST_PART_PICKUP_CODE && pickup->code <= LAST_PART_PICKUP_CODE;
        if (part && !GfxFindChildModel(robotModel, pickup->code - FIRST_PART_PICKUP_CODE + PART_TAG_OFFSET))
            return "a part on the floor is not in the robot's model";
    }
    return nullptr;
}

const char* CheckFloorFiles(const DataFolders& f, const FloorHeader& floor, GfxModel robotModel) {
    const GfxModel model = ReadModel(f, floor.floorModelFile);
    if (!model) return "the floor's model is not a model of the game's data";
    if (const char* why = CheckFloorParts(model, robotModel, floor)) return why;
    if (!ReadsAsMaskedPicture(f, floor.boss.spriteTextureFile) ||
        !ReadsAsMaskedPicture(f, floor.boss.flashTextureFile))
        return "the boss's picture is not a picture of the game's data";
    for (const TextureAnimRecord& anim : floor.textureAnims) {
        if (!ReadsAsNamedTexture(f, anim.textureName))
            return "an animated texture is not a picture of the game's data";
    }
    return nullptr;
}

}  // namespace

const char* CheckQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                 const FloorHeader& floor) {
    DataFolders folders;
    if (GetTexturesPath(folders.textures) != 0 || GetFloorsPath(folders.floors) != 0)
        return "the game's data folders cannot be found";
    // Each file is read as the world's load reads it, in its order, in a library of the check's
    // own: the program's library (the running quest's or the workshop's) is left as it is.
    GfxScratchLibrary scratch;
    SetModelSearchPaths();
    if (const char* why = CheckTables(folders, tables)) return why;
    GfxModel robotModel;
    if (const char* why = CheckRobot(folders, robot, robotModel)) return why;
    return CheckFloorFiles(folders, floor, robotModel);
}
