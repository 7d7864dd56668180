// For the tests that aim by hand (they set the robot record's pick kind and index to the door
// they mean): the pick under the sight leaves the aim as the test set it. Linked before the game,
// this takes the place of the game's own pick.
#include <cstdint>

void PickAtPoint(int32_t, int32_t) {}
