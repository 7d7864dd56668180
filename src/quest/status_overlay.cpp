// The robot status overlay "DefectsWindow" with its child "TromStatus".
#include "quest/status_overlay.h"

#include <cstdlib>

#include "platform/gdi/device_context.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "shell/gfx/view_layer.h"

using namespace plat;

StatusOverlayState statusOverlay;

namespace {

// The window title of both overlay windows.
constexpr const char* PRODUCT_NAME = "Zandrel";
constexpr int32_t OVERLAY_X = 160;
constexpr int32_t OVERLAY_Y = 116;
constexpr int32_t OVERLAY_WIDTH = 320;
constexpr int32_t OVERLAY_HEIGHT = 200;
constexpr int32_t STATUS_CHILD_X = 34;
constexpr int32_t STATUS_CHILD_Y = 22;
// Wider and taller than the 320 by 200 overlay, so the overlay's own edges clip it.
constexpr int32_t STATUS_CHILD_WIDTH = 381;  // clipped by the overlay
constexpr int32_t STATUS_CHILD_HEIGHT = 370;
// The status camera backs this far off the robot along its own z axis.
constexpr GfxFixed CAMERA_DISTANCE = 399769;  // 6.1
constexpr GfxFixed TAN_15 = 17557;            // the view window's longer side
constexpr int32_t ROBOT_FRAME_TAG = 1;

HWND QuestViewWindow() {
    return GetView(VIEW_QUEST).window;
}

// Whatever of the scene exists goes; every handle is cleared.
void ReleaseStatusObjects() {
    StatusOverlayState& s = statusOverlay;
    s.statusBuilt = 0;
    // Each handle is destroyed only when it exists and is then cleared, so a second release, or
    // one after a partial build, does nothing.
    if (s.spinMatrix) GfxDestroyMatrix(s.spinMatrix);
    s.spinMatrix = {};
    if (s.statusScene) {
        // The robot model belongs to the quest world, so it is taken out of the scene before the
        // scene is destroyed, not destroyed with it.
        GfxRemoveModelFromScene(robotRecord.model);
        GfxDestroyScene(s.statusScene);
    }
    s.statusScene = {};
    if (s.statusCamera) {
        // A backdrop raster is destroyed and detached before the camera it hangs on.
        if (const GfxRaster backdrop = GfxGetCameraBackdrop(s.statusCamera)) {
            GfxDestroyRaster(backdrop);
            GfxSetCameraBackdrop(s.statusCamera, {});
        }
        GfxDestroyCamera(s.statusCamera);
    }
    s.statusCamera = {};
}

// Clear, render the status scene and show it on dc.
void DrawStatusScene(HDC dc) {
    const StatusOverlayState& s = statusOverlay;
    // The steps run in a fixed order: open the camera's update on the overlay, clear, render,
    // close the update and copy the result to dc.
    GfxBeginCameraUpdate(s.statusCamera, s.overlayWindow);
    GfxClearCamera(s.statusCamera);
    GfxRenderScene(s.statusScene);
    GfxEndCameraUpdate(s.statusCamera);
    GfxShowCamera(s.statusCamera, dc);
}

void PaintStatus() {
    StatusOverlayState& s = statusOverlay;
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(s.overlayWindow, &ps);
    const RECT& r = ps.rcPaint;
    // Only the area Windows asks to repaint is marked for redrawing.
    GfxDamageCameraRect(s.statusCamera, r.left, r.top, r.right - r.left, r.bottom - r.top);
    DrawStatusScene(dc);
    EndPaint(s.overlayWindow, &ps);
}

// Both overlay windows close the overlay on Tab or Escape and ignore the system menu's Close:
// true for the Close, which goes no further.
bool HandleOverlayKeys(uint32_t msg, WPARAM wParam) {
    // Tab or Escape closes the overlay; the key is also passed on, because the function returns
    // true only for Close.
    if (msg == WM_KEYDOWN && (wParam == VK_TAB || wParam == VK_ESCAPE)) ShowStatusOverlay(0);
    return msg == WM_SYSCOMMAND && wParam == SC_CLOSE;
}

}  // namespace

