// What the fuzz targets share: the input as a file that lives only in memory (nothing is left
// behind, whatever the target is stopped by), a headless platform on the virtual clock with
// message boxes answered, and the generated data set for what a reader needs beside its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The bytes as an anonymous in-memory file: path() names it for readers that open by name,
// descriptor() for those that take an open file. Gone when destroyed.
class MemoryFile {
  public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool ok() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

// Once per process: SDL's dummy drivers, the virtual clock, a 640x480x16 desktop, boxes answered
// OK without showing, and the 3D library open.
void StartHeadless();

// The generated data set's folder, built with the fuzz targets.
std::string DataFolder();

}  // namespace fuzz
