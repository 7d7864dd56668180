/*
 * Shows the program's desktop surface in an SDL window and turns SDL events into the platform's
 * input events. StartSdlDisplay creates the window, renderer and texture and registers these
 * functions with the window layer through a DisplayBackend. SdlPresent then copies the desktop
 * surface into a streaming texture, which the renderer scales to the window through its logical
 * size. Incoming SDL events, and events the Inject functions push themselves, pass through the
 * same Translate path into PushInput. All state lives in file-scope variables that StopSdlDisplay
 * resets, so Start must come before the rest.
 */
#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/cursor_images.h"
#include "platform/gdi/surface.h"
#include "platform/window/display_backend.h"
#include "platform/window/window.h"

namespace plat {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// Remembered so that MakeTexture builds a new texture only when the desktop surface changes its
// size or depth.
int32_t textureWidth = 0, textureHeight = 0, textureDepth = 0;
// Registered once and kept across a stop and a new start; Wake pushes it only to end an SDL wait,
// and Translate ignores it.
Uint32 wakeEvent = 0;
bool fullScreen = false;
// SDL's drivers without a screen (dummy, offscreen) cannot block in a wait: SDL polls them
// every millisecond, a few percent of a core while the program does nothing. On those the
// wait is ours, on a condition that Wake() signals; nothing else brings them input.
bool ownWait = false;
std::mutex wakeLock;
std::condition_variable wakeSignal;
// Set by Wake and cleared by WaitForInput, both under wakeLock, so a Wake that comes before the
// wait begins is not lost.
bool wakePending = false;
constexpr size_t CURSOR_SHAPES = 8;
SDL_Cursor* cursors[CURSOR_SHAPES] = {};  // made from GDI's pictures on first use
int shownCursor = -1;
std::vector<uint32_t> converted;  // an 8-bit desktop as ARGB8888
int physicalDown[256] = {};       // per virtual key, how many physical keys hold it down

// One table serves both directions; where two keys share a virtual key (Shift, Control, Alt,
// Enter), KeycodeOf gets the first one listed.
struct KeyPair {
    SDL_Keycode key;
    uint32_t vk;
};

const KeyPair keyTable[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CANCEL, VK_CANCEL},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// Letters, digits and F1..F12 map by range, e.g. SDLK_c gives 'A' + 2 = 'C'; the rest go through
// keyTable, and 0 means the key is unmapped, which Translate drops.
uint32_t VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(key - SDLK_F1);
    // Keypad 0 is handled on its own, outside the KP_1..KP_9 range that is mapped by offset:
    // SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2.
    if (key == SDLK_KP_0) return VK_NUMPAD0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<uint32_t>(key - SDLK_KP_1);
    for (const KeyPair& p : keyTable)
        if (p.key == key) return p.vk;
    return 0;
}

