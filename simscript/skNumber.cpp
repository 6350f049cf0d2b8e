#include "simscript/skNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cfloat>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "simscript/skCharClass.h"

int skTextToInt(const char* text)
{
  if (text == nullptr)
    return 0;
  while (skIsSpace(*text))
    text++;
  bool negative = false;
  if (*text == '+' || *text == '-')
    negative = *text++ == '-';
  long long value = 0;
  for (; skIsDigit(*text); text++) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1; // saturate; only the clamp below matters
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return static_cast<int>(value);
}

static locale_t cLocale()
{
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

float skDoubleToFloat(double value)
{
  if (std::isnan(value))
    return std::nanf("");
  if (value > FLT_MAX)
    return HUGE_VALF;
  if (value < -FLT_MAX)
    return -HUGE_VALF;
  return static_cast<float>(value);
}

float skTextToFloat(const char* text)
{
  if (text == nullptr)
    return 0.0f;
  return skDoubleToFloat(strtod_l(text, nullptr, cLocale()));
}

int skFloatToInt(float value)
{
  if (std::isnan(value))
    return 0;
  if (value >= 2147483648.0f)
    return INT_MAX;
  if (value < -2147483648.0f)
    return INT_MIN;
  return static_cast<int>(value);
}

unsigned skFormatInt(int value, char* out)
{
  const std::to_chars_result result = std::to_chars(out, out + 63, value);
  *result.ptr = 0;
  return static_cast<unsigned>(result.ptr - out);
}

// Fixed notation with six decimals, as printf's "%f" writes it, but always with a '.'.
unsigned skFormatFloat(float value, char* out)
{
  const double wide = value;
  if (std::isnan(wide)) {
    const char* text = std::signbit(wide) ? "-nan" : "nan";
    unsigned n = 0;
    for (; text[n]; n++)
      out[n] = text[n];
    out[n] = 0;
    return n;
  }
  // The widest value, FLT_MAX, needs 39 digits, the point and six decimals.
  const std::to_chars_result result =
      std::to_chars(out, out + 63, wide, std::chars_format::fixed, 6);
  *result.ptr = 0;
  return static_cast<unsigned>(result.ptr - out);
}