int32_t CreateStatusOverlay() {
    HWND cockpitWindow = GetQuestFrame();
    // Created without WS_VISIBLE, so the overlay stays hidden until Tab shows it.
    statusOverlay.overlayWindow =
        CreateWindowEx(0, "DefectsWindow", PRODUCT_NAME, WS_CHILD, OVERLAY_X, OVERLAY_Y, OVERLAY_WIDTH,
                       OVERLAY_HEIGHT, cockpitWindow, 0, cockpit.cockpitInstance, nullptr);
    return statusOverlay.overlayWindow ? 1 : 0;
}

void DestroyStatusOverlay() {
    if (statusOverlay.overlayWindow) DestroyWindow(statusOverlay.overlayWindow);
    statusOverlay.overlayWindow = nullptr;
    statusOverlay.overlayShown = 0;
}

void ShowStatusOverlay(int32_t on) {
    StatusOverlayState& s = statusOverlay;
    // While the overlay is shown, a repeated "show" from a held Tab is ignored; a "hide" always
    // goes through.
    if (s.overlayShown && on == 1) return;  // Tab's repeats
    s.overlayShown = on;
    HWND view = QuestViewWindow();
    // The quest view is disabled while the overlay is up and enabled again when it goes.
    EnableWindow(view, on == 0);
    // While the start movie plays the view waits hidden; the movie's end shows it.
    if (on || !cockpit.movieDevice) ShowWindow(view, on ? SW_HIDE : SW_SHOW);
    // The scene is built or torn down by the overlay's own window procedure before the overlay is
    // shown or hidden.
    SendMessage(s.overlayWindow, MSG_SHOW_STATUS, static_cast<WPARAM>(on), 0);
    ShowWindow(s.overlayWindow, on ? SW_SHOW : SW_HIDE);
    // Focus goes back to the quest frame both when the overlay opens and when it closes.
    SetFocus(GetQuestFrame());
}

int16_t BuildStatusScene() {
    StatusOverlayState& s = statusOverlay;
    s.statusBuilt = 0;
    s.spinMatrix = GfxCreateMatrix();
    // Replaces the matrix with a 3.5-degree turn about the y axis; each spin tick applies it once
    // more.
    GfxRotateMatrix(s.spinMatrix, 0, GFX_ONE, 0, STATUS_SPIN_DEGREES, GFX_REPLACE);
    s.statusScene = GfxCreateScene();
    // Without a camera nothing could be drawn: the overlay stays black and unbuilt.
    if (!CreateStatusCamera()) {
        ReleaseStatusObjects();
        return 0;
    }
    // The robot's child tagged 1 is hidden so that only the robot itself turns in the overlay.
    GfxSetModelState(GfxFindChildModel(robotRecord.model, ROBOT_FRAME_TAG), GFX_HIDDEN);
    GfxAddModelToScene(s.statusScene, robotRecord.model);
    s.statusBuilt = 1;
    return 1;
}

int16_t TearDownStatusScene() {
    // Returns 0 without touching anything when no scene exists, which lets hiding and WM_DESTROY
    // both call it.
    if (!statusOverlay.statusBuilt) return 0;
    ReleaseStatusObjects();
    return 1;
}

int16_t CreateStatusCamera() {
    StatusOverlayState& s = statusOverlay;
    RECT client{};
    GetClientRect(s.overlayWindow, &client);
    // The camera is sized to the overlay's client area and that size is stored for the whole-view
    // redraws of the spin.
    const int32_t width = std::abs(client.right - client.left);
    const int32_t height = std::abs(client.bottom - client.top);
    s.statusWidth = static_cast<int16_t>(width);
    s.statusHeight = static_cast<int16_t>(height);
    s.statusCamera = GfxCreateCamera(width, height, 0);
    if (!s.statusCamera) return 0;
    GfxSetCameraBackground(s.statusCamera, 0, 0, 0);
    GfxMoveCameraLocal(s.statusCamera, 0, 0, -CAMERA_DISTANCE);
    // The longer side gets the tangent and the shorter one its share, so the robot is not
    // stretched; for a 320 by 200 client the view window is 17557 by 17557 × 200 / 320 = 10973.
    if (width < height)
        GfxSetCameraViewWindow(s.statusCamera, static_cast<GfxFixed>(int64_t{TAN_15} * width / height),
                               TAN_15);
    else
        GfxSetCameraViewWindow(s.statusCamera, TAN_15,
                               static_cast<GfxFixed>(int64_t{TAN_15} * height / width));
    GfxSetCameraViewport(s.statusCamera, 0, 0, width, height);
    return 1;
}

