// Token streams of the two X-file encodings, read by one object parser (xfile_objects.cpp).
// The text stream drops the ',' and ';' separators; the binary stream unpacks integer and float
// lists into one token per value, so the parser reads values the same way from both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/xfile.h"

namespace gfx::xfile {

enum class TokenKind { End, Error, Name, String, Integer, Float, OpenBrace, CloseBrace, Guid, Template };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // Name and String
    uint32_t integer = 0;   // Integer
    float number = 0.0f;    // Integer and Float
};

class TokenReader {
public:
    virtual ~TokenReader() = default;

    Token Next() {
        if (hasPeeked_) {
            hasPeeked_ = false;
            return peeked_;
        }
        return Read();
    }
    const Token& Peek() {
        if (!hasPeeked_) {
            peeked_ = Read();
            hasPeeked_ = true;
        }
        return peeked_;
    }
    // Bytes not yet read: an upper bound for the number of values still to come, used to refuse
    // counts that the file cannot hold.
    virtual size_t Remaining() const = 0;
    const std::string& Error() const { return error_; }

protected:
    virtual Token Read() = 0;
    Token Fail(const char* message) {
        error_ = message;
        return Token{TokenKind::Error, {}, 0, 0.0f};
    }

private:
    Token peeked_;
    bool hasPeeked_ = false;
    std::string error_;
};

std::unique_ptr<TokenReader> MakeTextReader(const char* begin, const char* end);
// doubles: the file stores its float lists as 64-bit values ("0064").
std::unique_ptr<TokenReader> MakeBinaryReader(const uint8_t* begin, const uint8_t* end, bool doubles);

// Unpacks the chunked deflate body that follows the 16-byte header of a "tzip" or "bzip" file.
bool Decompress(const uint8_t* begin, const uint8_t* end, std::vector<uint8_t>& out, std::string& error);

// Reads every top-level object of the stream into out.
bool ParseObjects(TokenReader& in, XFile& out, std::string& error);

}  // namespace gfx::xfile
