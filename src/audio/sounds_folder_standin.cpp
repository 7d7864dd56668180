// Stand-in until the shell's settings and folder functions are merged: reads HDPath from
// "zandrel.ini" in the current folder, the way they do.
#include <fstream>

#include "audio/sounds_folder.h"

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

bool GetSoundsFolder(std::string& folder) {
    std::ifstream in("zandrel.ini");
    if (!in) return false;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[Installation]";
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos || Trim(line.substr(0, eq)) != "HDPath") continue;
        std::string value = Trim(line.substr(eq + 1));
        if (value.empty()) return false;
        folder = value + "\\SOUNDS";
        return true;
    }
    return false;
}
