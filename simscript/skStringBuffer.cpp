/*
 * Grows a new[] buffer as text is appended, keeps it NUL-terminated after every append, and hands
 * the block to a string in takeString.
 */
#include "simscript/skStringBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// The extra byte holds the terminator; nothing is allocated until the first append.
skStringBuffer::skStringBuffer(unsigned initialSize, unsigned growth)
    : m_capacity(initialSize + 1), m_growth(growth)
{
}

skStringBuffer::~skStringBuffer() { delete[] m_buffer; }

// Sizes are summed in 64 bits: a text may not outgrow the 32-bit length a string records.
void skStringBuffer::ensure(size_t needed)
{
  if (needed >= UINT32_MAX)
    throw std::length_error("skStringBuffer: text too long");
  if (m_buffer == nullptr) {
    m_capacity = std::max(m_capacity, static_cast<unsigned>(needed));
    if (m_capacity > 0)
      m_buffer = new char[m_capacity];
    return;
  }
  if (needed <= m_capacity) // needed counts the NUL
    return;
  // At least doubling keeps a long run of appends linear.
  const size_t grown = size_t{m_capacity} + std::max({needed - m_capacity, size_t{m_growth}, size_t{m_capacity}});
  const unsigned capacity = static_cast<unsigned>(std::min(grown, size_t{UINT32_MAX}));
  char* buffer = new char[capacity];
  // Only the text is copied; append writes the terminator again right after it.
  std::memcpy(buffer, m_buffer, m_length);
  delete[] m_buffer;
  m_buffer = buffer;
  m_capacity = capacity;
}

void skStringBuffer::append(const char* text, unsigned length)
{
  // An empty append allocates nothing, so takeString can still return the empty string.
  if (length == 0)
    return;
  ensure(size_t{m_length} + length + 1);
  std::memcpy(m_buffer + m_length, text, length);
  m_length += length;
  m_buffer[m_length] = 0;
}

void skStringBuffer::append(const skString& text) { append(text.c_str(), text.length()); }

void skStringBuffer::append(const char* text)
{
  if (text != nullptr)
    append(text, static_cast<unsigned>(std::strlen(text)));
}

skString skStringBuffer::takeString()
{
  skString text = skString::adoptBuffer(m_buffer);
  // Reset so the buffer can be reused; the next append allocates anew.
  m_buffer = nullptr;
  m_length = 0;
  m_capacity = 0;
  return text;
}
