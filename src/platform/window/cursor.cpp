// Cursors, icons and the program instance. Cursors are shapes that the display shows; icons
// are tokens (nothing draws them).
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_internal.h"

namespace plat {

// system marks the two shared static cursors, which DestroyCursor never frees; every other cursor
// is allocated by LoadCursor.
struct CursorObject {
    CursorPicture shape;
    bool system;
};
struct IconObject {
    int32_t unused;
};
struct InstanceObject {
    int32_t unused;
};

namespace {

struct CursorResource {
    HINSTANCE instance;
    std::string name;
    CursorPicture shape;
};
// Filled by AddCursorResource and never emptied; the search in order means the first registration
// of an instance and name wins.
std::vector<CursorResource> cursorResources;

CursorObject arrowCursor{CursorPicture::Arrow, true};
CursorObject waitCursor{CursorPicture::Wait, true};
IconObject applicationIcon{0};
InstanceObject programInstance{0};

}  // namespace

HINSTANCE GetProgramInstance() {
    return &programInstance;
}

void AddCursorResource(HINSTANCE instance, const char* name, CursorPicture shape) {
    if (!name) return;
    cursorResources.push_back(CursorResource{instance, name, shape});
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (!name) return nullptr;
    if (!instance) {
        // With no instance only the two shared cursors are known; any other name gives null.
        if (name == IDC_ARROW || strcasecmp(name, IDC_ARROW) == 0) return &arrowCursor;
        if (name == IDC_WAIT || strcasecmp(name, IDC_WAIT) == 0) return &waitCursor;
        return nullptr;
    }
    if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) return nullptr;  // a number: none of ours
    // A registered name is tried before CursorPictureFromName. Each hit returns a new object,
    // which the caller frees with DestroyCursor.
    for (const CursorResource& r : cursorResources)
        if (r.instance == instance && strcasecmp(r.name.c_str(), name) == 0)
            return new CursorObject{r.shape, false};
    CursorPicture shape{};
    if (CursorPictureFromName(name, shape)) return new CursorObject{shape, false};
    return nullptr;
}

bool DestroyCursor(HCURSOR cursor) {
    // A shared cursor is not freed but still reports success; null gives false.
    if (!cursor || cursor->system) return cursor != nullptr;
    // The current cursor is moved to the arrow before the delete, so it never points at freed
    // memory.
    if (GetCursor() == cursor) SetCursor(&arrowCursor);
    delete cursor;
    return true;
}

CursorPicture GetCursorShape(HCURSOR cursor) {
    return cursor ? cursor->shape : CursorPicture::Arrow;
}

// Any non-null name gives the same static icon, so DestroyIcon has nothing to free.
HICON LoadIcon(HINSTANCE, const char* name) {
    if (!name) return nullptr;
    return &applicationIcon;
}

bool DestroyIcon(HICON icon) {
    return icon != nullptr;
}

}  // namespace plat
