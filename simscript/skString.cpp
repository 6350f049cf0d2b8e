/*
 * Implements the reference-counted string. Each non-empty text lives in one record, and every copy
 * of the string counts it; the last release frees it in the way it was allocated. Copied text is
 * packed into the record's own block, while adopted buffers, such as a string buffer's, are kept
 * as they are and freed with delete[]. Both hashes are computed on first request and stored in the
 * record, so every copy sees them. Building operations make a new record through copyRecord, the
 * string buffer or adoptBuffer, and never rewrite the characters of an existing record.
 */
#include "simscript/skString.h"

#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>

#include "simscript/skCharClass.h"
#include "simscript/skNumber.h"
#include "simscript/skStringBuffer.h"

static char emptyChars[1] = {0};

uint16_t skString::hashOf(const char* text)
{
  // XOR of the widened bytes, so their order does not matter: "ab" and "ba" both give 0x61 ^ 0x62
  // = 0x0003, and a byte 0x80 contributes 0xFF80.
  uint16_t hash = 0;
  for (; *text; text++) {
    // Each character counts as a signed byte widened to 16 bits, whatever char's signedness.
    const int16_t widened = static_cast<signed char>(*text);
    hash ^= static_cast<uint16_t>(widened);
  }
  return hash;
}

// 64-bit multiply-xorshift over 8-byte words: every input bit reaches every output bit, so keys
// that differ anywhere spread over the buckets.
uint64_t skString::tableHashOf(const char* text, size_t length)
{
  constexpr uint64_t mix = 0x9E3779B97F4A7C15ull;
  // Seeding with the length separates a text from the same text followed by NUL bytes, which the
  // zero-padded last word would otherwise hash alike.
  uint64_t hash = mix ^ (length * 0xC2B2AE3D27D4EB4Full);
  size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    uint64_t word;
    std::memcpy(&word, text + at, 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  // The last 1 to 7 bytes go into a zeroed word; for a 13-byte text that is bytes 8 to 12.
  if (at < length) {
    uint64_t word = 0;
    std::memcpy(&word, text + at, length - at);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  // Final xorshift-multiply rounds mix the high and low halves once more.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return hash != 0 ? hash : 1; // 0 marks a hash not yet computed
}

uint64_t skString::emptyTableHash()
{
  // Computed once, on the first call; the empty string has no record to store it in.
  static const uint64_t hash = tableHashOf("", 0);
  return hash;
}

void skString::computeHash() const
{
  // Stored in the shared record, so every copy sees it. The hashed flag is needed because 0 is
  // itself a possible 16-bit hash.
  m_text->hash = hashOf(m_text->chars);
  m_text->hashed = true;
}

// tableHashOf never returns 0, so a stored 0 can only mean the hash has not been computed yet.
void skString::computeTableHash() const { m_text->tableHash = tableHashOf(m_text->chars, m_text->length); }

// Publishes a heap buffer of the given length (allocated with new[]) as a new record.
static skSharedText* makeRecord(char* chars, size_t length)
{
  // The count starts at 1 for the new owner. The record is neither constant nor inlined, so
  // release frees the characters with delete[] and the record with delete.
  return new skSharedText{chars, static_cast<uint32_t>(length), 1, 0, 0, false, false, false};
}

// A copied text lives in the same block as its record: one allocation instead of two.
static char* inlineChars(skSharedText* record) { return reinterpret_cast<char*>(record + 1); }

static skSharedText* copyRecord(const char* text, size_t length)
{
  // A null pointer, a zero length or a text starting with NUL all give no record, which is how the
  // empty string is represented.
  if (text == nullptr || length == 0)
    return nullptr;
  // For example, a 5-byte range holding a, b, NUL, c, d publishes only 2 characters.
  const size_t published = strnlen(text, length); // the text ends at its first NUL
  if (published == 0)
    return nullptr;
  // One block holds the record, the characters and the terminator; release destroys the record in
  // place and frees the block with operator delete.
  void* block = ::operator new(sizeof(skSharedText) + published + 1);
  auto* record = new (block) skSharedText{nullptr, static_cast<uint32_t>(published), 1, 0, 0, false, false, true};
  record->chars = inlineChars(record);
  std::memcpy(record->chars, text, published);
  record->chars[published] = 0;
  return record;
}

// A null pointer gives the empty string.
skString::skString(const char* text) : m_text(text ? copyRecord(text, std::strlen(text)) : nullptr) {}

// A nonzero length copies a prefix, but a NUL inside that range still ends the text early.
skString::skString(const char* text, unsigned length)
    : m_text(text ? copyRecord(text, length ? length : std::strlen(text)) : nullptr)
{
}

// The moved-from string is left empty, with no record.
skString::skString(skString&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }

void skString::release()
{
  // Frees only when this was the last holder, undoing each kind of allocation its own way. m_text
  // is cleared in every case, so a second release does nothing.
  if (m_text && --m_text->count == 0) {
    if (m_text->inlined) {
      m_text->~skSharedText();
      ::operator delete(m_text);
    } else {
      if (!m_text->constant)
        delete[] m_text->chars;
      delete m_text;
    }
  }
  m_text = nullptr;
}

skString& skString::operator=(const skString& other)
{
  // The count is raised before release, so self-assignment never drops the record to zero and
  // frees it in between.
  skSharedText* record = other.m_text;
  if (record)
    record->count++;
  release();
  m_text = record;
  return *this;
}

skString& skString::operator=(skString&& other) noexcept
{
  if (this != &other) {
    // Self-move is skipped, because release would otherwise free the very record being moved.
    release();
    m_text = other.m_text;
    other.m_text = nullptr;
  }
  return *this;
}

skString& skString::operator=(const char* text)
{
  // Assigning the string's own c_str() keeps the record as it is.
  if (m_text && text == m_text->chars)
    return *this;
  // Copy first: the text may lie inside this string's own characters.
  skSharedText* record = text ? copyRecord(text, std::strlen(text)) : nullptr;
  release();
  m_text = record;
  return *this;
}

skString& skString::operator=(char c)
{
  // Assigning NUL gives the empty string, since copyRecord publishes no characters for it.
  const char text[2] = {c, 0};
  return *this = text;
}

skString skString::adoptBuffer(char* buffer)
{
  if (buffer == nullptr)
    return skString();
  const size_t length = std::strlen(buffer);
  // An empty buffer is freed here, because the empty string keeps no record.
  if (length == 0) {
    delete[] buffer;
    return skString();
  }
  return skString(makeRecord(buffer, length));
}

// The empty string reads as a static empty text, so c_str never returns null.
const char* skString::c_str() const { return m_text ? m_text->chars : emptyChars; }

char skString::at(int index) const
{
  if (index < 0 || static_cast<unsigned>(index) >= length())
    return 0;
  return m_text->chars[index];
}

// Called with two records of equal length.
bool skString::equalText(const skString& other) const
{
  // operator== has already checked that the lengths are equal, so memcmp reads no further than
  // either text.
  return std::memcmp(m_text->chars, other.m_text->chars, m_text->length) == 0;
}

bool skString::operator==(const char* text) const
{
  // A null pointer is unequal even to the empty string.
  return text != nullptr && std::strcmp(c_str(), text) == 0;
}

int skString::find(char c) const
{
  if (length() == 0)
    return -1;
  const char* at = std::strchr(m_text->chars, c);
  // Searching for NUL gives -1 rather than the terminator's position, which strchr would return.
  return at && c != 0 ? static_cast<int>(at - m_text->chars) : -1;
}

int skString::findLast(char c) const
{
  if (length() == 0)
    return -1;
  const char* at = std::strrchr(m_text->chars, c);
  // As in find, NUL is never reported as found.
  return at && c != 0 ? static_cast<int>(at - m_text->chars) : -1;
}

int skString::asInt() const { return skTextToInt(c_str()); }

float skString::asFloat() const { return skTextToFloat(c_str()); }

// Example: "hello" with start 3 and count 10 clamps count to 2 and gives "lo". Start 5 asks
// copyRecord for 0 characters and gives the empty string, and start 6 is past the end and gives
// the empty string too.
skString skString::substring(unsigned start, unsigned count) const
{
  const unsigned size = length();
  if (size == 0 || start > size)
    return skString();
  // The whole text shares this record instead of being copied.
  if (start == 0 && count == size)
    return *this;
  if (count > size - start)
    count = size - start;
  // copyRecord stops at count, so the range need not end in NUL.
  return skString(copyRecord(m_text->chars + start, count));
}

skString skString::substring(unsigned start) const
{
  if (start > length())
    return skString();
  return substring(start, length() - start);
}

skString skString::operator+(const skString& other) const
{
  // Two empty operands give the empty string without building a buffer.
  if (length() == 0 && other.length() == 0)
    return skString();
  return concat(*this, other);
}

// Builds a new record and rebinds this string; other copies of the old text keep it unchanged.
skString& skString::operator+=(const skString& other) { return *this = *this + other; }

skString operator+(const char* left, const skString& right) { return skString(left) + right; }

std::ostream& operator<<(std::ostream& out, const skString& text) { return out << text.c_str(); }

static skString join(std::initializer_list<const skString*> parts)
{
  // Lengths are summed in size_t and checked before the buffer is sized to the exact total, so the
  // 32-bit length a record holds cannot overflow.
  size_t total = 0;
  for (const skString* part : parts)
    total += part->length();
  if (total >= UINT32_MAX)
    throw std::length_error("skString: text too long");
  skStringBuffer buffer(static_cast<unsigned>(total), 16);
  for (const skString* part : parts)
    buffer.append(*part);
  // Hands the buffer over without copying. When every part was empty, the buffer never allocated
  // and the result is the empty string.
  return buffer.takeString();
}

skString skString::concat(const skString& a, const skString& b) { return join({&a, &b}); }

skString skString::concat(const skString& a, const skString& b, const skString& c)
{
  return join({&a, &b, &c});
}

skString skString::concat(const skString& a, const skString& b, const skString& c,
                          const skString& d)
{
  return join({&a, &b, &c, &d});
}

skString skString::concat(const skString& a, const skString& b, const skString& c,
                          const skString& d, const skString& e)
{
  return join({&a, &b, &c, &d, &e});
}

skString skString::concat(const skString& a, const skString& b, const skString& c,
                          const skString& d, const skString& e, const skString& f)
{
  return join({&a, &b, &c, &d, &e, &f});
}

skString skString::concat(const skString& a, const skString& b, const skString& c,
                          const skString& d, const skString& e, const skString& f,
                          const skString& g, const skString& h)
{
  return join({&a, &b, &c, &d, &e, &f, &g, &h});
}

skString skString::fromInt(int value)
{
  // The number is formatted into a stack buffer and then copied into a new record.
  char text[64];
  skFormatInt(value, text);
  return skString(text);
}

skString skString::fromFloat(float value)
{
  char text[64];
  skFormatFloat(value, text);
  return skString(text);
}

skString skString::trimLeft() const
{
  unsigned start = 0;
  // Bytes are passed as unsigned char, so characters above 127 are not negative.
  while (start < length() && skIsSpace(static_cast<unsigned char>(m_text->chars[start])))
    start++;
  return substring(start);
}

skString skString::stripLeadingBlankLines() const
{
  skString text = *this;
  // Each pass looks at the text before the first newline; if it is only whitespace, that line and
  // its newline are dropped. The last line is kept even when blank, since it has no newline.
  // Example: two spaces, newline, newline, x, newline becomes x, newline.
  for (int newline = text.find('\n'); newline >= 0; newline = text.find('\n')) {
    if (text.substring(0, static_cast<unsigned>(newline)).trimLeft().length() != 0)
      break;
    text = text.substring(static_cast<unsigned>(newline) + 1);
  }
  return text;
}

skString skString::replaceAll(const skString& oldText, const skString& newText) const
{
  const unsigned oldLength = oldText.length();
  if (length() == 0 || oldLength == 0)
    return *this;
  const char* chars = m_text->chars;
  size_t occurrences = 0;
  // The first pass counts non-overlapping matches from left to right, so "aaa" searched for "aa"
  // counts one.
  for (const char* at = std::strstr(chars, oldText.c_str()); at;
       at = std::strstr(at + oldLength, oldText.c_str()))
    occurrences++;
  if (occurrences == 0)
    return *this;
  // Signed 64-bit arithmetic is used because newText may be shorter. Example: length 10 with 2
  // matches of 3 characters, each replaced by 1 character, gives 10 + 2 * (1 - 3) = 6.
  const long long resultLength = static_cast<long long>(length()) +
      static_cast<long long>(occurrences) * (static_cast<long long>(newText.length()) - oldLength);
  // When every character is replaced away, as with "aa" where "a" is replaced by nothing, the
  // result is the empty string, which has no record.
  if (resultLength < 1)
    return skString();
  char* result = new char[static_cast<size_t>(resultLength) + 1];
  char* out = result;
  const char* from = chars;
  // The second pass copies the text between matches, and each replacement, into the exactly sized
  // buffer; strcpy then adds the rest and the terminator.
  for (const char* at = std::strstr(from, oldText.c_str()); at;
       at = std::strstr(from, oldText.c_str())) {
    std::memcpy(out, from, static_cast<size_t>(at - from));
    out += at - from;
    std::memcpy(out, newText.c_str(), newText.length());
    out += newText.length();
    from = at + oldLength;
  }
  std::strcpy(out, from);
  // The new buffer becomes the record's characters without another copy.
  return adoptBuffer(result);
}

skString skString::replaceAll(const char* oldText, const char* newText) const
{
  return replaceAll(skString(oldText), skString(newText));
}
