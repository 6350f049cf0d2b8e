/*
 * Splits method source into tokens, one per call to next. Whitespace is skipped while newlines are
 * counted, then identifiers, numbers and quoted literals are collected into a bounded text buffer.
 * get and unget share a one-character pushback, so each scanner can read one character past its
 * token and give it back. Other characters come back as their own code.
 */
#include "simscript/skScanner.h"

#include <cstring>

#include "simscript/skCharClass.h"
#include "simscript/skNumber.h"

namespace {

struct Keyword {
  const char* word;
  int token;
};

constexpr Keyword keywords[] = {
    {"or", T_Or},         {"and", T_And},   {"not", T_Not},       {"if", T_If},
    {"else", T_Else},     {"while", T_While}, {"ge", T_Ge},       {"gt", T_Gt},
    {"le", T_Le},         {"lt", T_Lt},     {"switch", T_Switch}, {"default", T_Default},
    {"case", T_Case},     {"for", T_For},   {"each", T_Each},     {"in", T_In},
    {"to", T_To},         {"step", T_Step}, {"return", T_Return}, {"break", T_Break},
};

int keywordToken(const char* word, unsigned length) {
  // No keyword is shorter than 2 or longer than 7 characters, so other lengths skip the table.
  if (length < 2 || length > 7) return T_Id;
  for (const Keyword& k : keywords)
    if (k.word[0] == word[0] && std::strcmp(k.word, word) == 0) return k.token;
  return T_Id;
}

bool isIdentifierStart(int c) { return skIsAlpha(c) || c == '_' || c == '@' || c == '$'; }
bool isIdentifierPart(int c) { return skIsAlnum(c) || c == '_' || c == '@' || c == '$'; }

}  // namespace

int skScanner::get() {
  if (m_Pushback >= 0) {
    int c = m_Pushback;
    m_Pushback = -1;
    return c;
  }
  // Returns 0 at the end of the source, which the scanners treat as the end of input.
  if (m_Position >= m_Source.length()) return 0;
  return static_cast<unsigned char>(m_Source.c_str()[m_Position++]);
}

bool skScanner::store(int c) {
  // At most MaxTokenLength characters are kept, each followed by a 0 terminator; on failure the
  // text is left unchanged.
  if (m_Length >= MaxTokenLength) return false;
  m_Text[m_Length++] = static_cast<char>(c);
  m_Text[m_Length] = 0;
  return true;
}

int skScanner::next(int& tokenLine) {
  m_Length = 0;
  m_Text[0] = 0;
  int c;
  do {
    c = get();
    if (c == '\n') ++m_Line;
  } while (c != 0 && skIsSpace(c));
  tokenLine = m_Line;
  if (c == 0) return T_End;
  if (c == '!') {
    int d = get();
    if (d == '=') return T_NotEquals;
    unget(d);
    return '!';
  }
  if (isIdentifierStart(c)) return scanIdentifier(c);
  if (skIsDigit(c)) return scanNumber(c);
  if (c == '"') {
    bool tooLong = false;
    scanString('"', tooLong);
    return tooLong ? T_TooLong : T_String;
  }
  if (c == '\'') return scanQuoted();
  return c;
}

int skScanner::scanIdentifier(int c) {
  store(c);
  for (;;) {
    int d = get();
    // A full buffer also ends the identifier; the character that did not fit is pushed back and
    // starts the next token.
    if (!isIdentifierPart(d) || !store(d)) {
      unget(d);
      break;
    }
  }
  const int token = keywordToken(m_Text, m_Length);
  if (token != T_Id) {
    // Keywords, like single characters, leave no text for error reports.
    m_Length = 0;
    m_Text[0] = 0;
  }
  return token;
}

int skScanner::scanNumber(int c) {
  // State 0 reads integer digits, 1 digits after '.', 2 just after 'e' or 'E', and 3 the exponent.
  // For example, "12.5e-3;" stores all seven characters, stops at ';' and gives T_Float.
  int state = 0;
  bool isFloat = false;
  bool tooLong = false;
  for (;;) {
    // Overflow does not stop the loop, so the whole number is consumed before T_TooLong is
    // reported.
    if (!store(c)) tooLong = true;
    c = get();
    if (state == 0 && c == '.') {
      state = 1;
      isFloat = true;
    } else if ((state == 0 || state == 1) && (c == 'e' || c == 'E')) {
      state = 2;
      isFloat = true;
    } else if (state == 2 && (c == '+' || c == '-' || skIsDigit(c))) {
      state = 3;
    } else if (state == 2 || !skIsDigit(c)) {
      unget(c);
      break;
    }
  }
  if (tooLong) return T_TooLong;
  if (isFloat) {
    m_Float = skTextToFloat(m_Text);
    return T_Float;
  }
  m_Int = skTextToInt(m_Text);
  return T_Int;
}

int skScanner::escaped(int c) {
  if (c == 'n') return '\n';
  if (c == 't') return '\t';
  return c;
}

// Reads the rest of a literal up to the closing quote; a backslash at the very end of the text ends
// the literal with the text.
int skScanner::scanString(int quote, bool& tooLong) {
  for (;;) {
    int c = get();
    if (c == 0 || c == quote) break;
    if (c == '\\') {
      c = get();
      if (c == 0) break;
      c = escaped(c);
    }
    if (!store(c)) tooLong = true;
  }
  return T_String;
}

int skScanner::scanQuoted() {
  int c = get();
  if (c == '\'' || c == 0) return T_String;
  if (c == '\\') {
    c = get();
    if (c == 0) return T_String;
    c = escaped(c);
  }
  store(c);
  int d = get();
  // A single character followed by a quote is a T_Char, as in 'a'; for 'ab' the b is pushed back
  // and scanString reads it, with the a already stored, giving T_String "ab".
  if (d == '\'') {
    m_Char = static_cast<char>(c);
    return T_Char;
  }
  unget(d);
  bool tooLong = false;
  scanString('\'', tooLong);
  return tooLong ? T_TooLong : T_String;
}
