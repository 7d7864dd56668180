// An installation of the generated sample data in a fresh folder, as whole-program tests play
// it: the settings file at the top, a data folder whose asset folders are links to the sample
// set, and an empty SAVELOAD folder of its own, so that runs do not share their saves.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace testing_support {

inline void InstallSampleData(TempFolder& root) {
    const std::string data = root / "data";
    root.MakeFolder("data/SAVELOAD");
    for (const char* folder : {"RESOURCE", "TEXTURES", "FLOORS", "SOUNDS", "MOVIES"})
        std::filesystem::create_directory_symlink(TestDataDir() + "/" + folder, data + "/" + folder);
    root.Write("zandrel.ini",
               "[Installation]\nFullInstallation=1\nCDPath=" + data + "\nHDPath=" + data + "\n");
}

}  // namespace testing_support
