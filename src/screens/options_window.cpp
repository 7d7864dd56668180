/*
 * Runs the options pop-up. At creation it switches the layout frame to the owner's window
 * rectangle, so design places scale to the owner, then picks and loads a skin and creates OK, the
 * two slider thumbs and, only for the quest skin, the two detail buttons. A thumb becomes
 * draggable when its pressed state is drawn. Mouse moves then slide it along its track and set the
 * volume, and any button-up ends every drag. Window state lives in the single options object, and
 * WM_DESTROY frees the skin, restores the saved frame and re-enables the owner.
 */
#include "screens/options_window.h"

#include "audio/sound_front_end.h"
#include "platform/controls/controls.h"
#include "quest/quest_view.h"
#include "screens/popup_skin.h"
#include "screens/screen_windows.h"
#include "shell/button_drawing.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

// These values index tracks, dragging and lastMouse, and serve as the slider argument of
// CreateThumb.
constexpr int MUSIC = 0;
constexpr int EFFECTS = 1;

// Design units of the owner, relative to the options window.
constexpr ScreenPlace TRACKS[2] = {options_places::MUSIC_TRACK, options_places::EFFECT_TRACK};
constexpr int32_t THUMB_OFFSET = options_places::THUMB_MIDDLE;
constexpr int32_t THUMB_WIDTH = options_places::THUMB_WIDTH;
constexpr int32_t THUMB_HEIGHT = options_places::THUMB_HEIGHT;

struct OptionsState {
    RECT tracks[2]{};  // pixels
    bool dragging[2]{};
    POINT lastMouse[2]{};
    SkinBitmaps skin;
    bool questSkin = false;
    int16_t robot = 0;
    RECT ownerRect{};
    LayoutFrame savedFrame{};
};

OptionsState options;

// Gives the pixel x of a thumb's left edge for a volume on the full 0 to 65535 range, less the
// thumb's centre offset. With a track from 100 to 300 and volume 32768, the centre lands at 100 +
// 200 * 32768 / 65535 = 200.
int32_t ThumbX(const RECT& track, uint16_t volume) {
    return track.left + (track.right - track.left) * static_cast<int32_t>(volume) / 65535 -
           DesignToPixelsX(THUMB_OFFSET);
}

void CreateThumb(HWND hwnd, int slider, uint16_t volume, HINSTANCE instance) {
    const RECT& t = options.tracks[slider];
    CreateWindowEx(0, "OurButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, ThumbX(t, volume), t.top,
                   DesignToPixelsX(THUMB_WIDTH), DesignToPixelsY(THUMB_HEIGHT), hwnd,
                   static_cast<HMENU>(slider == MUSIC ? OPTIONS_MUSIC_THUMB : OPTIONS_EFFECT_THUMB), instance,
                   nullptr);
}

// The frame must be replaced before any DesignToPixels call here, because the tracks and thumbs
// are scaled against it. savedFrame holds the previous frame until WM_DESTROY.
void CreateOptions(HWND hwnd, const CREATESTRUCT* cs) {
    HWND owner = cs->hwndParent;
    options.robot = GetRobotIndex();
    GetWindowRect(owner, &options.ownerRect);
    ReplaceLayoutFrame(WindowLayoutFrame(owner), &options.savedFrame);
    for (int i = 0; i < 2; ++i) {
        const ScreenPlace& d = TRACKS[i];
        options.tracks[i] = RECT{DesignToPixelsX(d.x), DesignToPixelsY(d.y), DesignToPixelsX(d.right()),
                                 DesignToPixelsY(d.bottom())};
        options.dragging[i] = false;
    }
    const PopupSkin skin = ChoosePopupSkin(POPUP_OPTIONS);
    LoadSkinBitmaps(POPUP_OPTIONS, skin, options.robot, &options.skin);
    // Only the quest skin has detail bitmaps and detail buttons, so DrawItem's detail cases are
    // reached only then.
    options.questSkin = skin == SKIN_QUEST;
    if (options.questSkin) {
        CreateDesignButton(hwnd, OPTIONS_LOW_DETAIL, options_places::LOW_DETAIL, cs->hInstance);
        CreateDesignButton(hwnd, OPTIONS_HIGH_DETAIL, options_places::HIGH_DETAIL, cs->hInstance);
    }
    CreateDesignButton(hwnd, OPTIONS_OK, options_places::OK, cs->hInstance);
    CreateThumb(hwnd, MUSIC, GetMusicVolume(), cs->hInstance);
    CreateThumb(hwnd, EFFECTS, GetEffectVolume(), cs->hInstance);
    // The owner stays disabled until WM_DESTROY re-enables it.
    DisablePopupOwner(hwnd);
}

