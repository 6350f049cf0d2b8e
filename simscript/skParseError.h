// One compile error of a method or expression text.
#pragma once

#include "simscript/skString.h"
#include "simscript/skValueList.h"

class skParseError {
 public:
  skParseError() = default;
  skParseError(int line, const skString& location, const skString& token, const skString& message)
      : m_Line(line), m_Location(location), m_Token(token), m_Message(message) {}

  int line() const { return m_Line; }
  const skString& location() const { return m_Location; }
  const skString& token() const { return m_Token; }
  const skString& message() const { return m_Message; }

  // The list lookup compares errors by their message.
  bool operator==(const skParseError& other) const { return m_Message == other.m_Message; }

  // location:line:message near "token"
  skString toString() const;

 private:
  int m_Line = 0;
  skString m_Location;
  skString m_Token;
  skString m_Message;
};

using skParseErrorList = skValueList<skParseError>;
