#pragma once

#include <cstdint>
#include <iosfwd>

// The shared record. The count is a full 32-bit word so that it cannot wrap in practice; the
// constant flag marks characters that the record does not own.
struct skSharedText {
  char* chars;
  uint32_t length;
  uint16_t hash;
  uint32_t count;
  bool constant;
};


// The script language's string: copies share one record holding the characters, the length and a
// 16-bit hash. The empty string has no record.
class skString {
public:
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
  uint16_t hashValue() const { return m_text ? m_text->hash : 0; }

  bool operator==(const skString& other) const {
    if (m_text == other.m_text) return true;
    if (m_text && other.m_text &&
        (m_text->hash != other.m_text->hash || m_text->length != other.m_text->length))
      return false;
    return equalText(other);
  }
  bool operator!=(const skString& other) const { return !(*this == other); }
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

private:
  explicit skString(skSharedText* record) : m_text(record) {}
  bool equalText(const skString& other) const;
  void release();

  skSharedText* m_text = nullptr;
};

skString operator+(const char* left, const skString& right);
std::ostream& operator<<(std::ostream& out, const skString& text);
