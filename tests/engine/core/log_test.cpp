/*
 * Tests Log, a list of fixed-size text lines with a read cursor, an optional line limit and a
 * count of lines dropped past it, and the error log that EngineServices fills. Lines enter either
 * as a buffer handed to AddLine or as text copied by Write, and LastLine always points at the
 * newest. Next walks the cursor forward and wraps through null. Clear resets lines, cursor and
 * drop count together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "support/log_lines.h"

namespace {

// AddLine returns the buffer it was given, and the check proves LastLine is that same buffer and
// not a copy.
void Add(Log& log, const char* text) {
    char* buffer = log.AddLine(new char[kLineSize]);
    std::strcpy(log.LastLine(), text);
    EXPECT_EQ(buffer, log.LastLine());
}

TEST(Log, EmptyLogHasNoLines) {
    Log log;
    EXPECT_EQ(log.LastLine(), nullptr);
    EXPECT_EQ(log.Current(), nullptr);
    EXPECT_EQ(log.Next(false), nullptr);
    // A null buffer is not added: AddLine returns null and the count stays 0.
    EXPECT_EQ(log.AddLine(nullptr), nullptr);
    EXPECT_EQ(log.Count(), 0);
}

TEST(Log, IteratesInOrderAndStartsAgainAfterTheEnd) {
    Log log;
    Add(log, "one");
    Add(log, "two");
    Add(log, "three");
    EXPECT_EQ(log.Count(), 3);
    EXPECT_STREQ(log.LastLine(), "three");

    // On a fresh cursor Next(true) gives null, while Next(false) starts at the first line.
    EXPECT_EQ(log.Next(true), nullptr);
    EXPECT_STREQ(log.Next(false), "one");
    EXPECT_STREQ(log.Current(), "one");
    EXPECT_STREQ(log.Next(false), "two");
    EXPECT_STREQ(log.Next(false), "three");
    EXPECT_EQ(log.Next(false), nullptr);
    EXPECT_STREQ(log.Next(false), "one");  // past the end the cursor is null again
}

TEST(Log, ClearEmptiesAndLogCanBeReused) {
    Log log;
    Add(log, "a");
    Add(log, "b");
    log.Clear();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(log.LastLine(), nullptr);
    EXPECT_EQ(log.Next(false), nullptr);
    Add(log, "c");
    EXPECT_STREQ(log.Next(false), "c");
}

TEST(Log, WriteCutsLongTextToOneLine) {
    Log log;
    const std::string longText(400, 'x');
    log.Write(longText.c_str());
    // 400 characters are cut to kLineSize - 1 so the terminator still fits. Writing null stores an
    // empty line instead.
    EXPECT_EQ(std::strlen(log.LastLine()), static_cast<size_t>(kLineSize - 1));
    log.Write(nullptr);
    EXPECT_STREQ(log.LastLine(), "");
}

TEST(Log, PastItsLimitALogCountsWhatItDrops) {
    // With a limit of 3, "d" and "e" are dropped and counted. WritePastLimit still appends, and
    // Text ends every line with a newline.
    Log log(3);
    for (const char* text : {"a", "b", "c", "d", "e"}) log.Write(text);
    EXPECT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Dropped(), 2);
    log.WritePastLimit("closing");
    EXPECT_EQ(log.Text(), "a\nb\nc\nclosing\n");
    log.Clear();
    EXPECT_EQ(log.Dropped(), 0);
    log.Write("again");
    EXPECT_EQ(log.Text(), "again\n");
}

// One script error a frame must not fill the memory, and the log still ends as a shutdown ends it.
TEST(Log, AFullErrorLogEndsWithTheDroppedCountAndTheShutdownLines) {
    EngineServices services;
    services.OpenLogs();
    // Each error adds its message and then "MAIN". The log keeps kMaxLogLines lines, ending on
    // "MAIN", and the shutdown writes four more past the limit.
    for (int i = 0; i < kMaxLogLines + 6; ++i) services.LogError("Runtime Error - Order:", "MAIN");
    services.LogShutdown();
    std::vector<std::string> lines = TakeLogLines(services.GetErrorLog());
    ASSERT_EQ(lines.size(), static_cast<size_t>(kMaxLogLines) + 4);
    // Only the last five lines are compared: the final kept line and the four written past the
    // limit.
    lines.erase(lines.begin(), lines.end() - 5);
    EXPECT_EQ(lines, (std::vector<std::string>{"MAIN", "Error Log Full: Lines Dropped:", "100012",
                                               std::string(21, '-'), "Shutting Down Engine."}));
}

}  // namespace