// The inverse of VirtualKeyOf, used by SdlInjectKey; a virtual key with no SDL key becomes
// SDLK_UNKNOWN.
SDL_Keycode KeycodeOf(uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + static_cast<SDL_Keycode>(vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + static_cast<SDL_Keycode>(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return SDLK_F1 + static_cast<SDL_Keycode>(vk - VK_F1);
    if (vk == VK_NUMPAD0) return SDLK_KP_0;
    if (vk > VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return SDLK_KP_1 + static_cast<SDL_Keycode>(vk - VK_NUMPAD0 - 1);
    for (const KeyPair& p : keyTable)
        if (p.vk == vk) return p.key;
    return SDLK_UNKNOWN;
}

// Any button that is neither right nor middle, the extra side buttons included, counts as Left.
MouseButton ButtonOf(Uint8 b) {
    return b == SDL_BUTTON_RIGHT    ? MouseButton::Right
           : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                    : MouseButton::Left;
}

Uint8 SdlButtonOf(MouseButton b) {
    return b == MouseButton::Right    ? SDL_BUTTON_RIGHT
           : b == MouseButton::Middle ? SDL_BUTTON_MIDDLE
                                      : SDL_BUTTON_LEFT;
}

void ToggleFullScreen() {
    if (!window) return;
    // Desktop full screen keeps the screen's mode; the renderer's logical size scales the picture,
    // and SdlPresent redraws it at once.
    fullScreen = !fullScreen;
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SdlPresent();
}

// Mouse positions in events are already in desktop pixels: the renderer's logical size is the
// desktop's, and SDL maps positions through it.
void Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL's own repeats are ignored: the window manager repeats on the platform clock.
            if (e.key.repeat) return;
            uint32_t vk = VirtualKeyOf(e.key.keysym.sym);
            if (!vk) return;
            // Two physical keys share one virtual key (left and right Shift, both Enters): it is
            // up when the last of them is released.
            int& held = physicalDown[vk];
            // Example: left Shift down makes held 1 and sends KeyDown; right Shift down makes 2,
            // no event; left up makes 1, no event; right up makes 0 and sends KeyUp.
            if (e.type == SDL_KEYDOWN) {
                if (++held > 1) return;
            } else {
                // An up with no matching down, such as a key pressed before the window had focus,
                // sends nothing.
                if (held == 0) return;
                if (--held > 0) return;
            }
            PushInput(InputEvent{e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp, vk});
            return;
        }
        case SDL_MOUSEMOTION:
            // A move carries no button; Left only fills the field.
            PushInput(InputEvent{InputKind::MouseMove, 0, MouseButton::Left, e.motion.x, e.motion.y});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PushInput(InputEvent{e.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp,
                                 0, ButtonOf(e.button.button), e.button.x, e.button.y});
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    PushInput(InputEvent{InputKind::CloseRequest});
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    PushInput(InputEvent{InputKind::AppActive});
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The window manager lets go of every held key.
                    for (int& n : physicalDown)
                        n = 0;
                    PushInput(InputEvent{InputKind::AppInactive});
                    return;
                // The window's contents must be drawn again after it is uncovered or resized.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SdlPresent();
                    return;
                default:
                    return;
            }
        default:
            return;
    }
}

void PollAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Translate(e);
}

// UINT32_MAX waits without limit, any other value is a timeout in milliseconds; after the first
// event, or the timeout, every queued event is translated.
void WaitForInput(uint32_t timeoutMs) {
    if (ownWait) {
        {
            std::unique_lock<std::mutex> hold(wakeLock);
            auto woken = [] { return wakePending; };
            if (timeoutMs == UINT32_MAX) {
                wakeSignal.wait(hold, woken);
            } else {
                wakeSignal.wait_for(hold, std::chrono::milliseconds(timeoutMs), woken);
            }
            // One pending flag stands for any number of Wake calls made since the last wait.
            wakePending = false;
        }
        PollAll();
        return;
    }
    SDL_Event e;
    int got =
        timeoutMs == UINT32_MAX ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs));
    // got is 0 on timeout or error; then only the queue is drained.
    if (got) Translate(e);
    PollAll();
}

// Covers both kinds of wait: the SDL event ends SDL_WaitEvent, and the flag with its signal ends
// the wait on wakeSignal.
void Wake() {
    SDL_Event e;
    SDL_zero(e);
    e.type = wakeEvent;
    SDL_PushEvent(&e);
    {
        std::lock_guard<std::mutex> hold(wakeLock);
        wakePending = true;
    }
    wakeSignal.notify_all();
}

SDL_Cursor* MakeCursor(CursorPicture shape) {
    const CursorImage& image = GetCursorImage(shape);
    std::vector<uint32_t> argb = CursorImageArgb(image);
    // The surface wraps argb's memory without owning it, and it is freed here, before argb goes
    // away.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Cursor* c = SDL_CreateColorCursor(s, image.hotX, image.hotY);
    SDL_FreeSurface(s);
    return c;
}

void ShowCursorShape(CursorPicture shape) {
    auto i = static_cast<size_t>(shape);
    if (i >= CURSOR_SHAPES) return;
    if (!cursors[i]) cursors[i] = MakeCursor(shape);
    // A display without a mouse pointer (the dummy driver) makes no cursors; it still knows
    // which one it shows.
    if (cursors[i]) SDL_SetCursor(cursors[i]);
    shownCursor = static_cast<int>(i);
}

