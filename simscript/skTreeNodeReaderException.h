#pragma once

#include "simscript/skException.h"

// A syntax error in a text tree, with the name of what was read (the file name).
class skTreeNodeReaderException : public skException {
public:
  skTreeNodeReaderException(const skString& location, const skString& message);

  const skString& location() const { return m_location; }
  const skString& message() const { return m_message; }
  skString toString() const override; // location ":" message
  skString getMessage() const override { return toString(); }

private:
  skString m_location;
  skString m_message;
};
