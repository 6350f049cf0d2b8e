// An in-memory text log, written to a file when the engine shuts down. Each line owns a buffer of
// kLineSize bytes; writers allocate it, hand it to AddLine and copy their text into LastLine.
#pragma once

constexpr int kLineSize = 260;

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
    Log() = default;
    ~Log() { Clear(); }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    char* AddLine(char* buffer);  // takes ownership of a kLineSize-byte buffer from new[]
    char* LastLine() const { return last ? last->text : nullptr; }
    char* Next(bool restart);
    char* Current() const { return cursor ? cursor->text : nullptr; }
    void Clear();
    int Count() const { return count; }

    // The writing protocol in one call: a new line holding text, cut to kLineSize - 1 characters.
    void Write(const char* text);

private:
    LogLine* first = nullptr;
    LogLine* last = nullptr;
    LogLine* cursor = nullptr;
    int count = 0;
};
