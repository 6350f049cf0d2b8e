/*
 * Walks the text with one position. hasMoreTokens advances it past delimiters and nextToken
 * advances it past one token. The result of hasMoreTokens is kept in m_newPosition, so nextToken
 * need not skip the delimiters twice. With returnDelimiters, each delimiter character comes back
 * as a one-character token.
 */
#include "simscript/skStringTokenizer.h"

skStringTokenizer::skStringTokenizer(const skString& text, const skString& delimiters,
                                     bool returnDelimiters)
    : m_maxPosition(static_cast<int>(text.length())), m_str(text), m_delimiters(delimiters),
      m_returnDelimiters(returnDelimiters)
{
  computeMaxDelimiter();
}

skStringTokenizer::skStringTokenizer(const skString& text, const skString& delimiters)
    : skStringTokenizer(text, delimiters, false)
{
}

skStringTokenizer::skStringTokenizer(const skString& text)
    : skStringTokenizer(text, " \t\n\r\f", false)
{
}

void skStringTokenizer::computeMaxDelimiter()
{
  // The largest delimiter, compared as signed char, lets isDelimiter reject any character above it
  // without searching.
  m_maxDelimiter = 0;
  for (unsigned i = 0; i < m_delimiters.length(); i++) {
    const signed char c = static_cast<signed char>(m_delimiters.at(static_cast<int>(i)));
    if (i == 0 || c > m_maxDelimiter)
      m_maxDelimiter = c;
  }
}

bool skStringTokenizer::isDelimiter(char c) const
{
  return static_cast<signed char>(c) <= m_maxDelimiter && m_delimiters.find(c) >= 0;
}

int skStringTokenizer::skipDelimiters(int position) const
{
  if (!m_returnDelimiters)
    while (position < m_maxPosition && isDelimiter(m_str.at(position)))
      position++;
  return position;
}

int skStringTokenizer::scanToken(int position) const
{
  const int start = position;
  while (position < m_maxPosition && !isDelimiter(m_str.at(position)))
    position++;
  // Example with a comma as delimiter and returnDelimiters set: "a,b" gives a, then a comma, then
  // b.
  if (m_returnDelimiters && start == position && position < m_maxPosition &&
      isDelimiter(m_str.at(position)))
    position++;
  return position;
}

bool skStringTokenizer::hasMoreTokens()
{
  m_newPosition = skipDelimiters(m_currentPosition);
  return m_newPosition < m_maxPosition;
}

skString skStringTokenizer::nextToken()
{
  const int start = m_newPosition >= 0 ? m_newPosition : skipDelimiters(m_currentPosition);
  // Reset because the position moves; the next call must skip the delimiters again.
  m_newPosition = -1;
  m_currentPosition = scanToken(start);
  // At the end of the text, start equals the length, so the token is the empty string.
  return m_str.substring(static_cast<unsigned>(start),
                         static_cast<unsigned>(m_currentPosition - start));
}
