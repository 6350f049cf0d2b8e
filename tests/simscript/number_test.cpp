#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "simscript/skNumber.h"
#include "simscript/skString.h"
#include "support/temp_folder.h"

TEST(skNumber, TextToInt)
{
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"0", 0}, {"42", 42}, {"-3", -3}, {"+7", 7}, {"  \t\n12", 12}, {"12abc", 12},
      {"abc", 0}, {"", 0}, {"-", 0}, {"1.9", 1}, {"007", 7}, {"- 5", 0},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX}, {"-2147483649", INT_MIN},
      {"99999999999999999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skTextToInt(c.text), c.value) << c.text;
    EXPECT_EQ(skString(c.text).asInt(), c.value) << c.text;
  }
  EXPECT_EQ(skTextToInt(nullptr), 0);
}

TEST(skNumber, TextToFloat)
{
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"1.5", 1.5f}, {"-2.25", -2.25f}, {"  3", 3.0f}, {"1e3", 1000.0f}, {".5", 0.5f},
      {"2.5xyz", 2.5f}, {"abc", 0.0f}, {"", 0.0f}, {"+4", 4.0f}, {"1e40", HUGE_VALF},
      {"-1e40", -HUGE_VALF}, {"1e-50", 0.0f},
      // Decimal text only: no infinities, NaNs or hexadecimal numbers from text.
      {"inf", 0.0f}, {"information", 0.0f}, {"-infinity", 0.0f}, {"nan", 0.0f}, {"Nancy", 0.0f},
      {"0x1A", 0.0f}, {" 0x1p3", 0.0f}, {"1e", 1.0f}, {"1e+", 1.0f}, {"2E2x", 200.0f},
      // Rounded as a float conversion rounds: just above the largest float gives it.
      {"3.4028235e38", FLT_MAX}, {"-3.4028235e38", -FLT_MAX}, {"3.5e38", HUGE_VALF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skTextToFloat(c.text), c.value) << c.text;
    EXPECT_EQ(skString(c.text).asFloat(), c.value) << c.text;
  }
}

// Plain decimals take a shortcut; it must round exactly as strtod does, on the written "%f" form too.
TEST(skNumber, TextToFloatMatchesStrtod)
{
  const char* texts[] = {"0.1", "-0.000000", "123456789012345", "1234567890123456", "0.3333333",
                         "99999.999999", "5.", "-.5", "16777217", "0.000001", "1.00000005960464477",
                         "340282356779733661637539395458142568448.000000", "+7.25", "1.2.3", "-"};
  for (const char* text : texts) {
    const float expected = skDoubleToFloat(strtod(text, nullptr));
    const float value = skTextToFloat(text);
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
  }
  char written[64];
  for (float f = -1000.0f; f < 1000.0f; f += 0.37f) {
    skFormatFloat(f, written);
    const float expected = skDoubleToFloat(strtod(written, nullptr));
    const float value = skTextToFloat(written);
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << written;
  }
}

// A field written with a float keeps it and makes its text only when asked, so what the text reads
// back as (float and int) is computed from the number; it must be exactly what reading the text gives.
TEST(skNumber, FormattedFloatReadsBackAsItsText)
{
  char text[64];
  uint32_t bits = 0x9E3779B9u;
  for (int i = 0; i < 100000; i++) {
    bits = bits * 1664525u + 1013904223u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    for (const float f : {value, static_cast<float>(static_cast<int>(bits % 2000001) - 1000000) / 64.0f}) {
      float readBack = -1.0f;
      skFormatFloat(f, text, &readBack);
      const float expected = skTextToFloat(text);
      EXPECT_EQ(std::memcmp(&readBack, &expected, sizeof readBack), 0) << text;
      EXPECT_EQ(skFloatTextToInt(f), skTextToInt(text)) << text;
    }
  }
  for (const float f : {-0.0f, 0.4999999f, -0.9999999f, 2147483520.0f, -2147483648.0f, 2147483648.0f, -3e9f, 3e9f,
                        1e10f, -1e10f, INFINITY, -INFINITY, NAN, -NAN}) {
    skFormatFloat(f, text);
    EXPECT_EQ(skFloatTextToInt(f), skTextToInt(text)) << text;
  }
}

