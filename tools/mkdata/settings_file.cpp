// The settings file "zandrel.ini": both installation paths point at the generated tree.
#include "data_tree.h"

namespace mkdata {

bool WriteSettings(const DataTree& tree) {
    const std::string root = std::filesystem::absolute(tree.root).lexically_normal().string();
    std::string text;
    text += "[Installation]\n";
    text += "FullInstallation=1\n";
    text += "CDPath=" + root + "\n";
    text += "HDPath=" + root + "\n";
    return WriteFileText(tree.root / "zandrel.ini", text);
}

}  // namespace mkdata
