// The reader shared by every keyword data file: whitespace-separated tokens of bounded length,
// keywords ending in '#', "TRUE" booleans, "NULL" for no name, decimal numbers that do not depend
// on the locale, and a rewind for files of repeated records that are read twice.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

class KeywordReader {
public:
    // Tokens longer than this are cut to it (and reported by Next's caller through TokenWasCut).
    static constexpr size_t kTokenSize = 64;

    KeywordReader() = default;
    ~KeywordReader();
    KeywordReader(const KeywordReader&) = delete;
    KeywordReader& operator=(const KeywordReader&) = delete;

    bool Open(const char* path);  // through os::OpenFile; false when it cannot be opened
    bool IsOpen() const { return file != nullptr; }
    void Close();
    void Rewind();

    // The next token, or null at the end of the file. Valid until the next call. While a level
    // load is stopped (EngineLevelLoadStopped), a blank stretch or a cut token longer than
    // kLoadStopCheckBytes ends the file there.
    const char* Next();
    bool TokenWasCut() const { return cut; }

    // Values after a keyword; at the end of the file they give 0, 0.0, false and "".
    int NextInt();      // atoi: leading decimal digits, clamped to the int range
    float NextFloat();  // atof
    bool NextBool();    // exactly "TRUE"
    // Reads count (up to kMaxValues) floats into values; false, leaving values as they were, when
    // one is not finite (nan, inf, out of the float range), so a bad number keeps the field's value.
    static constexpr int kMaxValues = 8;
    bool NextFiniteFloats(float* values, int count);
    // Copies the next token into name (size bytes with the terminating zero). A token that does
    // not fit, or the end of the file, leaves name empty and returns false, so the load that uses
    // it fails as a missing file does instead of opening a cut name.
    bool NextName(char* name, size_t size);

    // Counts the tokens equal to keyword from the current position to the end, then rewinds; a
    // stopped level load ends the count short (its caller asks EngineLevelLoadStopped).
    int Count(const char* keyword);

private:
    FILE* file = nullptr;
    char token[kTokenSize] = {};
    bool cut = false;
};

// Files of BEGIN# ... END# blocks, counted first: calls apply with each token other than END#
// and the index of its block (END# moves to the next) while the index is below count. Tokens after
// the last block are ignored and the first of them logged once after strayMessage. False as soon
// as apply returns false.
bool ReadBlockKeywords(KeywordReader& reader, size_t count, const char* strayMessage,
                       const std::function<bool(const char* keyword, size_t block)>& apply);

// Text-to-number conversions of the data files and scripts, independent of the locale.
int ParseInt(const char* text);       // atoi with clamping instead of overflow
double ParseDouble(const char* text); // atof
