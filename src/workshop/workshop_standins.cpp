// Stand-ins for what the workshop calls elsewhere (workshop_calls.h), each a weak definition that
// the real one replaces when it is linked in; the file goes once they all exist. The stand-in
// assembly view loads the parts database and shows an empty scene, and a part taken into it goes
// straight back into the tray; the pop-ups open nothing.
#include <string>

#include "shell/application.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"
#include "shell/shell_state.h"
#include "workshop/part_inventory.h"
#include "workshop/parts_database.h"
#include "workshop/workshop_calls.h"
#include "workshop/workshop_messages.h"

using namespace plat;

#define VELKOR_STANDIN __attribute__((weak))

namespace {

bool IsPartType(int16_t type) {
    return type >= 0 && type < TABLE_SIZE;
}

}  // namespace

VELKOR_STANDIN void ResetInventory() {
    for (int16_t t = 0; t < TABLE_SIZE; ++t) {
        partInventory.available[t] = t <= GetPartTypeCount() ? partsDatabase.tables.initialStock[t] : 0;
        partInventory.trayCount[t] = 0;
    }
}

VELKOR_STANDIN void AddStock(int16_t type, int16_t delta) {
    if (IsPartType(type))
        partInventory.available[type] = static_cast<int16_t>(partInventory.available[type] + delta);
}

VELKOR_STANDIN void GetPartTypeInfo(int16_t type, int16_t* available, int16_t* referenceSlot) {
    *available = IsPartType(type) ? partInventory.available[type] : 0;
    *referenceSlot = IsPartType(type) ? partsDatabase.tables.referenceSlot[type] : 0;
}

VELKOR_STANDIN int16_t CountTrayPart(int16_t direction, int16_t type) {
    if (!IsPartType(type)) return 0;
    int16_t& count = partInventory.trayCount[type];
    count = static_cast<int16_t>(direction == 1 ? count + 1 : count - 1);
    return count;
}

VELKOR_STANDIN int CreateAssemblyView() {
    ViewContext& v = GetView(VIEW_ASSEMBLY);
    std::string folder;
    if (GetResourcePath(folder) == 0) LoadPartsDatabase((folder + "\\resource.002").c_str(), GetRobotIndex());
    RECT r{};
    GetClientRect(v.window, &r);
    v.camera = GfxCreateCamera(r.right + 6, r.bottom + 6, 0);
    v.scene = GfxCreateScene();
    v.matrix = GfxCreateMatrix();
    if (!v.camera || !v.scene) {
        DestroyAssemblyView();
        return 0;
    }
    GfxSetCameraViewport(v.camera, 0, 0, r.right + 1, r.bottom + 1);
    GfxSetCameraOutputRect(v.camera, 0, 0, r.right + 1, r.bottom + 1);
    v.ready = 1;
    return 1;
}

VELKOR_STANDIN void DestroyAssemblyView() {
    FreePartsDatabase();
    for (int16_t view : {VIEW_ASSEMBLY, VIEW_PARTS}) {
        ViewContext& v = GetView(view);
        DestroyView(v.scene, v.camera, v.matrix, v.backdropBitmap, &v.ready);
        v.scene = GfxScene{};
        v.camera = GfxCamera{};
        v.matrix = GfxMatrix{};
        v.backdropBitmap = nullptr;
    }
}

VELKOR_STANDIN void PlaceNextPart(int16_t, int16_t) {}

VELKOR_STANDIN void CreateLoadWnd(HINSTANCE, HWND) {}
VELKOR_STANDIN void CreateSaveWnd(HINSTANCE, HWND) {}
VELKOR_STANDIN void CreateHelpWnd(HINSTANCE, HWND) {}
VELKOR_STANDIN void CreateOptionsWindow(HINSTANCE, HWND) {}
VELKOR_STANDIN void CreateQuitWnd(HINSTANCE, HWND) {}

VELKOR_STANDIN WorkshopState workshopState;

VELKOR_STANDIN LRESULT AssWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    ViewContext& v = GetView(VIEW_ASSEMBLY);
    switch (msg) {
        case WM_CREATE:
            v.window = hwnd;
            v.instance = reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
            v.deviceContext = GetDC(hwnd);
            if (!CreateAssemblyView()) QuitProgram(GetParent(hwnd));
            return 0;
        case WM_DESTROY:
            if (v.ready) DestroyAssemblyView();
            return 0;
        case WM_PAINT:
            PaintView(VIEW_ASSEMBLY);
            return 0;
        case MSG_TAKE_FROM_TRAY:
            SendMessage(GetParent(hwnd), MSG_TRAY_ADD, wParam, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
