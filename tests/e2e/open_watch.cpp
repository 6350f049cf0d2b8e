/*
 * Watches one file through a non-blocking, close-on-exec inotify descriptor for IN_OPEN events.
 * The constructor leaves watcher at -1 when either inotify step fails, and WaitForOpen then
 * returns false at once. Otherwise WaitForOpen polls until the deadline and returns on the first
 * opening event it reads.
 */
#include "open_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <climits>

OpenWatch::OpenWatch(const std::filesystem::path& file) {
    watcher = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watcher >= 0 && inotify_add_watch(watcher, file.c_str(), IN_OPEN) < 0) {
        close(watcher);
        watcher = -1;
    }
}

OpenWatch::~OpenWatch() {
    if (watcher >= 0) close(watcher);
}

bool OpenWatch::WaitForOpen(double timeoutSeconds) {
    if (watcher < 0) return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The buffer holds one event with the longest name NAME_MAX allows, so a single read always
    // fits at least one whole event.
    alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd ready{watcher, POLLIN, 0};
        // One millisecond is added so that a remainder truncated to 0 still waits, rather than
        // spinning; a timeout or an interrupted poll goes back to the deadline check.
        if (poll(&ready, 1, static_cast<int>(left) + 1) <= 0) continue;
        const ssize_t bytes = read(watcher, events, sizeof events);
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= bytes;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_OPEN) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}
