// An in-memory text log, written to a file when the engine shuts down. Each line owns a buffer of
// kLineSize bytes; writers allocate it, hand it to AddLine and copy their text into LastLine.
#pragma once

#include <string>

constexpr int kLineSize = 260;
// A script that logs an error every frame would otherwise fill the memory: past this many lines
// Write counts what it drops instead.
constexpr int kMaxLogLines = 100000;

struct LogLine {
    explicit LogLine(char* buffer) : text(buffer) {}
    ~LogLine();
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    char* text;
    LogLine* next = nullptr;
    LogLine* previous = nullptr;
};

class Log {
public:
    explicit Log(int maxLines = kMaxLogLines) : maxLines(maxLines) {}
    ~Log() { Clear(); }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    char* AddLine(char* buffer);  // takes ownership of a kLineSize-byte buffer from new[]
    char* LastLine() const { return last ? last->text : nullptr; }
    char* Next(bool restart);
    char* Current() const { return cursor ? cursor->text : nullptr; }
    void Clear();  // also forgets the dropped lines
    int Count() const { return count; }

    // The writing protocol in one call: a new line holding text, cut to kLineSize - 1 characters.
    // A log that holds maxLines lines drops the text and counts it.
    void Write(const char* text);
    // The same past the limit, for the lines that close a log.
    void WritePastLimit(const char* text);
    long long Dropped() const { return dropped; }

    // The lines as the log file holds them, each ended by a line feed.
    std::string Text() const;

private:
    LogLine* first = nullptr;
    LogLine* last = nullptr;
    LogLine* cursor = nullptr;
    int count = 0;
    int maxLines;
    long long dropped = 0;
};
