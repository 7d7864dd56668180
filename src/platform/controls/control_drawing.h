// Drawing shared by the controls, the dialogs and the message box: solid fills, the raised and
// sunken frames of buttons and fields, the dotted focus frame, and the default dialog font.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/types.h"
#include "platform/window/window.h"

namespace plat {

// The colours of the controls.
constexpr COLORREF FACE_COLOUR = RGB(192, 192, 192);
constexpr COLORREF SHADOW_COLOUR = RGB(128, 128, 128);
constexpr COLORREF HILIGHT_COLOUR = RGB(255, 255, 255);
constexpr COLORREF TITLE_COLOUR = RGB(0, 0, 128);

void FillSolid(HDC hdc, const RECT& rect, COLORREF colour);
// A one-pixel frame inside rect: topLeft on the left and top edges, bottomRight on the others.
void DrawEdgePair(HDC hdc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
// Every other pixel of the frame just inside rect, in colour.
void DrawFocusFrame(HDC hdc, const RECT& rect, COLORREF colour);

// The font of dialogs and controls that were given none: "MS Sans Serif" 8 points. Shared,
// never deleted.
HFONT DefaultControlFont();
// A font for a dialog's face and point size (96 dots per inch); the caller deletes it.
HFONT CreatePointFont(const char* face, int32_t points, bool bold);

// The font's average character width and cell height: the base units of dialog units.
SIZE FontBaseUnits(HFONT font);

// Sends WM_COMMAND (id, code; lParam the control) to the control's parent.
void NotifyParent(HWND control, uint16_t code);

// Per-window state of a control kind, created on first use and dropped on WM_NCDESTROY. A
// procedure holds its window's state for the whole call: the window may be destroyed by a
// parent's handler while the control is still on the stack.
template <typename State>
class ControlStates {
  public:
    std::shared_ptr<State> Of(HWND hwnd) {
        auto& slot = states_[hwnd];
        if (!slot) slot = std::make_shared<State>();
        return slot;
    }
    std::shared_ptr<State> Find(HWND hwnd) const {
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    void Drop(HWND hwnd) { states_.erase(hwnd); }

  private:
    std::unordered_map<HWND, std::shared_ptr<State>> states_;
};

}  // namespace plat