void SpinStatusRobot() {
    StatusOverlayState& s = statusOverlay;
    // Composes the turn after the joint's current transform, so the turns add up to a steady spin.
    GfxTransformModelJoint(robotRecord.model, s.spinMatrix, GFX_AFTER);
    HDC dc = GetDC(s.overlayWindow);
    // The whole view is marked for redrawing, because the whole robot has moved.
    GfxDamageCameraRect(s.statusCamera, 0, 0, s.statusWidth, s.statusHeight);
    DrawStatusScene(dc);
    ReleaseDC(s.overlayWindow, dc);
}

void ResizeStatusCamera(int16_t width, int16_t height) {
    StatusOverlayState& s = statusOverlay;
    GfxWindowSizeBlock block{width, height, s.statusCamera};
    // The graphics device hears of the new size first; then the viewport and output rectangle
    // follow it.
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, sizeof block);
    GfxSetCameraViewport(s.statusCamera, 0, 0, width, height);
    GfxSetCameraOutputRect(s.statusCamera, 0, 0, width, height);
}

LRESULT DefectsWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (HandleOverlayKeys(msg, wParam)) return 0;
    switch (msg) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The spinning child is made together with the overlay and is visible inside it from
            // the start.
            CreateWindowEx(0, "TromStatus", PRODUCT_NAME, WS_CHILD | WS_VISIBLE, STATUS_CHILD_X,
                           STATUS_CHILD_Y, STATUS_CHILD_WIDTH, STATUS_CHILD_HEIGHT, hwnd, 0,
                           create->hInstance, nullptr);
            break;
        }
        case MSG_SHOW_STATUS:
            if (wParam == 1) {
                // Builds the scene at each showing; the hide branch releases it, so only one scene
                // exists at a time.
                BuildStatusScene();
                // The spin's timer, stopped while the overlay was hidden, runs again.
                if (HWND status = GetWindow(hwnd, GW_CHILD))
                    SetTimer(status, STATUS_SPIN_TIMER, STATUS_SPIN_MS, nullptr);
            } else {
                TearDownStatusScene();
            }
            // The overlay also shows or hides itself here and takes the focus.
            ShowWindow(statusOverlay.overlayWindow, wParam == 1 ? SW_SHOW : SW_HIDE);
            SetFocus(statusOverlay.overlayWindow);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT TromStatusProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (HandleOverlayKeys(msg, wParam)) return 0;
    switch (msg) {
        case WM_CREATE:
            // The spin timer starts as soon as the child exists, even before any scene is built.
            SetTimer(hwnd, STATUS_SPIN_TIMER, STATUS_SPIN_MS, nullptr);
            break;
        case WM_TIMER:
            // Hidden, the overlay has nothing to turn: its timer stops rather than wake the
            // program a hundred times a second for the whole quest.
            if (statusOverlay.statusBuilt)
                SpinStatusRobot();
            else
                KillTimer(hwnd, STATUS_SPIN_TIMER);
            break;
        case WM_PAINT:
            // Without a scene, paint messages pass straight to DefWindowProc.
            if (statusOverlay.statusBuilt) PaintStatus();
            break;
        case WM_SIZE:
            // Resizing is only passed on while a camera exists.
            if (statusOverlay.statusBuilt)
                ResizeStatusCamera(static_cast<int16_t>(LOWORD(lParam)),
                                   static_cast<int16_t>(HIWORD(lParam)));
            break;
        case WM_DESTROY:
            // The timer is stopped and the scene released with the window, so no tick can draw
            // into a destroyed window.
            KillTimer(hwnd, STATUS_SPIN_TIMER);
            TearDownStatusScene();
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void ResetStatusOverlayState() {
    // Every field goes back to its default value: null handles and zero flags and sizes.
    statusOverlay = StatusOverlayState{};
}
