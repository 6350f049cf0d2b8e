/*
 * Tests KeywordReader, which reads a file as whitespace-separated tokens and hands them out
 * through typed readers, and the free ParseInt and ParseDouble conversions. Each test writes its
 * input into a TempFolder, opens it, and reads in order, because every read moves the reader on by
 * one or more tokens. Rewind and Count go back to the start of the file. The tests also cover
 * opening rules, length limits on tokens and names, and what each reader gives on bad or missing
 * input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/KeywordReader.h"
#include "support/temp_folder.h"

namespace {

TEST(KeywordReader, ReadsTokensAcrossAnyWhitespace) {
    TempFolder folder;
    KeywordReader reader;
    // CR-LF, tab, lone newlines and runs of spaces all separate tokens, and the '#' stays part of
    // "KEY#".
    ASSERT_TRUE(reader.Open(folder.Write("a.osk", "KEY# 12\r\n\tname.x\n\n  TRUE FALSE").c_str()));
    EXPECT_STREQ(reader.Next(), "KEY#");
    EXPECT_EQ(reader.NextInt(), 12);
    char name[32];
    EXPECT_TRUE(reader.NextName(name, sizeof name));
    EXPECT_STREQ(name, "name.x");
    EXPECT_TRUE(reader.NextBool());
    EXPECT_FALSE(reader.NextBool());
    // Past the last token Next gives null and NextInt gives 0, so reading beyond the end returns
    // empty values instead of failing.
    EXPECT_EQ(reader.Next(), nullptr);
    EXPECT_EQ(reader.NextInt(), 0);
    reader.Rewind();
    EXPECT_STREQ(reader.Next(), "KEY#");
}

TEST(KeywordReader, MissingFileAndFolderDoNotOpen) {
    TempFolder folder;
    KeywordReader reader;
    EXPECT_FALSE(reader.Open((folder.path / "missing.osk").c_str()));
    // A folder and an empty path are refused just as a missing file is.
    EXPECT_FALSE(reader.Open(folder.path.c_str()));
    EXPECT_FALSE(reader.Open(""));
}

TEST(KeywordReader, OpensNamesWrittenTheWindowsWay) {
    TempFolder folder;
    folder.Write("data/Level1.OSK", "X#");
    KeywordReader reader;
    // The file on disk is "data/Level1.OSK", but this path uses backslashes and other letter case
    // and still opens.
    EXPECT_TRUE(reader.Open((folder.path.string() + "\\DATA\\level1.osk").c_str()));
    EXPECT_STREQ(reader.Next(), "X#");
}

TEST(KeywordReader, OverlongTokensAreCutAndOverlongNamesRefused) {
    TempFolder folder;
    const std::string longWord(100, 'a');
    KeywordReader reader;
    ASSERT_TRUE(reader.Open(folder.Write("a.osk", longWord + " " + std::string(31, 'b') + " " +
                                                      std::string(32, 'c') + " next").c_str()));
    const char* token = reader.Next();
    // A 100-character word comes back as its first kTokenSize - 1 characters. The rest of the word
    // is skipped, since the next read gets the 'b' run.
    EXPECT_EQ(std::string(token), std::string(KeywordReader::kTokenSize - 1, 'a'));
    EXPECT_TRUE(reader.TokenWasCut());
    char name[32];
    EXPECT_TRUE(reader.NextName(name, sizeof name));  // 31 characters fit
    EXPECT_FALSE(reader.NextName(name, sizeof name));  // 32 do not
    // A refused name leaves the buffer empty, and the next Next shows the refused token was still
    // consumed.
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(reader.Next(), "next");
}

TEST(KeywordReader, CountsRecordsAndRewinds) {
    TempFolder folder;
    KeywordReader reader;
    ASSERT_TRUE(reader.Open(folder.Write("a.osk", "BEGIN# 1 END# BEGIN# 2 END# BEGIN#x").c_str()));
    // Only whole tokens match, so "BEGIN#x" is not counted. Afterwards the reader is back at the
    // first token.
    EXPECT_EQ(reader.Count("BEGIN#"), 2);
    EXPECT_STREQ(reader.Next(), "BEGIN#");
}

TEST(KeywordReader, FiniteFloatsAreTakenWholeOrNotAtAll) {
    TempFolder folder;
    KeywordReader reader;
    // Each call below reads values in turn: "1 2 3" succeeds, and "4 nan 6" fails on nan. "inf"
    // fails, and "1e39" fails because it is above the largest float (about 3.4e38). "-2.5"
    // succeeds.
    ASSERT_TRUE(reader.Open(folder.Write("a.osk", "1 2 3  4 nan 6  inf  1e39  -2.5 next").c_str()));
    float values[3] = {-1.0f, -1.0f, -1.0f};
    EXPECT_TRUE(reader.NextFiniteFloats(values, 3));
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_FALSE(reader.NextFiniteFloats(values, 3));  // every value is read, none is kept
    // The failed call left values as the first call set them, so nothing is stored unless all
    // values pass.
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_FALSE(reader.NextFiniteFloats(values, 1));
    EXPECT_FALSE(reader.NextFiniteFloats(values, 1));  // beyond the float range
    EXPECT_TRUE(reader.NextFiniteFloats(values, 1));
    EXPECT_EQ(values[0], -2.5f);
    // A count above kMaxValues is refused before anything is read, which is why "next" is still
    // the next token.
    EXPECT_FALSE(reader.NextFiniteFloats(values, KeywordReader::kMaxValues + 1));
    EXPECT_STREQ(reader.Next(), "next");
}

TEST(NumberConversions, BehaveAsTheCRuntimeWithoutOverflow) {
    struct IntCase { const char* text; int value; };
    // Leading signs are accepted and trailing text is ignored ("12.9" gives 12, "7abc" gives 7).
    // Out-of-range values clamp to INT_MAX or INT_MIN instead of wrapping.
    for (const IntCase& c : {IntCase{"42", 42}, {"-7", -7}, {"+3", 3}, {"12.9", 12}, {"abc", 0},
                             {"7abc", 7}, {"2147483647", INT_MAX}, {"2147483648", INT_MAX},
                             {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN},
                             {"-99999999999999999999", INT_MIN}, {"", 0}})
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;

    struct DoubleCase { const char* text; double value; };
    for (const DoubleCase& c : {DoubleCase{"0.85", 0.85}, {"-1.5", -1.5}, {"+2", 2.0}, {"1e3", 1000.0},
                                {"3.5abc", 3.5}, {"x", 0.0}, {"", 0.0}, {".5", 0.5}})
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.value) << c.text;
    // Unlike ParseInt, an out-of-range double is not clamped and comes back as infinity.
    EXPECT_TRUE(std::isinf(ParseDouble("1e999")));
}

}  // namespace
