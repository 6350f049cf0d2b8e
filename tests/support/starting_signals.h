// For a forked child about to become the program under test: the termination signals and SIGPIPE
// as a shell leaves them for a program started in a terminal, whatever the test was started with.
#pragma once

#include <signal.h>

#include <vector>

// SIGINT, SIGTERM, SIGHUP and SIGPIPE unblocked at their default action; those in `ignored`
// ignored, as nohup leaves SIGHUP.
inline void SetStartingSignals(const std::vector<int>& ignored) {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        ::signal(number, SIG_DFL);
        sigaddset(&set, number);
    }
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    for (const int number : ignored) ::signal(number, SIG_IGN);
}
