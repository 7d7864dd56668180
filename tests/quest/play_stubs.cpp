#include "play_stubs.h"

#include "audio/sound_front_end.h"
#include "quest/level_choice.h"

namespace play_stubs {

std::vector<std::string> effectsPlayed;
int32_t effectPlaying = 0;
int32_t questLevel = 0;

}  // namespace play_stubs

int PlayEffect(const char* name) {
    play_stubs::effectsPlayed.emplace_back(name ? name : "");
    return 1;
}

int IsEffectPlaying(const char*) {
    return play_stubs::effectPlaying;
}

int32_t GetQuestLevel() {
    return play_stubs::questLevel;
}
