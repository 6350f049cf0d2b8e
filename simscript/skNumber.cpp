#include "simscript/skNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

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

// Rounds to the nearest float as the hardware conversion does: a value just above the largest float
// rounds down to it, and only values from halfway to the next power of two on become infinities.
float skDoubleToFloat(double value)
{
  if (std::isnan(value))
    return std::nanf("");
  return static_cast<float>(value);
}

// Plain decimals of at most 15 digits ("-12.5", "3.000000", the form fields are written in) are
// read without strtod: the digits and the power of ten are both exact doubles, so one division
// rounds exactly as strtod does. Anything else (blanks, exponents, trailing text) is left to it.
static bool readPlainDecimal(const char* text, double& value)
{
  static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = *text == '-';
  if (*text == '+' || *text == '-')
    text++;
  long long digits = 0;
  int count = 0;
  int decimals = 0;
  for (; skIsDigit(*text); text++) {
    if (++count > 15)
      return false;
    digits = digits * 10 + (*text - '0');
  }
  if (*text == '.') {
    for (text++; skIsDigit(*text); text++, decimals++) {
      if (++count > 15)
        return false;
      digits = digits * 10 + (*text - '0');
    }
  }
  if (*text != 0 || count == 0)
    return false;
  const double magnitude = static_cast<double>(digits) / powers[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// The length of the decimal number at the start of text (sign, digits with an optional point, an
// optional exponent), 0 when it does not start with one. strtod alone would also read "inf", "nan"
// and hexadecimal numbers.
static size_t decimalPrefix(const char* text)
{
  const char* at = text;
  if (*at == '+' || *at == '-')
    at++;
  bool digits = false;
  for (; skIsDigit(*at); at++)
    digits = true;
  if (*at == '.')
    for (at++; skIsDigit(*at); at++)
      digits = true;
  if (!digits)
    return 0;
  if (*at == 'e' || *at == 'E') {
    const char* exponent = at + 1;
    if (*exponent == '+' || *exponent == '-')
      exponent++;
    if (skIsDigit(*exponent)) {
      while (skIsDigit(*exponent))
        exponent++;
      at = exponent;
    }
  }
  return static_cast<size_t>(at - text);
}

float skTextToFloat(const char* text)
{
  if (text == nullptr)
    return 0.0f;
  double plain = 0.0;
  if (readPlainDecimal(text, plain))
    return skDoubleToFloat(plain);
  while (skIsSpace(*text))
    text++;
  const size_t length = decimalPrefix(text);
  if (length == 0)
    return 0.0f;
  const std::string number(text, length);
  return skDoubleToFloat(strtod_l(number.c_str(), nullptr, cLocale()));
}

int skFloatToInt(double value)
{
  if (std::isnan(value))
    return 0;
  if (value >= 2147483648.0)
    return INT_MAX;
  if (value <= -2147483648.0)
    return INT_MIN;
  return static_cast<int>(value);
}

unsigned skFormatInt(int value, char* out)
{
  const std::to_chars_result result = std::to_chars(out, out + 63, value);
  *result.ptr = 0;
  return static_cast<unsigned>(result.ptr - out);
}

// A float times 10^6 is exact in a double (at most 24 + 14 significant bits), so while that product
// stays below 2^53 the six decimals of "%f" are the product rounded to an integer, ties to even.
static constexpr double ExactUnits = 9007199254740992.0;

static long long decimalUnits(double scaled)
{
  double units = std::floor(scaled);
  const double rest = scaled - units;
  if (rest > 0.5 || (rest == 0.5 && (static_cast<long long>(units) & 1) != 0))
    units += 1.0;
  return static_cast<long long>(units);
}

// Fixed notation with six decimals, as printf's "%f" writes it, but always with a '.'.
unsigned skFormatFloat(float value, char* out) { return skFormatFloat(value, out, nullptr); }

unsigned skFormatFloat(float value, char* out, float* readBack)
{
  if (readBack != nullptr)
    *readBack = skFloatReadBack(value);
  const double wide = value;
  if (std::isnan(wide)) {
    const char* text = std::signbit(wide) ? "-nan" : "nan";
    unsigned n = 0;
    for (; text[n]; n++)
      out[n] = text[n];
    out[n] = 0;
    return n;
  }
  const double scaled = std::fabs(wide * 1e6);
  if (scaled < ExactUnits) {
    const long long whole = decimalUnits(scaled);
    char* p = out;
    if (std::signbit(wide))
      *p++ = '-';
    p = std::to_chars(p, out + 32, whole / 1000000).ptr;
    *p++ = '.';
    long long decimals = whole % 1000000;
    for (int i = 6; i-- > 0; decimals /= 10)
      p[i] = static_cast<char>('0' + decimals % 10);
    p[6] = 0;
    return static_cast<unsigned>(p + 6 - out);
  }
  // The widest value, FLT_MAX, needs 39 digits, the point and six decimals.
  const std::to_chars_result result =
      std::to_chars(out, out + 63, wide, std::chars_format::fixed, 6);
  *result.ptr = 0;
  return static_cast<unsigned>(result.ptr - out);
}

// Up to 15 digits the text reads back as its digits over 10^6, as readPlainDecimal computes it;
// NaN's text is not a number; anything else is read from the text.
float skFloatReadBack(float value)
{
  // A whole number up to 2^24 is written with zero decimals and reads back as itself.
  if (std::fabs(value) <= 16777216.0f && value == std::trunc(value))
    return value;
  const double wide = value;
  if (std::isnan(wide))
    return 0.0f;
  const double scaled = std::fabs(wide * 1e6);
  if (scaled < ExactUnits) {
    const long long whole = decimalUnits(scaled);
    if (whole < 1000000000000000LL) {
      const double magnitude = static_cast<double>(whole) / 1e6;
      return skDoubleToFloat(std::signbit(wide) ? -magnitude : magnitude);
    }
  }
  char text[64];
  skFormatFloat(value, text);
  return skTextToFloat(text);
}

// The text's whole part, which is the six-decimal rounding's; "nan" and "inf" read as 0.
int skFloatTextToInt(float value)
{
  const double wide = value;
  if (std::isnan(wide) || std::isinf(wide))
    return 0;
  const double scaled = std::fabs(wide * 1e6);
  if (scaled >= ExactUnits)
    return std::signbit(wide) ? INT_MIN : INT_MAX; // past 2^53 / 10^6, far outside the int range
  const long long whole = decimalUnits(scaled) / 1000000;
  if (whole > INT_MAX)
    return std::signbit(wide) ? INT_MIN : INT_MAX;
  return std::signbit(wide) ? -static_cast<int>(whole) : static_cast<int>(whole);
}
