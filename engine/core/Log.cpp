/*
 * Keeps the lines in a doubly linked list from first to last. Each LogLine owns its text and
 * unlinks itself from its neighbours when deleted, so Clear only has to free lines from the end
 * back. Next(true) parks the cursor so that the following Next(false) starts at first.
 */
#include "engine/core/Log.h"

#include <cstring>

LogLine::~LogLine() {
    delete[] text;
    if (next) next->previous = previous;
    if (previous) previous->next = next;
}

char* Log::AddLine(char* buffer) {
    if (!buffer) return nullptr;
    auto* line = new LogLine(buffer);
    line->previous = last;
    if (last) last->next = line;
    else first = line;
    last = line;
    ++count;
    return buffer;
}

char* Log::Next(bool restart) {
    if (restart) {
        cursor = nullptr;
        return nullptr;
    }
    cursor = cursor ? cursor->next : first;
    return Current();
}

void Log::Clear() {
    while (last) {
        LogLine* previous = last->previous;
        delete last;
        last = previous;
    }
    first = cursor = nullptr;
    count = 0;
    dropped = 0;
}

void Log::Write(const char* text) {
    // count also includes the lines written past the limit, so once WritePastLimit has run, Write
    // keeps dropping until Clear.
    if (count >= maxLines) {
        ++dropped;
        return;
    }
    WritePastLimit(text);
}

void Log::WritePastLimit(const char* text) {
    char* buffer = AddLine(new char[kLineSize]);
    std::strncpy(buffer, text ? text : "", kLineSize - 1);
    buffer[kLineSize - 1] = '\0';
}

std::string Log::Text() const {
    std::string text;
    for (const LogLine* line = first; line; line = line->next) {
        text += line->text;
        text += '\n';
    }
    return text;
}
