/*
 * Ignores SIGPIPE and SIGXFSZ, so that such writes return an error.
 */
#include "platform/system/write_signals.h"

#include <csignal>

namespace plat {

void IgnoreWriteFailureSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace plat
