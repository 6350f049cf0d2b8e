// Text encoding of X files: names, numbers, quoted strings, braces, <GUID>s, comments after // or #.
#include <charconv>
#include <cstring>

#include "platform/gfx/xfile_tokens.h"

namespace gfx::xfile {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Characters that end a name or number. '[', ']', '(' and ')' only occur in template declarations.
bool IsDelimiter(char c) {
    // NUL also ends a word. Since SkipSeparators does not pass over it either, a NUL byte gives an
    // empty word in Read and fails there.
    return IsSpace(c) || std::strchr("{}<>\",;[]()", c) != nullptr || c == '\0';
}

// Reads directly over the caller's buffer. Name and string token texts are views into that buffer,
// so it must outlive the tokens.
class TextReader final : public TokenReader {
public:
    TextReader(const char* begin, const char* end) : p_(begin), end_(end) {}
    size_t Remaining() const override { return static_cast<size_t>(end_ - p_); }

protected:
    // Each word is tried as a number first, then as the exact keyword "template", and otherwise
    // becomes a name. So "-x" and "1.0.0" become names.
    Token Read() override {
        SkipSeparators();
        if (p_ == end_) return Token{};
        const char c = *p_;
        if (c == '{') { ++p_; return Token{TokenKind::OpenBrace, {}, 0, 0.0f}; }
        if (c == '}') { ++p_; return Token{TokenKind::CloseBrace, {}, 0, 0.0f}; }
        if (c == '<') return ReadGuid();
        if (c == '"') return ReadString();
        const char* start = p_;
        while (p_ != end_ && !IsDelimiter(*p_)) ++p_;
        // An empty word means a delimiter that Read does not handle, such as '>' or NUL.
        if (p_ == start) return Fail("unexpected character");
        std::string_view word(start, static_cast<size_t>(p_ - start));
        Token number;
        if (ParseNumber(word, number)) return number;
        if (word == "template") return Token{TokenKind::Template, word, 0, 0.0f};
        return Token{TokenKind::Name, word, 0, 0.0f};
    }

private:
    // Commas, semicolons, brackets and parentheses are skipped like whitespace. A comment runs to
    // the newline. A lone '/' stops the skipping and becomes part of the next word.
    void SkipSeparators() {
        while (p_ != end_) {
            const char c = *p_;
            if (IsSpace(c) || c == ',' || c == ';' || c == '[' || c == ']' || c == '(' || c == ')') {
                ++p_;
            } else if (c == '#' || (c == '/' && end_ - p_ > 1 && p_[1] == '/')) {
                while (p_ != end_ && *p_ != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    // The characters between '<' and '>' are not checked, and the token carries no text.
    Token ReadGuid() {
        const char* close = static_cast<const char*>(std::memchr(p_, '>', Remaining()));
        if (!close) return Fail("unterminated GUID");
        p_ = close + 1;
        return Token{TokenKind::Guid, {}, 0, 0.0f};
    }

    // There are no escapes: the string runs to the next '"', across lines if needed, and its text
    // excludes the quotes.
    Token ReadString() {
        const char* start = p_ + 1;
        const char* close = static_cast<const char*>(std::memchr(start, '"', static_cast<size_t>(end_ - start)));
        if (!close) return Fail("unterminated string");
        p_ = close + 1;
        return Token{TokenKind::String, std::string_view(start, static_cast<size_t>(close - start)), 0, 0.0f};
    }

    // The unsigned integer parse comes first, then the float parse. Examples: "12" gives Integer
    // 12 with number 12.0. "-1" fails as unsigned and becomes Float -1.0. "4294967296" overflows
    // uint32 and becomes a Float. A leading '+' is skipped because from_chars does not accept it.
    static bool ParseNumber(std::string_view word, Token& out) {
        const char first = word[0];
        if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) return false;
        const char* b = word.data();
        const char* e = b + word.size();
        if (first == '+') ++b;
        uint32_t integer = 0;
        auto [ip, iec] = std::from_chars(b, e, integer);
        if (iec == std::errc() && ip == e) {
            out = Token{TokenKind::Integer, {}, integer, static_cast<float>(integer)};
            return true;
        }
        float number = 0.0f;
        auto [fp, fec] = std::from_chars(b, e, number);
        if (fec == std::errc() && fp == e) {
            out = Token{TokenKind::Float, {}, 0, number};
            return true;
        }
        return false;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

std::unique_ptr<TokenReader> MakeTextReader(const char* begin, const char* end) {
    return std::make_unique<TextReader>(begin, end);
}

}  // namespace gfx::xfile
