#pragma once

#include <cstddef>

#include "simscript/skString.h"

// A growable character buffer for building one string piece by piece; takeString hands the block
// to the string without copying and leaves the buffer empty.
class skStringBuffer {
public:
  skStringBuffer(unsigned initialSize, unsigned growth);
  skStringBuffer(const skStringBuffer&) = delete;
  skStringBuffer& operator=(const skStringBuffer&) = delete;
  virtual ~skStringBuffer();

  void append(const skString& text);
  void append(const char* text);
  skString takeString();

  unsigned length() const { return m_length; }
  unsigned capacity() const { return m_capacity; }

private:
  void append(const char* text, unsigned length);
  void ensure(size_t needed);

  char* m_buffer = nullptr;
  unsigned m_length = 0;
  unsigned m_capacity;
  unsigned m_growth;
};
