/*
 * Backs the shared fuzz helpers: MemoryFile copies the input into an anonymous memfd and names it
 * by its /proc/self/fd path, StartHeadless sets up the headless platform and the 3D library once
 * per process, and DataFolder returns the data path fixed at build time.
 */
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/surface.h"
#include "platform/system/clock.h"
#include "platform/window/window.h"

namespace fuzz {

MemoryFile::MemoryFile(const uint8_t* data, size_t size) {
    fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd_ < 0) return;
    size_t done = 0;
    // A short write carries on from where it stopped; a failed or zero-byte write closes the
    // descriptor, so ok() reports false and path() stays empty.
    while (done < size) {
        const ssize_t wrote = write(fd_, data + done, size - done);
        if (wrote <= 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
        done += static_cast<size_t>(wrote);
    }
    // Rewound so that a reader given descriptor() starts at the first byte.
    lseek(fd_, 0, SEEK_SET);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) close(fd_);
}

void StartHeadless() {
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::UseVirtualClock(true);
        plat::InitDesktop(640, 480, 16);
        plat::SetMessageBoxHook([](plat::HWND, const char*, const char*, uint32_t) { return plat::IDOK; });
        GfxOpenLibrary("MSWindows", nullptr);
        return true;
    }();
    (void)started;
}

std::string DataFolder() {
    return VELKOR_FUZZ_DATA;
}

}  // namespace fuzz
