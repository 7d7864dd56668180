// The camera's reactions that draw a run of frames from inside one quest tick: the reaction of
// each boss type to a hit (lifted and spun, tumbled over backwards, blown back, or shaken), the
// short hurt shake of the stingers and ghosts, and the robot's fall at game over. Each frame is
// held to the tick's 20 ms, so the game stands still while they play.
#pragma once

#include <cstdint>

#include "quest/floor_records.h"

// After a hit by a boss of type 1 to 4: the camera reaction of its type; the view ends level,
// facing where it faced.
void ReactToBossAttack(BossRecord* boss);
// Rolls the view -3, +3, 0 degrees over four frames and levels it again.
void ShakeCamera();
// Game over: the view sinks 0.9 in 18 frames, shakes and holds still for 50 frames.
void PlayRobotFall();

// A full frame moves the gun and the overlay and steps the attack effect before it is drawn; a
// bare frame is only drawn.
void RenderFullFrame(BossRecord* boss);
void RenderBareFrames(int32_t count);
