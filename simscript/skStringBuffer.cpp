#include "simscript/skStringBuffer.h"

#include <algorithm>
#include <cstring>

skStringBuffer::skStringBuffer(unsigned initialSize, unsigned growth)
    : m_capacity(initialSize + 1), m_growth(growth)
{
}

skStringBuffer::~skStringBuffer() { delete[] m_buffer; }

void skStringBuffer::ensure(unsigned needed)
{
  if (m_buffer == nullptr) {
    m_capacity = std::max(m_capacity, needed);
    if (m_capacity > 0)
      m_buffer = new char[m_capacity]();
    return;
  }
  if (needed + 1 <= m_capacity)
    return;
  // At least doubling keeps a long run of appends linear.
  const unsigned capacity = m_capacity + std::max({needed - m_capacity, m_growth, m_capacity});
  char* buffer = new char[capacity]();
  std::memcpy(buffer, m_buffer, m_length);
  delete[] m_buffer;
  m_buffer = buffer;
  m_capacity = capacity;
}

void skStringBuffer::append(const char* text, unsigned length)
{
  if (length == 0)
    return;
  ensure(m_length + length + 1);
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
  m_buffer = nullptr;
  m_length = 0;
  m_capacity = 0;
  return text;
}
