#pragma once

// Number conversions of the script language. They never depend on the locale and every input
// has a defined result:
// - text to int reads like atoi (leading white space, a sign, decimal digits) and clamps a value
//   outside the int range to INT_MIN or INT_MAX;
// - text to float reads a decimal number like atof in the "C" locale (leading white space, a sign,
//   digits with an optional point, an optional exponent; not "inf", "nan" or hexadecimal: text that
//   does not start with a decimal number reads as 0) and rounds to the nearest float, so only
//   values past the float range's rounding limit become infinities;
// - float (or double) to int truncates toward zero; NaN gives 0, +inf and values from 2^31 up give
//   INT_MAX, -inf and values from -2^31 down give INT_MIN. It is the one conversion of a number
//   from a script or a data file to an integer, in the engine as well, since a cast of a value
//   out of the int range is undefined.
int skTextToInt(const char* text);
float skTextToFloat(const char* text);
int skFloatToInt(double value);
float skDoubleToFloat(double value);

// "%d" and "%f" (the float widened to double) into out, which holds at least 64 characters;
// returns the number of characters written (a NUL follows them).
unsigned skFormatInt(int value, char* out);
unsigned skFormatFloat(float value, char* out);
// The same, and *readBack receives what skTextToFloat gives for the text written.
unsigned skFormatFloat(float value, char* out, float* readBack);
// What skTextToFloat and skTextToInt give for the "%f" text of value, mostly without writing the
// text.
float skFloatReadBack(float value);
int skFloatTextToInt(float value);
