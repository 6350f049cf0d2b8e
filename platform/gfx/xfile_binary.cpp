// Binary encoding of X files: 16-bit little-endian token codes, names and strings with a 32-bit
// length, and integer and float lists with a 32-bit count.
#include <cstring>

#include "platform/gfx/xfile_tokens.h"

namespace gfx::xfile {
namespace {

// These are the token codes the reader acts on. Any other code is either in IsIgnored's ranges or
// fails the read.
enum : uint16_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 10,
    kCloseBrace = 11,
    kComma = 19,
    kSemicolon = 20,
    kTemplate = 31,
};

// Punctuation and type keywords (12..20, 40..53) only matter inside template declarations.
bool IsIgnored(uint16_t code) {
    return (code >= 12 && code <= 20) || (code >= 40 && code <= 53);
}

// Gives tokens one at a time from a byte range. An integer or float list comes back as one token
// per value, and listLeft_ and listFloat_ carry the position inside the list between calls.
class BinaryReader final : public TokenReader {
public:
    BinaryReader(const uint8_t* begin, const uint8_t* end, bool doubles)
        : p_(begin), end_(end), doubles_(doubles) {}
    size_t Remaining() const override { return static_cast<size_t>(end_ - p_); }

protected:
    Token Read() override {
        // A pending list is drained before any new code is read.
        if (listLeft_ > 0) return ReadListValue();
        for (;;) {
            // A default token is returned only at the exact end of the data; data that ends inside
            // a code fails instead.
            if (p_ == end_) return Token{};
            uint16_t code = 0;
            if (!Get16(code)) return Fail("truncated token");
            switch (code) {
            case kName:
            case kString: {
                uint32_t length = 0;
                // Checking the length against the bytes left keeps the view inside the data. The
                // view points into that data, so the buffer must outlive the tokens.
                if (!Get32(length) || length > Remaining()) return Fail("truncated name");
                std::string_view text(reinterpret_cast<const char*>(p_), length);
                p_ += length;
                if (code == kString) SkipStringTerminator();
                return Token{code == kName ? TokenKind::Name : TokenKind::String, text, 0, 0.0f};
            }
            case kInteger: {
                uint32_t value = 0;
                if (!Get32(value)) return Fail("truncated integer");
                // Each integer is also given as a float, so a float field may be written as an
                // integer.
                return Token{TokenKind::Integer, {}, value, static_cast<float>(value)};
            }
            case kGuid:
                if (Remaining() < 16) return Fail("truncated GUID");
                p_ += 16;
                return Token{TokenKind::Guid, {}, 0, 0.0f};
            case kIntegerList:
            case kFloatList: {
                uint32_t count = 0;
                if (!Get32(count)) return Fail("truncated list");
                listFloat_ = code == kFloatList;
                const size_t width = listFloat_ && doubles_ ? 8 : 4;
                // Dividing the remaining bytes by the width avoids overflow in count times width.
                // For example, three floats in a 0064 file need 24 bytes.
                if (count > Remaining() / width) return Fail("list longer than the file");
                listLeft_ = count;
                // An empty list yields no token, so the loop goes on to the next code.
                if (count > 0) return ReadListValue();
                break;
            }
            case kOpenBrace: return Token{TokenKind::OpenBrace, {}, 0, 0.0f};
            case kCloseBrace: return Token{TokenKind::CloseBrace, {}, 0, 0.0f};
            case kTemplate: return Token{TokenKind::Template, {}, 0, 0.0f};
            default:
                // Ignored codes are skipped by the loop; any other unknown code stops the read.
                if (!IsIgnored(code)) return Fail("unknown binary token");
                break;
            }
        }
    }

private:
    bool Get16(uint16_t& v) {
        if (Remaining() < 2) return false;
        // The value is built byte by byte, so it is read as little-endian on any host.
        v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return true;
    }
    bool Get32(uint32_t& v) {
        if (Remaining() < 4) return false;
        std::memcpy(&v, p_, 4);  // little-endian hosts only, like the file
        p_ += 4;
        return true;
    }

    // A string ends with a ',' or ';' token, written by some tools as 16 bits and by others as 32.
    void SkipStringTerminator() {
        // Short data or a different code leaves the position where it is, so the next Read sees
        // that code.
        if (Remaining() < 2) return;
        const uint16_t code = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        if (code != kComma && code != kSemicolon) return;
        p_ += 2;
        // A 32-bit terminator is the 16-bit code followed by two zero bytes.
        if (Remaining() >= 2 && p_[0] == 0 && p_[1] == 0) p_ += 2;
    }

    // The count check in Read already made sure there are enough bytes for every value in the
    // list, so these reads carry no bounds checks.
    Token ReadListValue() {
        --listLeft_;
        if (!listFloat_) {
            uint32_t value = 0;
            Get32(value);
            return Token{TokenKind::Integer, {}, value, static_cast<float>(value)};
        }
        if (doubles_) {
            double value = 0.0;
            std::memcpy(&value, p_, 8);
            p_ += 8;
            // Doubles are narrowed to float, the only width a token carries.
            return Token{TokenKind::Float, {}, 0, static_cast<float>(value)};
        }
        float value = 0.0f;
        std::memcpy(&value, p_, 4);
        p_ += 4;
        return Token{TokenKind::Float, {}, 0, value};
    }

    const uint8_t* p_;
    const uint8_t* end_;
    bool doubles_;
    // The number of values of the current list still to return.
    uint32_t listLeft_ = 0;
    bool listFloat_ = false;
};

}  // namespace

// The reader keeps only pointers into the range, so the bytes must stay alive while it is in use.
std::unique_ptr<TokenReader> MakeBinaryReader(const uint8_t* begin, const uint8_t* end, bool doubles) {
    return std::make_unique<BinaryReader>(begin, end, doubles);
}

}  // namespace gfx::xfile
