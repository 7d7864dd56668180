// Message boxes. Tests (and headless runs) answer them through a hook; otherwise the text goes
// to standard error and the box is answered with OK at once.
#include <cstdio>

#include "platform/window/window_internal.h"

namespace plat {
namespace {

MessageBoxHook messageBoxHook;

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    messageBoxHook = std::move(hook);
}

int32_t MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    if (messageBoxHook) return messageBoxHook(owner, text, caption, flags);
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    return IDOK;
}

}  // namespace plat
