// Writes that cannot be done: by default the system ends the program for two of them, a write
// to a pipe whose reader has gone (SIGPIPE: standard error piped into a log reader that has
// died) and a write past the file-size limit (SIGXFSZ: ulimit -f, met by the libraries too, such
// as a sound server's client sizing its shared memory). Ignored, each write fails instead (EPIPE,
// EFBIG) and its caller goes on as after any failed write: a lost line of the log, a save that is
// refused.
#pragma once

namespace plat {

// Ignores both signals for the whole process, from the start of the program on, before any
// library is started.
void IgnoreWriteFailureSignals();

}  // namespace plat
