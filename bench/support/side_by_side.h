// Two sides of a benchmark measured in one run: each round runs both (the order alternating), and
// the samples are quoted as median and minimum with their ratios.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of every thread of the process so far: on a busy machine it moves less than the wall
// clock, though it leaves out the time a side spends waiting.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Samples {
    std::vector<double> values;
    double Median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
};

// The wall-clock seconds of run; its CPU seconds (all threads) go to cpu.
inline double SecondsAndCpu(const std::function<void()>& run, Samples* cpu) {
    const double cpuBefore = ProcessCpuSeconds();
    const double wall = Seconds(run);
    cpu->values.push_back(ProcessCpuSeconds() - cpuBefore);
    return wall;
}

// Runs a and b in turn for rounds rounds, b first in every other round.
inline void Interleave(int rounds, const std::function<double()>& a, const std::function<double()>& b,
                       Samples* as, Samples* bs) {
    for (int round = 0; round < rounds; ++round) {
        if (round % 2) {
            bs->values.push_back(b());
            as->values.push_back(a());
        } else {
            as->values.push_back(a());
            bs->values.push_back(b());
        }
    }
}

inline void Report(const char* what, const char* unit, double scale, const Samples& ours, const Samples& peer) {
    std::printf("  %-34s ours median %9.3f min %9.3f %s | peer median %9.3f min %9.3f | ratio median %5.2f min %5.2f\n",
                what, ours.Median() * scale, ours.Min() * scale, unit, peer.Median() * scale, peer.Min() * scale,
                ours.Median() / peer.Median(), ours.Min() / peer.Min());
}

}  // namespace bench
