// The lines a log holds, taken out of it so that the next look sees only what came after.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

inline std::vector<std::string> TakeLogLines(Log* log) {
    std::vector<std::string> lines;
    if (!log) return lines;
    for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
    log->Clear();
    return lines;
}
