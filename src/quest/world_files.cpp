#include "quest/world_files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx3d/gfx_model.h"
#include "platform/system/files.h"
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

// The model file's path, or empty when the name is not that of a model of the data.
template <size_t N>
std::string FindModel(const DataFolders& folders, const char (&name)[N]) {
    return IsBareName(name, N) ? FindDataFile(folders, name) : std::string();
}

bool HasTag(const std::vector<int32_t>& tags, int32_t tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A picture read with its mask: "<name>.bmp" and "<name>m.bmp", the name short enough for both.
template <size_t N>
bool IsMaskedPicture(const DataFolders& folders, const char (&name)[N]) {
    if (!IsBareName(name, N) || std::strlen(name) > MASKED_NAME_MAX) return false;
    return IsDataFile(folders, std::string(name) + ".bmp") &&
           IsDataFile(folders, std::string(name) + "m.bmp");
}

// An animated texture is found by its name without ".bmp", among the textures already read or
// else as "<name>.bmp".
template <size_t N>
bool IsNamedTexture(const DataFolders& folders, const char (&name)[N]) {
    if (!IsBareName(name, N)) return false;
    std::string base = name;
    if (base.size() > 4 && plat::EqualsCaseBlind(base.substr(base.size() - 4), ".bmp"))
        base.resize(base.size() - 4);
    return IsDataFile(folders, base + ".bmp");
}

bool IsPickupShown(int16_t code) {
    if (code >= FIRST_PART_PICKUP_CODE && code <= LAST_PART_PICKUP_CODE) return true;
    for (int16_t loaded : LOADED_PICKUP_CODES) {
        if (loaded == code) return true;
    }
    return false;
}

const char* CheckTables(const DataFolders& f, const GlobalTables& tables) {
    for (const StingerKind& k : tables.stingerKinds) {
        if (FindModel(f, k.modelFile).empty()) return "a stinger kind's model is not in the game's data";
    }
    for (const GhostKind& k : tables.ghostKinds) {
        if (!IsMaskedPicture(f, k.textureFile)) return "a ghost kind's picture is not in the game's data";
    }
    if (!IsMaskedPicture(f, tables.flameKinds[0].textureFile))
        return "the flames' picture is not in the game's data";
    for (int16_t code : LOADED_PICKUP_CODES) {
        if (!IsMaskedPicture(f, tables.pickupTextures[code].textureFile))
            return "a pick-up's picture is not in the game's data";
    }
    return nullptr;
}

const char* CheckRobot(const DataFolders& f, const RobotRecord& robot, std::vector<int32_t>& partTags) {
    const std::string model = FindModel(f, robot.modelFile);
    if (model.empty()) return "the robot's model is not in the game's data";
    partTags = GfxListModelChildTags(model);
    for (const WeaponRecord& w : robot.weapons) {
        if (!IsMaskedPicture(f, w.textureFile)) return "a gun's picture is not in the game's data";
    }
    return nullptr;
}

// The floor's rooms and doors are parts of its model, found by their tags; a part lying on the
// floor is a copy of the robot model's part of its tag.
const char* CheckFloorParts(const std::vector<int32_t>& floorTags, const std::vector<int32_t>& partTags,
                            const FloorHeader& floor) {
    for (const RoomRecord& room : floor.rooms) {
        if (!HasTag(floorTags, room.modelTag)) return "a room is not in the floor's model";
    }
    for (const DoorRecord& door : floor.doors) {
        if (!HasTag(floorTags, door.panelTag) || !HasTag(floorTags, door.frameTag))
            return "a door is not in the floor's model";
    }
    for (int16_t i = 0; i < floor.pickups.count; ++i) {
        const auto* pickup = static_cast<const PickupRecord*>(GetPointerAt(&floor.pickups, i));
        if (!pickup || !IsPickupShown(pickup->code)) return "a pick-up on the floor has no picture";
        const bool part = pickup->code >= FIRST_PART_PICKUP_CODE && pickup->code <= LAST_PART_PICKUP_CODE;
        if (part && !HasTag(partTags, pickup->code - FIRST_PART_PICKUP_CODE + PART_TAG_OFFSET))
            return "a part on the floor is not in the robot's model";
    }
    return nullptr;
}

const char* CheckFloorFiles(const DataFolders& f, const FloorHeader& floor,
                            const std::vector<int32_t>& partTags) {
    const std::string model = FindModel(f, floor.floorModelFile);
    if (model.empty()) return "the floor's model is not in the game's data";
    if (const char* why = CheckFloorParts(GfxListModelChildTags(model), partTags, floor)) return why;
    if (!IsMaskedPicture(f, floor.boss.spriteTextureFile) || !IsMaskedPicture(f, floor.boss.flashTextureFile))
        return "the boss's picture is not in the game's data";
    for (const TextureAnimRecord& anim : floor.textureAnims) {
        if (!IsNamedTexture(f, anim.textureName)) return "an animated texture is not in the game's data";
    }
    return nullptr;
}

}  // namespace

const char* CheckQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                 const FloorHeader& floor) {
    DataFolders folders;
    if (GetTexturesPath(folders.textures) != 0 || GetFloorsPath(folders.floors) != 0)
        return "the game's data folders cannot be found";
    if (const char* why = CheckTables(folders, tables)) return why;
    std::vector<int32_t> partTags;
    if (const char* why = CheckRobot(folders, robot, partTags)) return why;
    return CheckFloorFiles(folders, floor, partTags);
}
