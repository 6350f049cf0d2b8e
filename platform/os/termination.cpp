// SIGINT, SIGTERM and SIGHUP: a quit request for the message loop, and a watch for a program
// that cannot take it. The handler only reads the clock, sets flags and posts a semaphore (all
// safe in a signal handler); a thread of its own waits on the semaphore and does what cannot be
// done in a handler.
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/os/window_internal.h"

namespace os {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A start-up that has not reached the message loop by then is taken for stuck.
constexpr int kForcedExitSeconds = 10;

// The first signal's time is shared by the handlers of two threads that may run at once (a thread
// blocks the signals only while its own handler runs): an atomic, lock-free to be safe in them.
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

volatile std::sig_atomic_t quitRequested = 0;  // for the message loop, cleared when it is taken
volatile std::sig_atomic_t scriptInterrupt = 0;  // raised by one for each request to stop scripts
volatile std::sig_atomic_t lastSignal = 0;
std::atomic<std::int64_t> firstSignalAt{0};  // CLOCK_MONOTONIC nanoseconds; 0 until a signal comes
std::atomic<bool> quitTaken{false};
std::atomic<void (*)(const char*)> forcedExitHandler{nullptr};
std::atomic<bool> shutdownDone{false};
sem_t signalled;

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A signal within kSignalsTogetherMilliseconds of the first is the same request and changes
// nothing. A hang-up after the first is never a second request: a closed terminal sends one from
// its shell and one from the kernel when the shell exits, up to a few hundred ms apart.
void OnTerminationSignal(int signal) {
    const int savedErrno = errno;
    const std::int64_t now = MonotonicNanoseconds();
    std::int64_t first = 0;
    const bool isFirst = firstSignalAt.compare_exchange_strong(first, now);
    const bool isSecond = !isFirst && signal != SIGHUP &&
                          now - first >= std::int64_t{kSignalsTogetherMilliseconds} * 1'000'000;
    if (isFirst || isSecond) {
        lastSignal = signal;
        quitRequested = 1;
        sem_post(&signalled);
    }
    errno = savedErrno;
}

timespec After(const timespec& start, int seconds) {
    timespec deadline = start;
    deadline.tv_sec += seconds;
    return deadline;
}

// True when a signal came before the deadline (null: no deadline).
bool WaitForSignal(const timespec* deadline) {
    for (;;) {
        const int result =
            deadline ? sem_clockwait(&signalled, CLOCK_MONOTONIC, deadline) : sem_wait(&signalled);
        if (result == 0) return true;
        if (errno != EINTR) return false;
    }
}

[[noreturn]] void ExitAtOnce() {
    if (void (*handler)(const char*) = forcedExitHandler.load()) handler("Forced Exit On Signal.");
    const int signal = lastSignal;
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// The first signal asks the message loop to quit. When the loop has not taken the request after
// a moment, a script must be holding it, and the scripts running then are asked to stop; the ask
// is repeated each moment for one that holds the loop after them. A second signal (the handler
// posts none that came together with the first, nor a later hang-up), or a program that still has
// not reached its loop a few seconds after the first, ends at once (the handler writes the logs
// first). Once the loop has taken the request the shutdown is under way, and only a second signal
// cuts it short.
void Watch() {
    WaitForSignal(nullptr);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int second = kScriptInterruptSeconds; second < kForcedExitSeconds && !quitTaken;
         second += kScriptInterruptSeconds) {
        const timespec askAt = After(start, second);
        if (WaitForSignal(&askAt)) ExitAtOnce();
        if (!quitTaken) scriptInterrupt = scriptInterrupt + 1;
    }
    const timespec forcedAt = After(start, kForcedExitSeconds);
    if (WaitForSignal(&forcedAt) || !quitTaken) ExitAtOnce();
    WaitForSignal(nullptr);
    ExitAtOnce();
}

void OnExit() {
    if (shutdownDone) return;
    void (*handler)(const char*) = forcedExitHandler.load();
    if (handler) handler("Forced Exit Before Shutdown.");
    _exit(EXIT_FAILURE);
}

}  // namespace

void CatchTerminationSignals() {
    static std::once_flag started;
    std::call_once(started, [] {
        sem_init(&signalled, 0, 0);
        std::thread(Watch).detach();
        struct sigaction action{};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        // SIGHUP: the terminal the program runs in was closed.
        for (const int signal : kTerminationSignals) sigaddset(&action.sa_mask, signal);
        for (const int signal : kTerminationSignals) {
            // Ignored by whoever started the program (nohup, a service manager, a shell for its
            // background jobs): the program is not to be ended by it, nor asked to end.
            struct sigaction inherited{};
            sigaction(signal, nullptr, &inherited);
            if (inherited.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
        }
        // An output that has gone (a pipe whose reader ended, often with its terminal) is no
        // reason to end: a write to it fails with EPIPE, and the program goes on without it.
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    });
}

bool QuitRequestedBySignal() {
    return firstSignalAt != 0;
}

const volatile std::sig_atomic_t* ScriptInterruptRequests() {
    return &scriptInterrupt;
}

void SetForcedExitHandler(void (*handler)(const char* reason)) {
    forcedExitHandler = handler;
}

void CatchExitBeforeShutdown() {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(OnExit); });
}

void ShutdownDone() {
    shutdownDone = true;
}

bool TakeTerminationRequest() {
    if (!quitRequested) return false;
    quitRequested = 0;
    quitTaken = true;
    return true;
}

}  // namespace os
