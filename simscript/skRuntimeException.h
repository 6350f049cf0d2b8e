// A script error raised while a method runs, with the method's location and the 0-based line.
#pragma once

#include "simscript/skException.h"

class skRuntimeException : public skException {
 public:
  skRuntimeException(const skString& location, int line, const skString& message)
      : m_Line(line), m_Message(message), m_Location(location) {}

  int line() const { return m_Line; }
  const skString& location() const { return m_Location; }
  // location:line-message
  skString toString() const override;
  skString getMessage() const override { return m_Message; }

 private:
  int m_Line;
  skString m_Message;
  skString m_Location;
};
