/*
 * Declares the tokenizer. It holds the text and the delimiters as strings of its own, and its
 * positions are plain indexes into the text; m_newPosition stays at -1 until hasMoreTokens has
 * computed where the next token starts.
 */
#pragma once

#include "simscript/skString.h"

// Splits a string into tokens at delimiter characters.
class skStringTokenizer {
public:
  skStringTokenizer(const skString& text, const skString& delimiters, bool returnDelimiters);
  skStringTokenizer(const skString& text, const skString& delimiters);
  explicit skStringTokenizer(const skString& text); // delimiters " \t\n\r\f"
  virtual ~skStringTokenizer() = default;

  bool hasMoreTokens();
  skString nextToken();

private:
  void computeMaxDelimiter();
  bool isDelimiter(char c) const;
  int skipDelimiters(int position) const;
  int scanToken(int position) const;

  int m_currentPosition = 0;
  int m_newPosition = -1;
  int m_maxPosition;
  skString m_str;
  skString m_delimiters;
  bool m_returnDelimiters;
  signed char m_maxDelimiter = 0;
};