TEST(skNumber, FloatToInt)
{
  struct Case {
    float value;
    int expected;
  };
  const Case cases[] = {
      {0.0f, 0}, {2.9f, 2}, {-2.9f, -2}, {NAN, 0}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
      {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {2147483520.0f, 2147483520}, {-2147483648.0f, INT_MIN},
      {2147483648.0f, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(skFloatToInt(c.value), c.expected) << c.value;
  // Doubles, as the data files' numbers come.
  struct DoubleCase {
    double value;
    int expected;
  };
  const DoubleCase doubles[] = {
      {12.9, 12}, {-12.9, -12}, {1e20, INT_MAX}, {-1e20, INT_MIN}, {2147483647.5, INT_MAX},
      {-2147483648.5, INT_MIN}, {-2147483647.5, -2147483647},
  };
  for (const DoubleCase& c : doubles)
    EXPECT_EQ(skFloatToInt(c.value), c.expected) << c.value;
}

TEST(skNumber, FormatsIntAndFloat)
{
  struct IntCase {
    int value;
    const char* text;
  };
  for (const IntCase& c : {IntCase{0, "0"}, IntCase{-3, "-3"}, IntCase{123, "123"},
                           IntCase{INT_MIN, "-2147483648"}, IntCase{INT_MAX, "2147483647"}})
    EXPECT_STREQ(skString::fromInt(c.value).c_str(), c.text);

  struct FloatCase {
    float value;
    const char* text;
  };
  const FloatCase floats[] = {
      {1.5f, "1.500000"}, {2.5f, "2.500000"}, {-0.25f, "-0.250000"}, {0.0f, "0.000000"},
      {1e-7f, "0.000000"}, {123456.789f, "123456.789062"}, {1e10f, "10000000000.000000"},
      {INFINITY, "inf"}, {-INFINITY, "-inf"}, {NAN, "nan"},
      {3.4028235e38f, "340282346638528859811704183484516925440.000000"},
  };
  for (const FloatCase& c : floats)
    EXPECT_STREQ(skString::fromFloat(c.value).c_str(), c.text) << c.text;
}

// The written form is exactly what "%f" writes in the C locale, over every exponent and on exact
// ties between two sixth decimals (k/128 lies halfway whenever k is odd).
TEST(skNumber, FloatTextMatchesPrintf)
{
  std::vector<float> values;
  for (int k = -3000; k <= 3000; k++)
    values.push_back(static_cast<float>(k) / 128.0f);
  uint32_t bits = 12345;
  for (int i = 0; i < 200000; i++) {
    bits = bits * 1664525u + 1013904223u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  for (float f : {-0.0f, 9007199254.0f, 9007200000.0f, -9007199254.7f, 1e-45f, 0.0000005f, 0.0000015f})
    values.push_back(f);
  char written[64];
  char expected[64];
  for (float f : values) {
    if (std::isnan(f))
      continue;
    skFormatFloat(f, written);
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
    ASSERT_STREQ(written, expected) << std::hexfloat << f;
  }
}

// A locale whose decimal separator is a comma changes neither direction. The installed de_DE
// locale is used (tools/install-packages.sh makes it); without it, the locale is compiled into a
// temporary folder. A machine that has neither skips, except under CI (OSTREL_CI), where the
// install step must have made it.
TEST(skNumber, IgnoresTheLocale)
{
  const TempFolder temp;
  bool chosen = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  if (!chosen) {
    const std::filesystem::path& dir = temp.path;
    const std::string build = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() +
                              " >/dev/null 2>&1";
    const bool built = std::system(build.c_str()) == 0;
    setenv("LOCPATH", dir.c_str(), 1);
    chosen = built && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  if (chosen) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5"); // the locale is in force
    EXPECT_STREQ(skString::fromFloat(1.5f).c_str(), "1.500000");
    EXPECT_EQ(skString("1.5").asFloat(), 1.5f);
    EXPECT_EQ(skString(" 2,5").asFloat(), 2.0f);
    std::setlocale(LC_ALL, "C");
  }
  unsetenv("LOCPATH");
  if (!chosen && std::getenv("OSTREL_CI"))
    FAIL() << "no locale with a decimal comma: tools/install-packages.sh makes de_DE.UTF-8";
  if (!chosen)
    GTEST_SKIP() << "no locale with a decimal comma could be made";
}
