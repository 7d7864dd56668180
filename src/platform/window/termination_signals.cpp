/*
 * SIGINT and SIGTERM become a posted WM_ENDSESSION. The handler only counts the signal and posts a
 * semaphore; a watcher thread waits on the semaphore and posts the message to the target window.
 * Comparing the count taken with the count posted lets WaitForSignalsPosted block until the
 * watcher catches up, and signals that arrive before the watcher reads the count yield one
 * message. StopEndSessionOnSignals restores the saved actions and joins the thread.
 */
#include "platform/window/termination_signals.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace plat {

namespace {

constexpr int SIGNALS[] = {SIGINT, SIGTERM};

// Written by the handler, read by the thread: sem_post is safe in a handler, a lock is not.
sem_t wakeUp;
std::atomic<unsigned> taken{0};
std::atomic<bool> stopping{false};
std::atomic<HWND> target{nullptr};

std::mutex postedLock;
std::condition_variable postedChanged;
unsigned posted = 0;

std::thread watcher;
bool running = false;  // changed on the window thread, under postedLock
struct sigaction before[std::size(SIGNALS)];

void OnSignal(int) {
    // errno is saved and restored so that sem_post cannot change it for the interrupted code.
    const int savedErrno = errno;
    taken.fetch_add(1);
    sem_post(&wakeUp);
    errno = savedErrno;
}

void Watch() {
    for (;;) {
        // Retries only when interrupted; any other failure carries on as if woken.
        while (sem_wait(&wakeUp) != 0 && errno == EINTR) {
        }
        if (stopping) return;
        const unsigned now = taken.load();
        {
            std::lock_guard<std::mutex> hold(postedLock);
            // The count has not changed since the last post, so there is nothing to post.
            if (now == posted) continue;
        }
        PostMessage(target.load(), WM_ENDSESSION, 1, 0);
        std::lock_guard<std::mutex> hold(postedLock);
        posted = now;
        postedChanged.notify_all();
    }
}

}  // namespace

bool PostEndSessionOnSignals(HWND window) {
    target = window;
    if (running) return true;
    if (sem_init(&wakeUp, 0, 0) != 0) return false;
    stopping = false;
    {
        std::lock_guard<std::mutex> hold(postedLock);
        // posted starts at the current count, so signals counted during an earlier run are not
        // posted again.
        posted = taken.load();
    }
    watcher = std::thread(Watch);
    // The handler is installed last: a signal before it still takes its earlier action.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
        sigaction(SIGNALS[i], &action, &before[i]);
    std::lock_guard<std::mutex> hold(postedLock);
    running = true;
    return true;
}

void StopEndSessionOnSignals() {
    if (!running) return;
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
        sigaction(SIGNALS[i], &before[i], nullptr);
    // stopping is set before the wake, so the watcher returns instead of posting.
    stopping = true;
    sem_post(&wakeUp);
    watcher.join();
    sem_destroy(&wakeUp);
    target = nullptr;
    std::lock_guard<std::mutex> hold(postedLock);
    running = false;
    postedChanged.notify_all();
}

void WaitForSignalsPosted() {
    std::unique_lock<std::mutex> hold(postedLock);
    postedChanged.wait(hold, [] { return !running || posted == taken.load(); });
}

}  // namespace plat
