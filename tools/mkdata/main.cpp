// mkdata: builds velkor's complete sample data set into one folder.
//   mkdata <output folder>
// The output is the same on every run.
#include <cstdio>
#include <system_error>

#include "data_tree.h"
#include "quest_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata <output folder>\n");
        return 2;
    }
    mkdata::DataTree tree{argv[1]};
    std::error_code ec;
    for (const auto& dir : {tree.root, tree.resource(), tree.textures(), tree.floors(), tree.sounds(),
                            tree.saveload(), tree.movies()}) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "mkdata: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
    }
    // Each subject of the data set, in turn.
    using Writer = bool (*)(const mkdata::DataTree&);
    const Writer writers[] = {
        mkdata::WriteSettings,    mkdata::WriteArchives,         mkdata::WritePartsDatabase,
        mkdata::WriteStageData,   mkdata::WriteSounds,           mkdata::WriteMusic,
        mkdata::WriteMovies,      mkdata::WriteFixedModels,      mkdata::WriteQuestArt,
        mkdata::WriteRobotModels, mkdata::WriteAnimationArchive,
    };
    for (Writer w : writers) {
        if (!w(tree)) return 1;
    }
    return 0;
}
