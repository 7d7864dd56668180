/*
 * Builds the assembly view on the headless harness for tests. The constructor opens the tracked
 * heap, graphics library and animation archive, registers three window classes and creates the
 * frame, the stage picture and the real view. The destructor tears these down again and checks
 * that no tracked memory is left. FrameProc and StagesProc record into the live screen through a
 * file-level pointer, so one AssemblyScreen at a time is assumed. Input helpers shift client
 * points by the view's desktop origin and dispatch until idle after each event.
 */
#include "assembly_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/system/files.h"
#include "shell/animation_archive.h"
#include "shell/dialog_templates.h"
#include "shell/game_random.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "shell/tracked_heap.h"
#include "support/test_paths.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/part_inventory.h"
#include "workshop/workshop_messages.h"
#include "workshop/workshop_mode.h"

namespace assembly_fixture {

namespace {

// The constructor sets this and the destructor clears it; while it is null, both procedures act as
// plain default windows.
AssemblyScreen* current = nullptr;

// The view's desktop origin, used both to create it and to turn client points into desktop
// coordinates for injected mouse events.
constexpr int32_t VIEW_LEFT = 14;
constexpr int32_t VIEW_TOP = 76;
// Press advances the clock by this much so that consecutive presses are never paired into a double
// click.
constexpr uint32_t DOUBLE_CLICK_GAP_MS = 600;  // more than the double-click time

plat::LRESULT FrameProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (current) {
        switch (msg) {
            case MSG_ADD_SCORE:
            case plat::WM_COMMAND:
                current->received.push_back({msg, wParam, lParam, false});
                return 0;
            case MSG_TRAY_ADD:
                current->received.push_back({msg, wParam, lParam, false});
                // wParam here is the zero-based type index, so wParam 0 adds to tray[1], matching
                // the type - 1 that TakeFromTray sends.
                ++current->tray[static_cast<int16_t>(wParam + 1)];
                return 0;
            // Here wParam is used as the type itself. The reply is 1 when a part was taken and 0
            // when the tray entry was already empty, and the request is recorded either way.
            case MSG_TRAY_REMOVE: {
                current->received.push_back({msg, wParam, lParam, false});
                int& count = current->tray[static_cast<int16_t>(wParam)];
                if (count == 0) return 0;
                --count;
                return 1;
            }
            default:
                break;
        }
    }
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

plat::LRESULT StagesProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (current && msg == MSG_SHOW_STAGE) {
        plat::MSG waiting;
        // PM_NOREMOVE only peeks, so a MSG_ADD_SCORE already queued for the frame is noted as
        // scorePending and still delivered later.
        const bool pending =
            plat::PeekMessage(&waiting, current->frame, MSG_ADD_SCORE, MSG_ADD_SCORE, plat::PM_NOREMOVE);
        current->received.push_back({msg, wParam, lParam, pending});
        return 0;
    }
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

void Register(const char* name, plat::WNDPROC proc, uint32_t style) {
    plat::WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = plat::GetProgramInstance();
    wc.lpszClassName = name;
    plat::RegisterClass(&wc);
}

}  // namespace

AssemblyScreen::AssemblyScreen(int16_t robot, int32_t desktopWidth, int32_t desktopHeight)
    : harness(desktopWidth, desktopHeight, 16) {
    current = this;
    savedFolder_ = plat::GetCurrentFolder();
    // Relative data paths resolve against the sample set while the screen lives; the destructor
    // restores the saved folder.
    EXPECT_TRUE(plat::SetCurrentFolder(testing_support::TestDataDir().c_str()));
    InitTrackedHeap();
    SetRobotIndex(robot);
    // A fixed seed makes the random starting depths of robots 1 and 2 the same in every run.
    GameSrand(1);
    EXPECT_EQ(OpenGraphicsLibrary(), 1);
    EXPECT_EQ(OpenAnimationArchive(), 1);
    workshopMode = WORKSHOP_ASSEMBLY;
    autoPlace = 0;
    DeclareDialogTemplates(plat::GetProgramInstance());

    // The classes must exist before CreateWindowEx names them; only "AssWindow" uses the view's
    // real procedure.
    Register("AssWnd", FrameProc, plat::CS_HREDRAW | plat::CS_VREDRAW);
    Register("StagesWindow", StagesProc, plat::CS_DBLCLKS);
    Register("AssWindow", AssWindowProc, plat::CS_BYTEALIGNWINDOW | plat::CS_OWNDC | plat::CS_DBLCLKS);
    const plat::HINSTANCE instance = plat::GetProgramInstance();
    frame = plat::CreateWindowEx(0, "AssWnd", "Zandrel", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                 desktopWidth, desktopHeight, nullptr, 0, instance, nullptr);
    stages = plat::CreateWindowEx(0, "StagesWindow", "", plat::WS_CHILD | plat::WS_VISIBLE, 470, 212, 155,
                                  171, frame, 0, instance, nullptr);
    view = plat::CreateWindowEx(0, "AssWindow", "", plat::WS_POPUP | plat::WS_VISIBLE, VIEW_LEFT, VIEW_TOP,
                                325, 391, frame, 0, instance, nullptr);
    // Creating the view builds its scene, so it must report ready here.
    EXPECT_EQ(IsViewReady(VIEW_ASSEMBLY), 1);
    ResetInventory();
    // Drains whatever creation posted, so tests start from a settled queue.
    harness.RunUntilIdle();
}

AssemblyScreen::~AssemblyScreen() {
    if (plat::IsWindow(frame)) plat::DestroyWindow(frame);
    // The view is expected to go down with the frame it belongs to.
    EXPECT_EQ(IsViewReady(VIEW_ASSEMBLY), 0);
    FreeAnimation();
    CloseAnimationArchive();
    CloseGraphicsLibrary();
    // Every view slot is cleared so the next screen starts from empty state.
    for (int16_t v = 0; v < VIEW_COUNT; ++v)
        GetView(v) = {};
    // The leak check runs after the graphics and animation are freed and before the heap is
    // closed.
    EXPECT_EQ(TrackedOutstandingBytes(), 0);
    CloseTrackedHeap();
    plat::SetCurrentFolder(savedFolder_.c_str());
    SetRobotIndex(0);
    autoPlace = 0;
    current = nullptr;
}

void AssemblyScreen::TakeFromTray(int16_t type) {
    // The frame's tray count drops first but never below zero; the view then receives the
    // zero-based type.
    int& count = tray[type];
    if (count > 0) --count;
    plat::SendMessage(view, MSG_TAKE_FROM_TRAY, static_cast<plat::WPARAM>(type - 1), 0);
    harness.RunUntilIdle();
}

void AssemblyScreen::Tool(uint32_t toolMessage) {
    // Posted rather than sent, so the tool message reaches the view only through RunUntilIdle.
    plat::PostMessage(view, toolMessage, 0, 0);
    harness.RunUntilIdle();
}

void AssemblyScreen::Key(uint32_t vk) {
    // Focus goes to the view so the injected key is delivered to it.
    plat::SetFocus(view);
    harness.Key(vk);
    harness.RunUntilIdle();
}

void AssemblyScreen::Press(Point p) {
    harness.Advance(DOUBLE_CLICK_GAP_MS);
    harness.MouseDown(VIEW_LEFT + p.x, VIEW_TOP + p.y);
    harness.RunUntilIdle();
}

void AssemblyScreen::MoveTo(Point p) {
    harness.MouseMove(VIEW_LEFT + p.x, VIEW_TOP + p.y);
    harness.RunUntilIdle();
}

void AssemblyScreen::Release(Point p) {
    harness.MouseUp(VIEW_LEFT + p.x, VIEW_TOP + p.y);
    harness.RunUntilIdle();
}

// Projects pixels (0, 0), (100, 0) and (0, 100) onto the model's drag plane and takes world units
// per column and per row from them, then inverts that linear map. For example, if the 100-pixel
// step moves x by 6554, perColumn is 65.54, and a target 655 past the origin lands at column 10.
Point AssemblyScreen::PixelFor(GfxModel model, GfxFixed x, GfxFixed y) {
    const GfxCamera camera = GetView(VIEW_ASSEMBLY).camera;
    GfxVector origin, across, down;
    ProjectCursorOnPlane(model, camera, 0, 0, &origin);
    ProjectCursorOnPlane(model, camera, 100, 0, &across);
    ProjectCursorOnPlane(model, camera, 0, 100, &down);
    const double perColumn = (across.x - origin.x) / 100.0;
    const double perRow = (down.y - origin.y) / 100.0;
    return {static_cast<int32_t>(std::lround((x - origin.x) / perColumn)),
            static_cast<int32_t>(std::lround((y - origin.y) / perRow))};
}

Point AssemblyScreen::PixelOf(GfxModel model) {
    GfxVector position;
    GfxGetModelPosition(model, &position);
    return PixelFor(model, position.x, position.y);
}

int16_t AssemblyScreen::DragHeldPartTo(GfxFixed x, GfxFixed y) {
    const GfxModel part = assemblyView.looseModel;
    const Point start = PixelOf(part);
    Press(start);
    if (GetSelectionKind() != SELECTION_LOOSE_PART) {
        Release(start);
        return -1;
    }
    // The offset is subtracted so that the part's origin, not the cursor, arrives at (x, y).
    const GfxVector offset = assemblyView.dragOffset;
    const Point end = PixelFor(part, x - offset.x, y - offset.y);
    int16_t result = FIT_MOVED;
    constexpr int kMoves = 4;
    // Four equal steps with integer division: from x 10 to 30, the first step lands on 15. The
    // loop stops when dragging ends or the view is gone, and a held part that disappears means it
    // snapped.
    for (int i = 1; i <= kMoves && assemblyWindow.dragging; ++i) {
        MoveTo({start.x + (end.x - start.x) * i / kMoves, start.y + (end.y - start.y) * i / kMoves});
        if (!plat::IsWindow(view)) break;
        if (!assemblyView.holding) result = FIT_SNAPPED;
    }
    Release(end);
    return result;
}

int16_t AssemblyScreen::ZoomHeldPartTo(GfxFixed z) {
    int16_t result = FIT_MOVED;
    for (int presses = 0; presses < 20 && assemblyView.holding; ++presses) {
        GfxVector position;
        GfxGetModelPosition(assemblyView.looseModel, &position);
        // Converts the remaining depth to pixels at 300 per world unit (65536 fixed), so 32768
        // gives 150 pixels. Each press moves at most 100 of these, and the rest is left for the
        // next press, up to 20 presses.
        const int32_t pixels = static_cast<int32_t>(std::lround((z - position.z) * 300.0 / 65536.0));
        if (pixels == 0) break;
        const int32_t chunk = std::clamp(pixels, -100, 100);
        const Point start = PixelOf(assemblyView.looseModel);
        Press(start);
        if (GetSelectionKind() != SELECTION_LOOSE_PART) {
            Release(start);
            return -1;
        }
        for (int i = 1; i <= 2 && assemblyWindow.dragging; ++i)
            MoveTo({start.x, start.y + chunk * i / 2});
        if (!assemblyView.holding) result = FIT_SNAPPED;
        Release({start.x, start.y + chunk});
    }
    return result;
}

void AssemblyScreen::PlaceHeldPart(GfxFixed x, GfxFixed y, GfxFixed z) {
    const GfxMatrix place = GetScratchMatrixA();
    // GFX_REPLACE in both calls leaves the part's matrix as a pure translation, so any earlier
    // turn is dropped.
    GfxTranslateMatrix(place, x, y, z, GFX_REPLACE);
    GfxTransformModel(assemblyView.looseModel, place, GFX_REPLACE);
}

GfxVector AssemblyScreen::SlotCentre(int32_t tag) {
    GfxVector low, high;
    GfxGetModelBounds(GfxFindChildModel(GetRobotModel(), tag), &low, &high);
    return {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
}

bool AssemblyScreen::SlotFilled(int32_t tag) {
    // A slot counts as filled only when its child model is shown, since empty slots are hidden.
    return GfxGetModelState(GfxFindChildModel(GetRobotModel(), tag)) == GFX_SHOWN;
}

// Keeps the arrival order of the matching messages.
std::vector<Received> AssemblyScreen::ReceivedOf(uint32_t msg) const {
    std::vector<Received> out;
    for (const Received& r : received)
        if (r.msg == msg) out.push_back(r);
    return out;
}

}  // namespace assembly_fixture
