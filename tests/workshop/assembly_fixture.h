// The assembly view on the headless desktop: a stand-in workshop frame ("AssWnd") that keeps a
// tray and records what it is told, a stand-in stage picture, and the real "AssWindow" on the
// generated data of one robot, driven through its window procedure with injected mouse input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "support/platform_harness.h"

namespace assembly_fixture {

struct Received {
    uint32_t msg;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
    bool scorePending;  // a MSG_ADD_SCORE was already waiting in the queue when this arrived
};

struct Point {
    int32_t x;
    int32_t y;
};

class AssemblyScreen {
  public:
    // Robot 0..2 on a desktop of the given size; the view at (14, 76), 325 x 391.
    explicit AssemblyScreen(int16_t robot, int32_t desktopWidth = 640, int32_t desktopHeight = 480);
    ~AssemblyScreen();

    testing_support::PlatformHarness harness;
    plat::HWND frame = nullptr;
    plat::HWND stages = nullptr;
    plat::HWND view = nullptr;
    std::vector<Received> received;
    std::map<int16_t, int> tray;  // part type -> parts in the frame's tray

    // The frame's take-out: the tray entry goes, then the view is asked to take the part.
    void TakeFromTray(int16_t type);
    void Tool(uint32_t toolMessage);
    void Key(uint32_t vk);

    // Mouse input at a client point of the view, each followed by dispatching.
    void Press(Point p);
    void MoveTo(Point p);
    void Release(Point p);

    // The client pixel whose pick ray meets the plane through the model (facing the camera)
    // nearest to world (x, y).
    Point PixelFor(GfxModel model, GfxFixed x, GfxFixed y);
    Point PixelOf(GfxModel model);  // where the model's origin shows

    // The held part dragged with the move tool to world (x, y), and with the zoom tool to depth
    // z, in presses of at most 100 pixels; give the last fit result.
    int16_t DragHeldPartTo(GfxFixed x, GfxFixed y);
    int16_t ZoomHeldPartTo(GfxFixed z);
    // The held part's modelling matrix made the translation to (x, y, z) in the robot's frame.
    void PlaceHeldPart(GfxFixed x, GfxFixed y, GfxFixed z);
    // The centre of a slot child's world bounding box.
    GfxVector SlotCentre(int32_t tag);
    bool SlotFilled(int32_t tag);

    std::vector<Received> ReceivedOf(uint32_t msg) const;

  private:
    std::string savedFolder_;
};

}  // namespace assembly_fixture
