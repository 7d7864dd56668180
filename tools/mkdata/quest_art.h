// The pictures and models of the quest that the stage data files name: sprites, guns and shots,
// the bosses and their flashes, the stinger kinds. Each writer says why on stderr when it fails.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data_tree.h"

namespace mkdata {

struct PickupArt {
    int code;
    const char* texture;
};
// The texture of every pick-up code that the quest loads.
const std::vector<PickupArt>& PickupArts();

bool WriteSpriteTextures(const std::filesystem::path& folder);  // sprite_textures.cpp
bool WriteBossTextures(const std::filesystem::path& folder);    // boss_textures.cpp
bool WriteWeaponArt(const std::filesystem::path& folder);       // weapon_art.cpp
bool WriteStingerModels(const std::filesystem::path& folder);   // stinger_models.cpp

// All of the above into TEXTURES.
bool WriteQuestArt(const DataTree& tree);

}  // namespace mkdata
