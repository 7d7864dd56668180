// Window classes: registration, lookup by name without regard to case, class information.
#include <strings.h>

#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace {

std::vector<std::shared_ptr<wm::WindowClass>> classes;
ATOM nextAtom = 0xC000;
bool systemClassesMade = false;

// The system's control classes exist from the first lookup on, and again after a reset.
void MakeSystemClasses() {
    if (systemClassesMade) return;
    systemClassesMade = true;
    RegisterControlClasses();
}

bool SameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

}  // namespace

namespace wm {

std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance) {
    if (!name) return nullptr;
    MakeSystemClasses();
    // The program's own class first, then a class for every instance.
    for (auto& c : classes)
        if (SameName(c->name, name) && c->wc.hInstance == instance && instance) return c;
    for (auto& c : classes)
        if (SameName(c->name, name) && (!c->wc.hInstance || (c->wc.style & CS_GLOBALCLASS))) return c;
    return nullptr;
}

void ResetClasses() {
    classes.clear();
    systemClassesMade = false;
}

}  // namespace wm

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
    if (wc->cbWndExtra < 0 || wc->cbWndExtra > 1024 || wc->cbClsExtra < 0) return 0;
    for (auto& c : classes)
        if (SameName(c->name, wc->lpszClassName) && c->wc.hInstance == wc->hInstance) return 0;
    auto c = std::make_shared<wm::WindowClass>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = nullptr;
    c->atom = nextAtom++;
    classes.push_back(c);
    return c->atom;
}

bool UnregisterClass(const char* className, HINSTANCE instance) {
    if (!className) return false;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (SameName((*it)->name, className) && (*it)->wc.hInstance == instance) {
            // Windows of the class keep their record of it until they go.
            for (HWND h : wm::AllWindows()) {
                wm::Window* w = wm::Get(h);
                if (w && w->cls == *it) return false;
            }
            classes.erase(it);
            return true;
        }
    }
    return false;
}

bool GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc) {
    if (!wc) return false;
    auto c = wm::FindClass(className, instance);
    if (!c) return false;
    *wc = c->wc;
    return true;
}

}  // namespace plat
