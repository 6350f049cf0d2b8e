// Questions a test asks of an engine log (the error or the media log).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

// The lines a log holds, taken out of it so that the next look sees only what came after.
inline std::vector<std::string> TakeLogLines(Log* log) {
    std::vector<std::string> lines;
    if (!log) return lines;
    for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
    log->Clear();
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
