// Dialog boxes: the program's templates, creation in dialog units, the dialog class's default
// procedure and the modal loop with its keyboard handling.
#include "platform/controls/dialog.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/controls/control_drawing.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi_object.h"

namespace plat {
namespace {

// One declared template per pair of instance and identifier; AddDialogResource overwrites the
// template of a pair already present instead of adding a second entry.
struct DialogResource {
    HINSTANCE instance;
    uint16_t id;
    DialogTemplate dialog;
};
// Searched linearly. FindDialogResource returns pointers into this vector, and a push_back that
// reallocates it invalidates them, so a caller that may add resources while using one works on a
// copy.
std::vector<DialogResource> resources;

// Lives from just after the dialog window is created until DialogBoxIndirectParam returns.
// EndDialog sets ended and result; the modal loop's predicate reads ended. The default base of {4,
// 8} maps one dialog unit to one pixel on each axis.
struct DialogState {
    DLGPROC proc = nullptr;
    bool ended = false;
    intptr_t result = 0;
    HFONT font = nullptr;
    SIZE base{4, 8};
};
// Held by shared_ptr so that DialogBoxIndirectParam's local copy can still read ended and result
// after the entry is erased, and a procedure call in DefDlgProc keeps its state alive.
std::unordered_map<HWND, std::shared_ptr<DialogState>> dialogs;

// Null for a window that DialogBoxIndirectParam did not register or has already erased; EndDialog,
// MapDialogRect and DefDlgProc treat that as "not a dialog".
std::shared_ptr<DialogState> StateOf(HWND hwnd) {
    auto it = dialogs.find(hwnd);
    return it == dialogs.end() ? nullptr : it->second;
}

// Only a class named "button", in any letter case, counts; a class copied under another name is
// not recognised here.
bool IsButton(HWND hwnd) {
    char name[16];
    return GetClassName(hwnd, name, sizeof name) > 0 && strcasecmp(name, "button") == 0;
}

// The low four bits of the style. BS_PUSHBUTTON is 0 and BS_DEFPUSHBUTTON 1, so a type of at most
// 1 is a push button of either kind, while BS_OWNERDRAW (0xB) is not.
uint32_t ButtonType(HWND hwnd) {
    return static_cast<uint32_t>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

// Follows the sibling chain from the first child, so the list starts at the top of the z-order.
std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

// Children are kept top of the z-order first, which is the reverse of their creation; the
// dialog's order is the template's.
std::vector<HWND> InTemplateOrder(HWND dialog) {
    std::vector<HWND> c = Children(dialog);
    std::reverse(c.begin(), c.end());
    return c;
}

// The first enabled, visible WS_TABSTOP control in template order. Without one it falls back to
// the first control even though that is not a tab stop, and it gives null for a dialog with no
// children.
HWND FirstTabStop(HWND dialog) {
    std::vector<HWND> order = InTemplateOrder(dialog);
    for (HWND c : order)
        if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(c) && IsWindowVisible(c)) return c;
    return order.empty() ? nullptr : order.front();
}

// Wraps around the enabled, visible tab stops. With 3 stops and the focus on stop 0, going
// backwards gives (0 + 3 - 1) % 3 = 2; going forwards from stop 2 gives 0. When the focus is on
// none of them, stop 0 gets it in either direction.
void MoveFocus(HWND dialog, bool backwards) {
    std::vector<HWND> stops;
    for (HWND c : InTemplateOrder(dialog))
        if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(c) && IsWindowVisible(c))
            stops.push_back(c);
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), GetFocus());
    size_t i = it == stops.end() ? 0 : static_cast<size_t>(it - stops.begin());
    size_t n = stops.size();
    SetFocus(stops[it == stops.end() ? 0 : (backwards ? (i + n - 1) % n : (i + 1) % n)]);
}

