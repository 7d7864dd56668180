// What the play tests (weapons, pick-ups, hazards) stand in for the game: the sound front end
// logs the effects played instead of playing them, and the quest level is the test's. Linked
// before the game, these take the place of the game's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace play_stubs {

extern std::vector<std::string> effectsPlayed;
extern int32_t effectPlaying;  // what IsEffectPlaying answers
extern int32_t questLevel;

}  // namespace play_stubs