bool MakeTexture(const Surface& d) {
    // When creation fails, texture stays null, so the next call with the same size tries again.
    if (texture && textureWidth == d.width && textureHeight == d.height && textureDepth == d.bitsPerPixel)
        return true;
    if (texture) SDL_DestroyTexture(texture);
    // 16-bit surfaces are uploaded as they are; every other depth goes through the palette
    // conversion in DrawDesktop, which writes ARGB8888.
    Uint32 format = d.bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, d.width, d.height);
    textureWidth = d.width;
    textureHeight = d.height;
    textureDepth = d.bitsPerPixel;
    // The logical size makes the renderer scale the desktop to the window with its aspect kept,
    // and it maps mouse positions back.
    SDL_RenderSetLogicalSize(renderer, d.width, d.height);
    return texture != nullptr;
}

// Window coordinates of a desktop point, the inverse of SDL's logical mapping.
void DesktopToWindow(int32_t x, int32_t y, int& wx, int& wy) {
    if (!renderer) {
        wx = x;
        wy = y;
        return;
    }
    // The point is taken at the middle of the desktop pixel, so that after scaling it maps back to
    // that pixel and not to a neighbour.
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
}

// SDL's drivers that show nothing.
bool IsScreenlessDriver(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

// Whether SDL_VIDEODRIVER (a name, or names separated by commas) names driver.
bool IsDriverAskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    const std::string_view names(asked);
    const size_t length = std::strlen(driver);
    size_t start = 0;
    // The condition reaches the segment after the last comma; start passes the end only after it.
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string_view::npos) end = names.size();
        if (end - start == length && SDL_strncasecmp(asked + start, driver, length) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Names the display variables SDL would have used, for the message printed when no screen was
// found.
std::string NoDisplayReason() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX = x && *x;
    const bool hasWayland = wayland && *wayland;
    if (!hasX && !hasWayland) return "DISPLAY and WAYLAND_DISPLAY are not set";
    std::string reason = "cannot open ";
    if (hasX) reason += std::string("DISPLAY=") + x;
    if (hasX && hasWayland) reason += " or ";
    if (hasWayland) reason += std::string("WAYLAND_DISPLAY=") + wayland;
    return reason;
}

}  // namespace

