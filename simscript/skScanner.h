// Turns method text into tokens for the grammar.
#pragma once

#include "simscript/skString.h"

// Token codes shared with the grammar.
enum skToken : int {
  T_End = 0,
  T_Char = 258,
  T_Int,
  T_Float,
  T_Id,
  T_String,
  T_Or,
  T_And,
  T_Not,
  T_If,
  T_Else,
  T_While,
  T_Ge,
  T_Gt,
  T_Le,
  T_Lt,
  T_Switch,
  T_Default,
  T_Case,
  T_For,
  T_Each,
  T_In,
  T_To,
  T_Step,
  T_Return,
  T_Break,
  T_NotEquals,
  // A literal that does not fit the token buffer: the scanner's own error.
  T_TooLong = -1,
};

class skScanner {
 public:
  // Longest identifier, number or literal, in characters.
  static constexpr unsigned MaxTokenLength = 4094;

  explicit skScanner(const skString& source) : m_Source(source) {}
  skScanner(const skScanner&) = delete;
  skScanner& operator=(const skScanner&) = delete;

  // Reads one token; the line of its first character goes to tokenLine.
  int next(int& tokenLine);

  // Text of the last identifier, number or literal ("" for other tokens).
  const char* tokenText() const { return m_Text; }
  unsigned tokenLength() const { return m_Length; }
  int intValue() const { return m_Int; }
  float floatValue() const { return m_Float; }
  char charValue() const { return m_Char; }
  int line() const { return m_Line; }

 private:
  int get();
  void unget(int c) { m_Pushback = c; }
  bool store(int c);
  int scanIdentifier(int c);
  int scanNumber(int c);
  int scanString(int quote, bool& tooLong);
  int scanQuoted();
  int escaped(int c);

  skString m_Source;
  unsigned m_Position = 0;
  int m_Pushback = -1;
  int m_Line = 0;
  char m_Text[MaxTokenLength + 2] = {};
  unsigned m_Length = 0;
  int m_Int = 0;
  float m_Float = 0;
  char m_Char = 0;
};
