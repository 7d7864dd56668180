// The quest view's size (the camera's image is the window's size, or half of it in each
// direction) and the sight cross drawn on every frame at the image's centre.
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "shell/gfx/view_layer.h"

using namespace plat;

namespace {

// The view's own window, known from the start of its creation (its first WM_SIZE comes before
// the cockpit learns its handle).
HWND ViewWindow() {
    return GetView(VIEW_QUEST).window;
}

}  // namespace

void ResizeQuestView(int16_t width, int16_t height) {
    const GfxCamera camera = robotRecord.camera;
    GfxWindowSizeBlock block{width, height, camera};
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, sizeof block);
    const int32_t d = questView.fullSize ? 1 : 2;
    GfxSetCameraViewport(camera, 0, 0, width / d, height / d);
    GfxSetCameraOutputRect(camera, 0, 0, width / d, height / d);
    POINT centre{width / 2, height / 2};
    ClientToScreen(ViewWindow(), &centre);
    questView.steeringCentre = centre;
}

void SetQuestViewFullSize(int32_t flag) {
    questView.fullSize = flag;
    HWND view = ViewWindow();
    RECT client{};
    if (!GetClientRect(view, &client)) return;
    SendMessage(view, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<uint16_t>(client.right), static_cast<uint16_t>(client.bottom)));
}

int16_t IsQuestViewFullSize() {
    return static_cast<int16_t>(questView.fullSize);
}

void DrawSightCrosshair(HDC dc) {
    QuestViewState& v = questView;
    const int32_t s = v.fullSize ? 1 : 0;
    const bool nothingToShoot = robotRecord.pickKind == PICK_NONE || robotRecord.pickKind == PICK_DOOR;
    const int32_t g = nothingToShoot ? (2 << s) : 0;
    RECT view{};
    GetWindowRect(ViewWindow(), &view);
    const int32_t w = view.right - view.left, h = view.bottom - view.top;
    const int32_t cx = v.fullSize ? w / 2 : w / 4;
    const int32_t cy = v.fullSize ? h / 2 : h / 4;
    const int32_t hGap = (6 << s) + g, vGap = (3 << s) + g, hArm = 15 << s, vArm = 12 << s;

    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, nothingToShoot ? sightPenDim : sightPenBright);
    // Over walls and doors the inner square blinks, three frames on and three off.
    if (!nothingToShoot || v.crosshairBlink > 2)
        Rectangle(dc, cx - hGap, cy - vGap, cx + hGap + 1, cy + vGap + 1);
    MoveToEx(dc, cx - hArm, cy, nullptr);
    LineTo(dc, cx - hGap, cy);
    MoveToEx(dc, cx + hGap + 1, cy, nullptr);
    LineTo(dc, cx + hArm + 1, cy);
    MoveToEx(dc, cx, cy - vArm, nullptr);
    LineTo(dc, cx, cy - vGap);
    MoveToEx(dc, cx, cy + vGap + 1, nullptr);
    LineTo(dc, cx, cy + vArm + 1);
    if (oldBrush) SelectObject(dc, oldBrush);
    if (oldPen) SelectObject(dc, oldPen);
    v.crosshairBlink = static_cast<int16_t>(v.crosshairBlink >= 5 ? 0 : v.crosshairBlink + 1);
}
