/*
 * Linear congruential generator; each draw returns state bits 16 to 30.
 */
#include "shell/game_random.h"

namespace {
uint32_t randState = 1;
}

int GameRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void GameSrand(uint32_t seed) {
    randState = seed;
}
