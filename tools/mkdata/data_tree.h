// The folders of the sample data set, as the game's settings file names them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mkdata {

struct DataTree {
    std::filesystem::path root;  // the hard-disk and CD path of the settings file
    std::filesystem::path resource() const { return root / "RESOURCE"; }
    std::filesystem::path textures() const { return root / "TEXTURES"; }
    std::filesystem::path floors() const { return root / "FLOORS"; }
    std::filesystem::path sounds() const { return root / "SOUNDS"; }
    std::filesystem::path saveload() const { return root / "SAVELOAD"; }
    std::filesystem::path movies() const { return root / "MOVIES"; }
};

// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::filesystem::path& path, const void* data, size_t size);
bool WriteFileText(const std::filesystem::path& path, const std::string& text);

// Appends v little-endian, two or four bytes (signed values as their two's complement).
void AppendLe16(std::vector<uint8_t>& out, uint32_t v);
void AppendLe32(std::vector<uint8_t>& out, uint32_t v);

// One writer per subject of the data set; each returns false (after saying why on stderr) on failure.
bool WriteSettings(const DataTree& tree);
bool WriteArchives(const DataTree& tree);       // archives.cpp
bool WritePartsDatabase(const DataTree& tree);  // resource.002
bool WriteStageData(const DataTree& tree);      // stage_data.cpp
bool WriteSounds(const DataTree& tree);
bool WriteMovies(const DataTree& tree);            // movies.cpp
bool WriteFixedModels(const DataTree& tree);       // fixed_models.cpp
bool WriteRobotModels(const DataTree& tree);       // robot_models.cpp
bool WriteAnimationArchive(const DataTree& tree);  // robot_dances.cpp: resource.006
bool WriteMusic(const DataTree& tree);             // music.cpp

}  // namespace mkdata
