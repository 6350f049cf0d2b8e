// Faults of one kind in one file, logged without flooding the error log: the first kNamedFaults
// are logged in full by the reader, every one is counted, and past those the reader logs one
// count line that names the file (LogCount).
#pragma once

constexpr int kNamedFaults = 5;

class FaultCount {
public:
    // Counts one fault; true for the first kNamedFaults, which the caller logs in full.
    bool Add() { return ++total <= kNamedFaults; }
    // True while every fault counted so far was among the named ones: the caller of a part that
    // counted a fault of its own logs its own lines of that fault only then.
    bool AllNamed() const { return total <= kNamedFaults; }
    // When more were counted than named: message, the file, and the count of all (LogCount).
    void Log(const char* message, const char* file) const;

private:
    long long total = 0;
};
