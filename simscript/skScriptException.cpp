/*
 * Formats script errors as text: a runtime error as location:line-message, a parse error as
 * location:line:message near "token", and a parse exception as each of its errors on its own line.
 */
#include "simscript/skParseException.h"
#include "simscript/skRuntimeException.h"
#include "simscript/skStringBuffer.h"

skString skRuntimeException::toString() const {
  return skString::concat(m_Location, ":", skString::fromInt(m_Line), "-", m_Message);
}

skString skParseError::toString() const {
  return skString::concat(m_Location, ":", skString::fromInt(m_Line), ":", m_Message, " near \"",
                          m_Token, "\"");
}

skString skParseException::toString() const {
  skStringBuffer text(50, 16);
  for (unsigned i = 0; i < m_Errors.entries(); ++i) {
    text.append(m_Errors[i].toString());
    text.append("\n");
  }
  return text.takeString();
}

skString skParseException::getMessage() const {
  // With no collected errors the message is an empty string.
  return m_Errors.entries() > 0 ? m_Errors[0].message() : skString();
}
