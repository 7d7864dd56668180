// Compiled into every test program: tests run headless on SDL's dummy drivers unless the
// environment already chose otherwise.
#include <cstdlib>

namespace {

struct HeadlessDrivers {
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headlessDrivers;

}  // namespace
