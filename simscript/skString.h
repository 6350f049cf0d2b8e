#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

// The shared record. The count is a full 32-bit word so that it cannot wrap in practice; the
// constant flag marks characters that the record does not own. Both hashes are computed when first
// asked for: most strings are never compared or used as keys.
struct skSharedText {
  char* chars;
  uint32_t length;
  uint32_t count;
  uint64_t tableHash; // 0: not computed yet
  uint16_t hash;
  bool hashed;
  bool constant;
  bool inlined; // the characters follow the record in its own block
};


// The script language's string: copies share one record holding the characters, the length and a
// 16-bit hash. The empty string has no record.
class skString {
public:
  // The longest text a script can build; joining past it is the run-time error "String too long".
  static constexpr size_t MaxScriptLength = size_t{64} << 20;

  skString() = default;
  skString(const char* text);
  skString(const char* text, unsigned length); // length 0: up to the NUL
  skString(const skString& other) : m_text(other.m_text) {
    if (m_text) m_text->count++;
  }
  skString(skString&& other) noexcept;
  virtual ~skString() {
    if (m_text) release();
  }

  skString& operator=(const skString& other);
  skString& operator=(skString&& other) noexcept;
  skString& operator=(const char* text);
  skString& operator=(char c);

  // A string that owns the NUL-terminated heap buffer (allocated with new[]) without copying it.
  static skString adoptBuffer(char* buffer);

  unsigned length() const { return m_text ? m_text->length : 0; }
  const char* c_str() const;
  operator const char*() const { return c_str(); }
  char at(int index) const; // 0 outside the text
  uint16_t hashValue() const {
    if (m_text == nullptr) return 0;
    if (!m_text->hashed) computeHash();
    return m_text->hash;
  }
  // A well-mixed 64-bit hash for the language's own tables; the 16-bit hashValue above is the
  // string's documented hash, which spreads keys poorly.
  uint64_t tableHash() const {
    if (m_text == nullptr) return emptyTableHash();
    if (m_text->tableHash == 0) computeTableHash();
    return m_text->tableHash;
  }

  bool operator==(const skString& other) const {
    if (m_text == other.m_text) return true;
    if (m_text == nullptr || other.m_text == nullptr || m_text->length != other.m_text->length)
      return false;
    return equalText(other);
  }
  bool operator!=(const skString& other) const { return !(*this == other); }
  // Whether both are copies of one record (then they are equal without comparing characters).
  bool sharesText(const skString& other) const { return m_text == other.m_text && m_text != nullptr; }
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }

  int find(char c) const;
  int findLast(char c) const;
  int asInt() const;
  float asFloat() const;

  skString substring(unsigned start, unsigned count) const;
  skString substring(unsigned start) const;
  skString operator+(const skString& other) const;
  skString& operator+=(const skString& other);

  static skString concat(const skString& a, const skString& b);
  static skString concat(const skString& a, const skString& b, const skString& c);
  static skString concat(const skString& a, const skString& b, const skString& c,
                         const skString& d);
  static skString concat(const skString& a, const skString& b, const skString& c,
                         const skString& d, const skString& e);
  static skString concat(const skString& a, const skString& b, const skString& c,
                         const skString& d, const skString& e, const skString& f);
  static skString concat(const skString& a, const skString& b, const skString& c,
                         const skString& d, const skString& e, const skString& f,
                         const skString& g, const skString& h);

  static skString fromInt(int value);
  static skString fromFloat(float value);

  skString trimLeft() const;
  skString stripLeadingBlankLines() const;
  skString replaceAll(const skString& oldText, const skString& newText) const;
  skString replaceAll(const char* oldText, const char* newText) const;

  static uint16_t hashOf(const char* text);
  static uint64_t tableHashOf(const char* text, size_t length);

private:
  explicit skString(skSharedText* record) : m_text(record) {}
  bool equalText(const skString& other) const;
  void release();
  void computeHash() const;
  void computeTableHash() const;
  static uint64_t emptyTableHash();

  skSharedText* m_text = nullptr;
};

skString operator+(const char* left, const skString& right);
std::ostream& operator<<(std::ostream& out, const skString& text);