// Enter, Escape and Tab within the dialog; true when the key was used.
bool DialogKey(HWND dialog, const MSG& m) {
    // Only key-downs aimed at the dialog itself or at one of its descendants are taken; anything
    // else goes on to normal dispatch.
    if (m.message != WM_KEYDOWN || !m.hwnd || (m.hwnd != dialog && !IsChild(dialog, m.hwnd))) return false;
    switch (m.wParam) {
        case VK_RETURN: {
            HWND button = nullptr;
            HWND focus = GetFocus();
            // A focused push button takes Enter itself. A focused owner-drawn button does not, so
            // Enter then falls to the first BS_DEFPUSHBUTTON in template order.
            if (focus && IsChild(dialog, focus) && IsButton(focus) && ButtonType(focus) <= BS_DEFPUSHBUTTON) {
                button = focus;
            } else {
                for (HWND c : InTemplateOrder(dialog))
                    if (IsButton(c) && ButtonType(c) == BS_DEFPUSHBUTTON) {
                        button = c;
                        break;
                    }
            }
            // With no button found, the command still carries IDOK, and lParam is the IDOK
            // control, or null when the dialog has none.
            int32_t id = button ? GetDlgCtrlID(button) : IDOK;
            if (!button) button = GetDlgItem(dialog, IDOK);
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button));
            return true;
        }
        case VK_ESCAPE:
            // Escape always sends IDCANCEL, whether or not such a control exists; lParam is then
            // null.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(IDCANCEL), BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return true;
        case VK_TAB:
            // A negative key state means Shift is held, which reverses the Tab order.
            MoveFocus(dialog, GetKeyState(VK_SHIFT) < 0);
            return true;
        default:
            return false;
    }
}

}  // namespace

void AddDialogResource(HINSTANCE instance, uint16_t id, DialogTemplate dialog) {
    for (DialogResource& r : resources)
        if (r.instance == instance && r.id == id) {
            r.dialog = std::move(dialog);
            return;
        }
    resources.push_back(DialogResource{instance, id, std::move(dialog)});
}

const DialogTemplate* FindDialogResource(HINSTANCE instance, const char* name) {
    if (!name) return nullptr;
    uint16_t id = 0;
    // Two forms are accepted: an identifier packed into the pointer (below 0x10000) and "#"
    // followed by decimal digits, so "#101" finds 101. Any other string gives null.
    if (IS_INTRESOURCE(name)) {
        id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    } else if (name[0] == '#') {
        id = static_cast<uint16_t>(std::strtoul(name + 1, nullptr, 10));
    } else {
        return nullptr;
    }
    for (const DialogResource& r : resources)
        if (r.instance == instance && r.id == id) return &r.dialog;
    return nullptr;
}

intptr_t DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    const DialogTemplate* t = FindDialogResource(instance, templateName);
    if (!t) return -1;
    DialogTemplate copy = *t;  // the dialog may declare resources while it runs
    return DialogBoxIndirectParam(instance, copy, owner, proc, param);
}

intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                                LPARAM param) {
    // An owner that is no longer a window fails before anything is created.
    if (owner && !IsWindow(owner)) return -1;
    HFONT font = CreatePointFont(t.fontFace.c_str(), t.pointSize, false);
    // When the template's font cannot be made, the shared default is used; the cleanup paths then
    // delete the font only when it is not that default.
    if (!font) font = DefaultControlFont();
    SIZE base = FontBaseUnits(font);
    // Dialog units into pixels with truncating division. With base {6, 13}, 40 x units give 40 * 6
    // / 4 = 60 pixels, and 20 y units give 20 * 13 / 8 = 32.
    auto px = [&](int32_t units) { return units * base.cx / 4; };
    auto py = [&](int32_t units) { return units * base.cy / 8; };

    // WS_VISIBLE is removed so the dialog stays hidden until WM_INITDIALOG has run; WS_CHILD is
    // replaced by WS_POPUP.
    uint32_t style = (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    if (t.style & DS_MODALFRAME) style |= WS_DLGFRAME;
    // One pixel is added on each side when there is a border or a dialog frame.
    int32_t border = (style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
    int32_t width = px(t.cx) + 2 * border, height = py(t.cy) + 2 * border;
    int32_t x = 0, y = 0;
    if (t.style & DS_CENTER) {
        RECT around;
        // Centres on the owner's window rectangle, or on the desktop when there is no owner or its
        // rectangle cannot be read. With an owner from 100 to 500 and a width of 200, x = (100 +
        // 500 - 200) / 2 = 200.
        if (!owner || !GetWindowRect(owner, &around)) GetWindowRect(GetDesktopWindow(), &around);
        x = (around.left + around.right - width) / 2;
        y = (around.top + around.bottom - height) / 2;
    } else {
        POINT origin{0, 0};
        if (owner) ClientToScreen(owner, &origin);
        x = origin.x + px(t.x);
        y = origin.y + py(t.y);
    }
    HWND dialog = CreateWindowEx(0, DIALOG_CLASS, t.caption.c_str(), style, x, y, width, height, owner, 0,
                                 instance, nullptr);
    if (!dialog) {
        if (font != DefaultControlFont()) DeleteObject(font);
        return -1;
    }
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->font = font;
    state->base = base;
    // Messages sent during CreateWindowEx reach DefDlgProc with no state, so the dialog procedure
    // sees nothing before this registration; from here on WM_GETFONT answers the dialog's font.
    dialogs[dialog] = state;
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    for (const DialogItemTemplate& item : t.items) {
        // A handler run while an earlier control was created may have destroyed the dialog, so
        // creation stops. A control that fails to be created is skipped without error.
        if (!IsWindow(dialog)) break;
        HWND c =
            CreateWindowEx(0, item.className.c_str(), item.text.c_str(), WS_CHILD | WS_VISIBLE | item.style,
                           px(item.x), py(item.y), px(item.cx), py(item.cy), dialog,
                           static_cast<HMENU>(static_cast<uint16_t>(item.id)), instance, nullptr);
        if (c) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }
    HWND ownerTop = GetWindow(dialog, GW_OWNER);
    bool disabledOwner = false;
    if (IsWindow(dialog)) {
        HWND first = FirstTabStop(dialog);
        // wParam is the control that would get the focus; a nonzero answer from the procedure lets
        // it have it.
        LRESULT focusFirst = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
        if (focusFirst && first && IsWindow(first)) SetFocus(first);
        // A procedure that calls EndDialog in WM_INITDIALOG gets its result back without the
        // dialog ever being shown or the owner disabled.
        if (IsWindow(dialog) && !state->ended) {
            ShowWindow(dialog, SW_SHOW);
            // The owner is disabled only when it was enabled, and it is re-enabled only in that
            // case.
            if (ownerTop && IsWindowEnabled(ownerTop)) {
                EnableWindow(ownerTop, false);
                disabledOwner = true;
            }
            RunModalLoop([&] { return state->ended || !IsWindow(dialog); },
                         [&](const MSG& m) { return DialogKey(dialog, m); });
        }
    }
    // The owner comes back before the dialog goes, so that it is the one activated.
    if (disabledOwner && IsWindow(ownerTop)) EnableWindow(ownerTop, true);
    DestroyWindow(dialog);
    dialogs.erase(dialog);
    if (font != DefaultControlFont()) DeleteObject(font);
    // A dialog destroyed without EndDialog yields -1.
    return state->ended ? state->result : -1;
}

// Only marks the dialog; the modal loop notices on its next check. A second call overwrites the
// result, and a window that is not an open dialog gives false.
bool EndDialog(HWND dialog, intptr_t result) {
    auto state = StateOf(dialog);
    if (!state) return false;
    state->ended = true;
    state->result = result;
    return true;
}

uint32_t GetDlgItemText(HWND dialog, int32_t id, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    // The buffer is emptied first, so a missing control leaves an empty string and returns 0.
    buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<uint32_t>(GetWindowText(item, buffer, size)) : 0;
}

bool SetDlgItemText(HWND dialog, int32_t id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item && SetWindowText(item, text);
}

LRESULT SendDlgItemMessage(HWND dialog, int32_t id, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control also gives 0, which cannot be told apart from a control that answers 0.
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

// The same truncating formula used at creation. With base {6, 13}, a bottom of 8 becomes 8 * 13 /
// 8 = 13.
bool MapDialogRect(HWND dialog, RECT* rect) {
    auto state = StateOf(dialog);
    if (!state || !rect) return false;
    rect->left = rect->left * state->base.cx / 4;
    rect->right = rect->right * state->base.cx / 4;
    rect->top = rect->top * state->base.cy / 8;
    rect->bottom = rect->bottom * state->base.cy / 8;
    return true;
}

LRESULT DefDlgProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    auto state = StateOf(hwnd);
    if (state && state->proc) {
        // A nonzero answer from the dialog procedure is returned as the result. A procedure
        // therefore cannot both handle a message and return 0, and the defaults below run whenever
        // it answers 0.
        intptr_t answer = state->proc(hwnd, msg, wParam, lParam);
        if (answer) return answer;
    }
    switch (msg) {
        case WM_INITDIALOG:
            return 0;
        case WM_CLOSE:
            // Closing a dialog is its Cancel; the procedure decides.
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(IDCANCEL), BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
            return 0;
        case WM_GETFONT:
            // The font that DialogBoxIndirectParam stored; the dialog owns it and deletes it when
            // it closes.
            return state ? reinterpret_cast<LRESULT>(state->font) : 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat
