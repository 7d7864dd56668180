/*
 * Writes sprites, boss art, weapon art and stinger models into the textures folder, in that order.
 */
#include "quest_art.h"

namespace mkdata {

bool WriteQuestArt(const DataTree& tree) {
    // A failing writer skips the writers after it.
    return WriteSpriteTextures(tree.textures()) && WriteBossTextures(tree.textures()) &&
           WriteWeaponArt(tree.textures()) && WriteStingerModels(tree.textures());
}

}  // namespace mkdata