void DrawItem(HWND hwnd, const DRAWITEMSTRUCT* item) {
    const SkinBitmaps& s = options.skin;
    // A full-size quest view means high detail is chosen; each detail button picks its chosen or
    // not-chosen picture from this flag.
    const bool full = IsQuestViewFullSize() != 0;
    switch (item->CtlID) {
        case OPTIONS_OK:
            DrawButtonBitmap(item, s[SKIN_OK_NORMAL], s[SKIN_OK_PRESSED]);
            break;
        case OPTIONS_MUSIC_THUMB:
        case OPTIONS_EFFECT_THUMB:
            // A pressed thumb hands the mouse to the window, which moves it along its track.
            if (item->itemState & ODS_SELECTED) {
                SetCapture(hwnd);
                options.dragging[item->CtlID == OPTIONS_MUSIC_THUMB ? MUSIC : EFFECTS] = true;
            }
            DrawButtonBitmap(item, s[SKIN_THUMB_NORMAL], s[SKIN_THUMB_PRESSED]);
            break;
        case OPTIONS_LOW_DETAIL: {
            HBITMAP b = full ? s[SKIN_LOW_DETAIL_NOT_CHOSEN] : s[SKIN_LOW_DETAIL_CHOSEN];
            DrawButtonBitmap(item, b, b);
            break;
        }
        case OPTIONS_HIGH_DETAIL: {
            HBITMAP b = full ? s[SKIN_HIGH_DETAIL_CHOSEN] : s[SKIN_HIGH_DETAIL_NOT_CHOSEN];
            DrawButtonBitmap(item, b, b);
            break;
        }
        default:
            break;
    }
}

void Drag(HWND hwnd, LPARAM lParam) {
    // Unsigned, as the window has always read them: a point left of or above the window is
    // far outside every track.
    const int32_t x = LOWORD(static_cast<uintptr_t>(lParam));
    const int32_t y = HIWORD(static_cast<uintptr_t>(lParam));
    for (int i = 0; i < 2; ++i) {
        if (!options.dragging[i]) continue;
        // lastMouse is updated for each dragging slider before the bounds test, so it also follows
        // the mouse outside the track.
        options.lastMouse[i] = POINT{x, y};
        const RECT& t = options.tracks[i];
        // Points outside the track rectangle leave the thumb and volume unchanged. Because x equal
        // to t.right is excluded, the volume stays below 65535: on a 200-pixel track the last
        // pixel gives 199 * 65535 / 200 = 65207.
        if (x < t.left || x >= t.right || y < t.top || y >= t.bottom) continue;
        HWND thumb = GetDlgItem(hwnd, i == MUSIC ? OPTIONS_MUSIC_THUMB : OPTIONS_EFFECT_THUMB);
        // The thumb is placed so that its centre offset sits under the cursor, the reverse of
        // ThumbX.
        MoveWindow(thumb, x - DesignToPixelsX(THUMB_OFFSET), t.top, DesignToPixelsX(THUMB_WIDTH),
                   DesignToPixelsY(THUMB_HEIGHT), true);
        // The volume is the cursor's share of the track width: 100 pixels into a 200-pixel track
        // gives 100 * 65535 / 200 = 32767.
        const auto volume = static_cast<uint16_t>((x - t.left) * 65535 / (t.right - t.left));
        if (i == MUSIC) {
            SetMusicVolume(volume);
        } else {
            SetEffectVolume(volume);
        }
    }
}

void Command(HWND hwnd, uint16_t id) {
    switch (id) {
        case OPTIONS_OK:
            // Closing goes through WM_DESTROY, which undoes what CreateOptions set up.
            DestroyWindow(hwnd);
            break;
        case OPTIONS_LOW_DETAIL:
        case OPTIONS_HIGH_DETAIL:
            // Both detail buttons are redrawn, because choosing one also changes the picture of
            // the other.
            SetQuestViewFullSize(id == OPTIONS_HIGH_DETAIL ? 1 : 0);
            RedrawAtOnce(GetDlgItem(hwnd, OPTIONS_LOW_DETAIL));
            RedrawAtOnce(GetDlgItem(hwnd, OPTIONS_HIGH_DETAIL));
            break;
        default:
            break;
    }
}

}  // namespace

void CreateOptionsWindow(HINSTANCE instance, HWND owner) {
    CreatePopupOnOwner("OptionsWindow", instance, owner, options_places::WINDOW);
}

LRESULT OptionsWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // The shared pop-up handler answers palette, cursor and close-command messages first, so the
    // switch below never sees the ones it takes.
    if (HandlePopupMessage(hwnd, msg, wParam, lParam, &answer)) return answer;
    switch (msg) {
        case WM_CREATE:
            CreateOptions(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_DRAWITEM:
            DrawItem(hwnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_MOUSEMOVE:
            Drag(hwnd, lParam);
            return 0;
        case WM_LBUTTONUP:
            // Any button-up ends both drags, and the focus goes back to the pop-up.
            ReleaseCapture();
            options.dragging[MUSIC] = options.dragging[EFFECTS] = false;
            SetFocus(hwnd);
            return 0;
        case WM_COMMAND:
            Command(hwnd, LOWORD(wParam));
            return 0;
        case WM_PAINT:
            PaintPopupBackground(hwnd, options.skin[SKIN_BACKGROUND]);
            return 0;
        case WM_DESTROY:
            FreeSkinBitmaps(&options.skin);
            RestoreLayoutFrame(options.savedFrame);
            EnablePopupOwner(hwnd);
            options.dragging[MUSIC] = options.dragging[EFFECTS] = false;
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
