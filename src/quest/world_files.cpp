#include "quest/world_files.h"

#include <cstring>
#include <string>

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

bool IsDataFile(const DataFolders& folders, const std::string& file) {
    for (const std::string* folder : {&folders.textures, &folders.floors}) {
        if (plat::IsReadableFile((*folder + "\\" + file).c_str())) return true;
    }
    return false;
}

template <size_t N>
bool IsModel(const DataFolders& folders, const char (&name)[N]) {
    return IsBareName(name, N) && IsDataFile(folders, name);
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
        if (!IsModel(f, k.modelFile)) return "a stinger kind's model is not in the game's data";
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

const char* CheckRobot(const DataFolders& f, const RobotRecord& robot) {
    if (!IsModel(f, robot.modelFile)) return "the robot's model is not in the game's data";
    for (const WeaponRecord& w : robot.weapons) {
        if (!IsMaskedPicture(f, w.textureFile)) return "a gun's picture is not in the game's data";
    }
    return nullptr;
}

const char* CheckFloorFiles(const DataFolders& f, const FloorHeader& floor) {
    if (!IsModel(f, floor.floorModelFile)) return "the floor's model is not in the game's data";
    if (!IsMaskedPicture(f, floor.boss.spriteTextureFile) || !IsMaskedPicture(f, floor.boss.flashTextureFile))
        return "the boss's picture is not in the game's data";
    for (const TextureAnimRecord& anim : floor.textureAnims) {
        if (!IsNamedTexture(f, anim.textureName)) return "an animated texture is not in the game's data";
    }
    for (int16_t i = 0; i < floor.pickups.count; ++i) {
        const auto* pickup = static_cast<const PickupRecord*>(GetPointerAt(&floor.pickups, i));
        if (!pickup || !IsPickupShown(pickup->code)) return "a pick-up on the floor has no picture";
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
    if (const char* why = CheckRobot(folders, robot)) return why;
    return CheckFloorFiles(folders, floor);
}