bool StartSdlDisplay(const char* title) {
    // A second start keeps the window that is already open and succeeds.
    if (window) return true;
    // The close button reaches the program as a close command, never as a quit; Ctrl+C in the
    // terminal ends the process as usual.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool screenless = IsScreenlessDriver(driver);
    // A screenless driver named in SDL_VIDEODRIVER is accepted and runs headless.
    if (screenless && !IsDriverAskedFor(driver)) {
        // SDL found no screen and fell back to a driver that shows nothing: the program would
        // run where nobody can see it, until killed.
        std::fprintf(stderr,
                     "velkor: no display to open a window on: %s (SDL_VIDEODRIVER=dummy runs without one)\n",
                     NoDisplayReason().c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const Surface& d = GetDesktopSurface();
    // The window starts at the desktop surface's size and may be resized; the logical size set in
    // MakeTexture keeps the picture fitted.
    window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d.width,
                              d.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    // With no accelerated renderer, the software one is tried before giving up.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    MakeTexture(d);
    if (!wakeEvent) wakeEvent = SDL_RegisterEvents(1);
    DisplayBackend b;
    b.waitForInput = WaitForInput;
    b.pollInput = PollAll;
    b.wake = Wake;
    b.present = SdlPresent;
    b.toggleFullScreen = ToggleFullScreen;
    b.showCursor = ShowCursorShape;
    b.headless = screenless;
    // Headless drivers wait on wakeSignal rather than in SDL, as described at ownWait.
    ownWait = b.headless;
    SetDisplayBackend(b);
    // A first cursor and a first picture, so the window never opens blank.
    ShowCursorShape(CursorPicture::Arrow);
    SdlPresent();
    return true;
}

void StopSdlDisplay() {
    if (!window) return;
    // The backend is cleared first, so the window layer stops calling into the display while it is
    // taken down.
    SetDisplayBackend(DisplayBackend{});
    // SDL is switched to its default cursor before the cursors made here are freed, so it is not
    // left showing a freed one.
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor*& c : cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    shownCursor = -1;
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_DestroyWindow(window);
    window = nullptr;
    fullScreen = false;
    for (int& n : physicalDown)
        n = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool IsSdlDisplayStarted() {
    return window != nullptr;
}

bool IsSdlFullScreen() {
    return fullScreen;
}

bool SdlShownCursor(CursorPicture& shape) {
    if (shownCursor < 0) return false;
    // False when SDL currently shows a cursor other than ours; a shape that could not be made is
    // still reported as recorded.
    if (cursors[shownCursor] && SDL_GetCursor() != cursors[shownCursor]) return false;
    shape = static_cast<CursorPicture>(shownCursor);
    return true;
}

namespace {

// Draws the desktop into the window's back buffer: scaled to fit, aspect kept, black around.
bool DrawDesktop() {
    if (!renderer) return false;
    const Surface& d = GetDesktopSurface();
    // An empty desktop, or no texture, draws nothing, so SdlPresent shows nothing and
    // SdlCaptureWindow fails.
    if (d.width <= 0 || !MakeTexture(d)) return false;
    if (d.bitsPerPixel == 16) {
        SDL_UpdateTexture(texture, nullptr, d.pixels.data(), d.pitch);
    } else {
        converted.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
        // Rebuilt on each draw from the current palette and fully opaque: red 255, green 0, blue
        // 128 become 0xFFFF0080.
        uint32_t lookup[256];
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& p = d.palette[static_cast<size_t>(i)];
            lookup[i] = 0xFF000000u | (uint32_t{p.red} << 16) | (uint32_t{p.green} << 8) | p.blue;
        }
        for (int32_t y = 0; y < d.height; ++y) {
            const uint8_t* row = d.pixels.data() + static_cast<size_t>(y) * d.pitch;
            uint32_t* out = converted.data() + static_cast<size_t>(y) * d.width;
            for (int32_t x = 0; x < d.width; ++x)
                out[x] = lookup[row[x]];
        }
        SDL_UpdateTexture(texture, nullptr, converted.data(), d.width * 4);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // With no rectangles, the whole texture fills the logical area; the bars left around it keep
    // the black of the clear.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    return true;
}

}  // namespace

void SdlPresent() {
    if (DrawDesktop()) SDL_RenderPresent(renderer);
}

void SdlResizeWindow(int32_t width, int32_t height) {
    if (!window) return;
    SDL_SetWindowSize(window, width, height);
    // Let the renderer see the new size before anything is drawn.
    SDL_PumpEvents();
}

bool SdlCaptureWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    if (!DrawDesktop()) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // Read in window pixels, not through the logical (desktop) size.
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    // Logical scaling is switched off for the read, so that every window pixel is read, and
    // switched back on afterwards.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetViewport(renderer, nullptr);
    int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    SDL_RenderSetLogicalSize(renderer, lw, lh);
    // The pixels are read before presenting, since the back buffer's contents are not kept after a
    // present.
    SDL_RenderPresent(renderer);
    width = w;
    height = h;
    return rc == 0;
}

// Pushed events go through Translate like real ones; repeat is zero, so Translate does not drop
// them.
void SdlInjectKey(uint32_t vk, bool down) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = KeycodeOf(vk);
    // The scancode is derived from the key, since the event carries both.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&e);
}

void SdlInjectMouseMove(int32_t x, int32_t y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    DesktopToWindow(x, y, e.motion.x, e.motion.y);
    e.motion.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&e);
}

void SdlInjectButton(MouseButton button, bool down, int32_t x, int32_t y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SdlButtonOf(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Positions are turned into window pixels here, since Translate reads them as SDL's logical
    // mapping would give them for a real event.
    DesktopToWindow(x, y, e.button.x, e.button.y);
    e.button.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&e);
}

void SdlInjectClose() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&e);
}

}  // namespace plat
