/*
 * Splits a text file into whitespace-separated tokens held in one fixed buffer that each Next
 * overwrites, so callers copy a token before reading its values. The typed readers, Count and
 * ReadBlockKeywords all build on Next, and ParseInt and ParseDouble turn tokens into numbers that
 * saturate instead of failing. Long runs of spaces or of characters past the buffer poll
 * EngineLevelLoadStopped.
 */
#include "engine/core/KeywordReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include <string>

#include "engine/core/Services.h"
#include "platform/os/files.h"

namespace {

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

KeywordReader::~KeywordReader() { Close(); }

bool KeywordReader::Open(const char* path) {
    Close();
    file = os::OpenFile(path, "rt");
    return file != nullptr;
}

void KeywordReader::Close() {
    if (file) std::fclose(file);
    file = nullptr;
}

// Lets Count scan the file and leave the next read at its start.
void KeywordReader::Rewind() {
    if (file) std::fseek(file, 0, SEEK_SET);
}

const char* KeywordReader::Next() {
    // Cleared on every call, so cut only describes the last token.
    cut = false;
    if (!file) return nullptr;
    // A hostile file can hold one token or one blank stretch gigabytes long.
    size_t passed = 0;
    // passed counts only spaces and dropped characters, the two runs of unbounded length.
    const auto stopped = [&passed] { return ++passed % kLoadStopCheckBytes == 0 && EngineLevelLoadStopped(); };
    int c = std::fgetc(file);
    while (c != EOF && IsSpace(c)) {
        if (stopped()) return nullptr;
        c = std::fgetc(file);
    }
    if (c == EOF) return nullptr;
    size_t length = 0;
    for (; c != EOF && !IsSpace(c); c = std::fgetc(file)) {
        // Keeps kTokenSize - 1 characters and the terminator; the rest of the token is read and
        // dropped, marking it cut.
        if (length + 1 < kTokenSize) {
            token[length++] = static_cast<char>(c);
            continue;
        }
        cut = true;
        if (stopped()) return nullptr;
    }
    token[length] = '\0';
    return token;
}

int KeywordReader::NextInt() {
    const char* text = Next();
    return text ? ParseInt(text) : 0;
}

float KeywordReader::NextFloat() {
    const char* text = Next();
    return text ? static_cast<float>(ParseDouble(text)) : 0.0f;
}

// All count tokens are consumed even when one is not finite, and values changes only when every
// one is; a missing token reads as 0, which counts as finite.
bool KeywordReader::NextFiniteFloats(float* values, int count) {
    float read[kMaxValues];
    if (count < 0 || count > kMaxValues) return false;
    bool finite = true;
    for (int i = 0; i < count; ++i) {
        read[i] = NextFloat();
        finite = finite && std::isfinite(read[i]);
    }
    if (finite) std::copy(read, read + count, values);
    return finite;
}

bool KeywordReader::NextBool() {
    const char* text = Next();
    return text && std::strcmp(text, "TRUE") == 0;
}

bool KeywordReader::NextName(char* name, size_t size) {
    if (size == 0) return false;
    name[0] = '\0';
    const char* text = Next();
    if (!text || cut || std::strlen(text) >= size) return false;
    std::memcpy(name, text, std::strlen(text) + 1);
    return true;
}

// Reads on from wherever the file stands and rewinds even when a stop cut the scan short,
// returning the partial count.
int KeywordReader::Count(const char* keyword) {
    int count = 0;
    while (const char* text = Next()) {
        if (EngineLevelLoadStopped()) break;
        if (std::strcmp(text, keyword) == 0) ++count;
    }
    Rewind();
    return count;
}

bool ReadBlockKeywords(KeywordReader& reader, size_t count, const char* strayMessage,
                       const std::function<bool(const char* keyword, size_t block)>& apply) {
    // Each END# closes one block; keywords after the count-th END# are stray, and only the first
    // of them is logged.
    size_t block = 0;
    bool strayLogged = false;
    while (const char* token = reader.Next()) {
        const std::string keyword = token;  // the reader reuses its token for the values
        if (keyword == "END#") {
            ++block;
        } else if (block < count) {
            if (!apply(keyword.c_str(), block)) return false;
        } else if (!strayLogged) {
            if (Services()) Services()->LogError(strayMessage, keyword.c_str());
            strayLogged = true;
        }
    }
    return true;
}

// Leading digits only: "12abc" gives 12 and no digits give 0. Accumulation stops just past INT_MAX
// + 1, so "99999999999" saturates to INT_MAX while "-2147483648" still reaches INT_MIN exactly.
int ParseInt(const char* text) {
    while (IsSpace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double ParseDouble(const char* text) {
    while (IsSpace(static_cast<unsigned char>(*text))) ++text;
    // from_chars takes no leading '+', so it is skipped here.
    if (*text == '+') ++text;
    double value = 0.0;
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; atof gives +-HUGE_VAL or 0.
        const bool negative = *text == '-';
        const char* exponent = std::strpbrk(text, "eE");
        // An out-of-range text with a negative exponent, like "1e-400", gives 0.0; otherwise the
        // sign picks -HUGE_VAL or HUGE_VAL.
        const bool tiny = exponent && exponent[1] == '-';
        return tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    // Trailing text after a number is ignored, "1.5x" giving 1.5; text with no number gives 0.0.
    return result.ec == std::errc() ? value : 0.0;
}
