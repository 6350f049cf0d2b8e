#pragma once

// Character classes of the script texts, fixed to ASCII so that neither the locale nor the
// signedness of char changes how a file is read. Arguments are character codes; any value,
// negative ones included, is safe.
inline bool skIsSpace(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool skIsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool skIsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool skIsAlnum(int c) { return skIsAlpha(c) || skIsDigit(c); }
