#pragma once

#include "simscript/skString.h"

// An index out of range in one of the script language's lists. Thrown by value; not an
// skException.
class skBoundsException {
public:
  skBoundsException(const skString& message, const char* file, int line);

  const skString& message() const { return m_message; }
  const char* file() const { return m_file; }
  int line() const { return m_line; }
  // file ":" line message, with nothing between the line and the message.
  skString toString() const;

private:
  skString m_message;
  const char* m_file;
  int m_line;
};
