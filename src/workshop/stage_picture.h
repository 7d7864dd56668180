// The workshop's stage picture "StagesWindow": the robot at its current assembly stage, changed
// when fitting or placement reports a new stage (MSG_SHOW_STAGE).
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

struct StagePictureState {
    int16_t requestedStage = 0;
    int16_t pictureStage = 0;
};
extern StagePictureState stagePicture;

// "Stage" and robot x 100 + stage + 101: "Stage101" for the first stage of robot 0.
std::string StagePictureName(int16_t robot, int16_t stage);

plat::LRESULT StagesWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
