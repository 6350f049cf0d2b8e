// Questions a test asks of an engine log (the error or the media log).
#pragma once

#include <string>
#include <vector>

#include "engine/core/FaultCount.h"
#include "engine/core/Log.h"

// The lines a log holds, taken out of it so that the next look sees only what came after.
inline std::vector<std::string> TakeLogLines(Log* log) {
    std::vector<std::string> lines;
    if (!log) return lines;
    for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
    log->Clear();
    return lines;
}

// What a reader of file logs for count faults of one kind that each name the same thing: the first
// kNamedFaults in full (message, then name), then, past them, countMessage, the file and the count
// of all.
inline std::vector<std::string> CountedFaultLines(const std::string& message, const std::string& name,
                                                  const std::string& countMessage, const std::string& file,
                                                  int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count && i < kNamedFaults; ++i) lines.insert(lines.end(), {message, name});
    if (count > kNamedFaults) lines.insert(lines.end(), {countMessage, file, std::to_string(count)});
    return lines;
}

namespace loglines {

// Lines that pass a test, left in the log: equal to a line, starting with a prefix, ending with a
// suffix.
template <typename Test>
int Count(Log* log, Test test) {
    int count = 0;
    log->Next(true);
    while (log->Next(false)) count += test(std::string(log->Current())) ? 1 : 0;
    return count;
}

inline bool Has(Log* log, const std::string& line) {
    return Count(log, [&line](const std::string& l) { return l == line; }) > 0;
}
inline bool HasEnding(Log* log, const std::string& suffix) {
    return Count(log, [&suffix](const std::string& l) { return l.ends_with(suffix); }) > 0;
}
inline int CountStarting(Log* log, const std::string& prefix) {
    return Count(log, [&prefix](const std::string& l) { return l.starts_with(prefix); });
}

}  // namespace loglines
