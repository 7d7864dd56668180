#include "quest/world_files.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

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

// The file's path in the first folder that holds it as a regular file, as the library searches
// (the name matched without regard to case where the exact name is missing); empty when neither
// does.
std::string FindDataFile(const DataFolders& folders, const std::string& file) {
    for (const std::string* folder : {&folders.textures, &folders.floors}) {
        const std::string path = plat::ResolvePath(*folder + "\\" + file);
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

// What a file of the list is read from, with how it is read: two names that the search takes to
// the same files give the same key. Empty when the name is no bare name or a file is not there.
std::string FileKey(const DataFolders& folders, const WorldFile& file) {
    if (!IsBareName(file.name, file.size)) return {};
    std::string key(1, static_cast<char>(file.kind));
    auto add = [&](const std::string& name) {
        const std::string path = FindDataFile(folders, name);
        if (path.empty()) return false;
        key += path;
        key += '\0';
        return true;
    };
    switch (file.kind) {
        case WorldFileKind::MODEL:
            return add(file.name) ? key : std::string{};
        case WorldFileKind::MASKED_PICTURE:
            if (std::strlen(file.name) > MASKED_NAME_MAX) return {};
            return add(std::string(file.name) + ".bmp") && add(std::string(file.name) + "m.bmp")
                       ? key
                       : std::string{};
        case WorldFileKind::NAMED_TEXTURE: {
            std::string base = file.name;
            if (base.size() > 4 && plat::EqualsCaseBlind(base.substr(base.size() - 4), ".bmp"))
                base.resize(base.size() - 4);
            return add(base + ".bmp") ? key : std::string{};
        }
    }
    return {};
}

// The models whose parts the floor's records find by their tags: the robot's and the floor's,
// kept from their reading to the end of the check. The floor's rooms and doors are taken out of
// its model, so the floor has a model of its own even when the robot's is the same file.
struct TaggedModels {
    std::string robotKey;
    std::string floorKey;
    GfxModel robot;
    GfxModel floor;
};

// Reads the file as the world's load reads it; true when it reads. What is read goes at once,
// but for the models kept for their parts.
bool ReadsAsTheLoadReadsIt(const WorldFile& file, const std::string& key, TaggedModels& tagged) {
    switch (file.kind) {
        case WorldFileKind::MODEL: {
            const GfxModel model = GfxReadModel(file.name);
            if (!model) return false;
            if (key == tagged.robotKey && !tagged.robot) {
                tagged.robot = model;
            } else if (key == tagged.floorKey && !tagged.floor) {
                tagged.floor = model;
            } else {
                GfxDestroyModel(model);
            }
            return true;
        }
        case WorldFileKind::MASKED_PICTURE: {
            std::string failedFile;
            const GfxTexture texture = ReadMaskedTexture(file.name, &failedFile);
            if (texture) GfxDestroyTexture(texture);
            return static_cast<bool>(texture);
        }
        case WorldFileKind::NAMED_TEXTURE: {
            // One of the name read already (a picture of the floor's model) is the load's too.
            if (GfxFindTexture(file.name)) return true;
            const GfxTexture texture = GfxLoadNamedTexture(file.name);
            if (texture) GfxDestroyTexture(texture);
            return static_cast<bool>(texture);
        }
    }
    return false;
}

bool IsPickupShown(int16_t code) {
    if (code >= FIRST_PART_PICKUP_CODE && code <= LAST_PART_PICKUP_CODE) return true;
    for (int16_t loaded : LOADED_PICKUP_CODES) {
        if (loaded == code) return true;
    }
    return false;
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

template <size_t N>
WorldFile Named(WorldFileKind kind, const char (&field)[N], const char* what) {
    return {kind, field, N, what};
}

WorldFile Fixed(WorldFileKind kind, const char* name, const char* what) {
    return {kind, name, std::strlen(name) + 1, what};
}

}  // namespace

std::vector<WorldFile> ListQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                           const FloorHeader& floor) {
    using enum WorldFileKind;
    std::vector<WorldFile> files;
    for (const GhostKind& k : tables.ghostKinds)
        files.push_back(Named(MASKED_PICTURE, k.textureFile,
                              "a ghost kind's picture is not a picture of the game's data"));
    for (const StingerKind& k : tables.stingerKinds)
        files.push_back(
            Named(MODEL, k.modelFile, "a stinger kind's model is not a model of the game's data"));
    files.push_back(Named(MASKED_PICTURE, tables.flameKinds[0].textureFile,
                          "the flames' picture is not a picture of the game's data"));
    for (int16_t code : LOADED_PICKUP_CODES)
        files.push_back(Named(MASKED_PICTURE, tables.pickupTextures[code].textureFile,
                              "a pick-up's picture is not a picture of the game's data"));
    files.push_back(
        Fixed(MODEL, OVERLAY_PLANE_MODEL, "the screen effects' model is not a model of the game's data"));
    files.push_back(Named(MODEL, robot.modelFile, "the robot's model is not a model of the game's data"));
    for (const WeaponRecord& w : robot.weapons)
        files.push_back(
            Named(MASKED_PICTURE, w.textureFile, "a gun's picture is not a picture of the game's data"));
    files.push_back(
        Fixed(MODEL, GUN_HOLDER_MODEL, "the gun holder's model is not a model of the game's data"));
    files.push_back(
        Named(MODEL, floor.floorModelFile, "the floor's model is not a model of the game's data"));
    files.push_back(Named(MASKED_PICTURE, floor.boss.spriteTextureFile,
                          "the boss's picture is not a picture of the game's data"));
    files.push_back(Named(MASKED_PICTURE, floor.boss.flashTextureFile,
                          "the boss's picture is not a picture of the game's data"));
    for (const char* name : TRAP_FLASH_PICTURES)
        files.push_back(
            Fixed(MASKED_PICTURE, name, "a trap's flash picture is not a picture of the game's data"));
    for (const TextureAnimRecord& anim : floor.textureAnims)
        files.push_back(Named(NAMED_TEXTURE, anim.textureName,
                              "an animated texture is not a picture of the game's data"));
    return files;
}

const char* CheckQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                 const FloorHeader& floor) {
    DataFolders folders;
    if (GetTexturesPath(folders.textures) != 0 || GetFloorsPath(folders.floors) != 0)
        return "the game's data folders cannot be found";
    const std::vector<WorldFile> files = ListQuestWorldFiles(tables, robot, floor);
    TaggedModels tagged;
    tagged.robotKey = FileKey(folders, Named(WorldFileKind::MODEL, robot.modelFile, ""));
    tagged.floorKey = FileKey(folders, Named(WorldFileKind::MODEL, floor.floorModelFile, ""));
    // Each file is read as the world's load reads it, in its order, in a library of the check's
    // own: the program's library (the running quest's or the workshop's) is left as it is.
    GfxScratchLibrary scratch;
    SetModelSearchPaths();
    std::set<std::string> read;
    for (const WorldFile& file : files) {
        const std::string key = FileKey(folders, file);
        if (key.empty()) return file.what;
        const bool floorOfItsOwn = file.name == floor.floorModelFile && !tagged.floor;
        if (!read.insert(key).second && !floorOfItsOwn) continue;
        if (!ReadsAsTheLoadReadsIt(file, key, tagged)) return file.what;
    }
    return CheckFloorParts(tagged.floor, tagged.robot, floor);
}
