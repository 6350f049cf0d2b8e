/*
 * Stores a bounds error's message together with its source file and line, and formats all three as
 * one text.
 */
#include "simscript/skBoundsException.h"

skBoundsException::skBoundsException(const skString& message, const char* file, int line)
    : m_message(message), m_file(file), m_line(line)
{
}

skString skBoundsException::toString() const
{
  return skString::concat(m_file, ":", skString::fromInt(m_line), m_message);
}
