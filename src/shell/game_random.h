// The game's pseudo-random generator. It stands where a program would call the C library's
// rand(): never seeded, so every run on every machine draws the same sequence.
#pragma once

#include <cstdint>

constexpr int GAME_RAND_MAX = 0x7FFF;

// The next number, 0 to GAME_RAND_MAX.
int GameRand();
// Restarts the sequence (tests; the game itself never seeds).
void GameSrand(uint32_t seed);
