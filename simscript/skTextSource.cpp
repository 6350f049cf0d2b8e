/*
 * Reads characters one at a time from a regular file or from a string, and only the read that
 * meets the end reports it. readAll drains whatever remains into one string.
 */
#include "simscript/skTextSource.h"

#include <filesystem>

#include "simscript/skStringBuffer.h"

skFileTextSource::skFileTextSource(const skString& fileName) { open(fileName); }

// A folder opens as a stream on Linux but is no file to read: it counts as missing, as does an
// empty name.
bool skFileTextSource::open(const skString& fileName)
{
  if (m_file.is_open())
    m_file.close();
  // Reopening clears the end flag left by the previous file.
  m_ended = false;
  std::error_code error;
  if (fileName.length() == 0 || !std::filesystem::is_regular_file(fileName.c_str(), error))
    return false;
  m_file.open(fileName.c_str(), std::ios::in | std::ios::binary);
  return m_file.is_open();
}

bool skFileTextSource::eof() { return m_ended || !m_file.is_open(); }

int skFileTextSource::get()
{
  if (eof())
    return -1;
  // Reads the byte straight from the file buffer, so the stream's own state flags play no part.
  const std::filebuf::int_type c = m_file.rdbuf()->sbumpc();
  if (std::filebuf::traits_type::eq_int_type(c, std::filebuf::traits_type::eof())) {
    m_ended = true;
    return -1;
  }
  // Returned through unsigned char, so byte 255 comes back as 255 and cannot be mistaken for -1.
  return static_cast<unsigned char>(std::filebuf::traits_type::to_char_type(c));
}

int skFileTextSource::peek()
{
  if (eof())
    return -1;
  const std::filebuf::int_type c = m_file.rdbuf()->sgetc();
  // Looking at the end does not set m_ended; only get does.
  if (std::filebuf::traits_type::eq_int_type(c, std::filebuf::traits_type::eof()))
    return -1;
  return static_cast<unsigned char>(std::filebuf::traits_type::to_char_type(c));
}

skString skFileTextSource::readAll()
{
  skStringBuffer buffer(1024, 16);
  char piece[1024];
  unsigned n = 0;
  for (int c = get(); c >= 0; c = get()) {
    piece[n++] = static_cast<char>(c);
    // The chunk is flushed at 1023 characters, leaving room for the terminator that append(const
    // char*) needs.
    if (n == sizeof piece - 1) {
      piece[n] = 0;
      buffer.append(piece);
      n = 0;
    }
  }
  piece[n] = 0;
  buffer.append(piece);
  return buffer.takeString();
}

int skStringTextSource::get()
{
  if (m_position >= m_text.length()) {
    m_ended = true;
    return -1;
  }
  return static_cast<unsigned char>(m_text.at(static_cast<int>(m_position++)));
}

int skStringTextSource::peek()
{
  if (m_position >= m_text.length())
    return -1;
  return static_cast<unsigned char>(m_text.at(static_cast<int>(m_position)));
}
