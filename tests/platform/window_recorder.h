// A window class for platform tests that logs the messages its windows receive as
// "name:MESSAGE" and lets a test act inside any message.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace window_test {

using namespace plat;

struct Recorder {
    std::vector<std::string> log;
    std::set<uint32_t> logged;  // which messages to log
    std::map<HWND, std::string> names;
    // Called for every message before the default; return true when it handled it (then
    // result is the answer).
    std::function<bool(HWND, uint32_t, WPARAM, LPARAM, LRESULT& result)> act;

    std::string Name(HWND h) const {
        auto it = names.find(h);
        return it == names.end() ? "?" : it->second;
    }
};

Recorder& Rec();
const char* MessageName(uint32_t msg);
// Registers "Rec" (plain) and "RecDbl" (CS_DBLCLKS), "RecOwn" (CS_OWNDC), all with a null
// background brush unless brush is given.
void RegisterRecorderClasses(HBRUSH brush = nullptr);
HWND MakeWindow(const char* name, uint32_t style, int32_t x, int32_t y, int32_t w, int32_t h,
                HWND parent = nullptr, const char* cls = "Rec", HMENU id = 0);
// Takes and dispatches every ready message.
void Pump();

}  // namespace window_test
