#include "shell/game_random.h"

#include <gtest/gtest.h>

// The classic linear congruential sequence from seed 1, the same on every machine.
TEST(GameRandom, DrawsTheClassicSequenceFromSeedOne) {
    GameSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected)
        EXPECT_EQ(GameRand(), e);
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
}
