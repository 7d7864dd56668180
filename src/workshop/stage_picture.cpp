/*
 * Shows one bitmap in the workshop's stage window: the picture for the chosen robot at the stage
 * last reported through MSG_SHOW_STAGE. The current handle is private to this file, and the old
 * bitmap is deleted before each new one is loaded.
 */
#include "workshop/stage_picture.h"

#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "workshop/workshop_messages.h"

using namespace plat;

StagePictureState stagePicture;

namespace {

HBITMAP picture = nullptr;

// The robot index is read at every load, so a stage report made after the robot changes loads that
// robot's picture.
void LoadStagePicture() {
    DeleteCountedObject(picture);
    picture = LoadArchiveBitmap(StagePictureName(GetRobotIndex(), stagePicture.pictureStage).c_str());
}

}  // namespace

// Example: robot 2 at stage 3 gives 200 + 3 + 101 = 304, so the name is "Stage304".
std::string StagePictureName(int16_t robot, int16_t stage) {
    return "Stage" + std::to_string(robot * 100 + stage + 101);
}

LRESULT StagesWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Creation resets both stages to 0 and loads the picture for stage 0.
            stagePicture = StagePictureState{};
            picture = nullptr;
            LoadStagePicture();
            return 0;
        case MSG_SHOW_STAGE:
            stagePicture.requestedStage = static_cast<int16_t>(wParam);
            // wParam is truncated to 16 bits. An unchanged stage is neither reloaded nor
            // repainted, and in either case the message still reaches DefWindowProc.
            if (stagePicture.requestedStage != stagePicture.pictureStage) {
                stagePicture.pictureStage = stagePicture.requestedStage;
                LoadStagePicture();
                InvalidateRect(hwnd, nullptr, false);
            }
            break;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            BeginPaint(hwnd, &ps);
            PaintFromBitmap(&ps, hwnd, picture);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETCURSOR:
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return 1;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
            break;
        case WM_DESTROY:
            DeleteCountedObject(picture);
            picture = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
