#include "toolkit/text/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace pt {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct TextCase {
  float value;
  const char* text;
};

TEST(NumberText, PlainForm) {
  const TextCase cases[] = {
      {152, " 152"},
      {-3, "-3"},
      {0, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {152.3f, " 152.3"},
      {142.6f, " 142.6"},
      {99.9f, " 99.9"},
      {100, " 100"},
      {1.0f / 3, " .3333333"},
      {2.0f / 3, " .6666667"},  // rounded, not cut
      {9999999, " 9999999"},
      {-9999999, "-9999999"},
      {1234567.8f, " 1234568"},
      {123456.78f, " 123456.8"},
      {0.001f, " .001"},
      {0.0123f, " .0123"},
      {1e-7f, " .0000001"},
      {0.0012345f, " .0012345"},
      {0.0333333f, " .0333333"},  // 7 digits after the point, the most
      // 0.01f lies just below 0.01; rounding to 7 digits carries into " .01".
      {0.01f, " .01"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, ExponentForm) {
  const TextCase cases[] = {
      {1e7f, " 1E+07"},
      {1.5e10f, " 1.5E+10"},
      {-2.5e30f, "-2.5E+30"},
      {16777216, " 1.677722E+07"},
      // 1E11 as a float is 99999997952: the rounding carries to 1E+11.
      {1e11f, " 1E+11"},
      {1e-10f, " 1E-10"},
      // More than 7 digits after the point would be needed.
      {1.5e-7f, " 1.5E-07"},
      {0.03333333f, " 3.333333E-02"},
      {-3.333333e-4f, "-3.333333E-04"},
      {FLT_MAX, " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, NonFiniteValuesAreClamped) {
  EXPECT_EQ(number_text(kNaN), " 0");
  EXPECT_EQ(number_text(-kNaN), " 0");
  EXPECT_EQ(number_text(kInf), " 3.402823E+38");
  EXPECT_EQ(number_text(-kInf), "-3.402823E+38");
}

struct ReadCase {
  std::string text;
  float value;
};

TEST(TextNumber, ReadsTheNumberAtTheStart) {
  const ReadCase cases[] = {
      {"12", 12},
      {" 152.3", 152.3f},
      {"7X", 7},
      {"2.5", 2.5f},
      {"12 34", 12},
      {"+5", 5},
      {"  -.5", -0.5f},
      {"1.2.3", 1.2f},
      {".5E1", 5},
      {"1E30", 1e30f},
      {"1D2", 100},
      {"1e2", 100},
      {"1d-2", 0.01f},
      {"-1.5E+2", -150},
      // An exponent letter without digits ends the number before it.
      {"12E", 12},
      {"12EX", 12},
      {"12E+", 12},
      {"12E-X", 12},
      {"12DE5", 12},
      // No number at the start.
      {"", 0},
      {"X", 0},
      {"-", 0},
      {".", 0},
      {" .", 0},
      {"- 5", 0},
      {"\t5", 0},
      {"NaN", 0},
      {"inf", 0},
      {"E5", 0},
      {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(text_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextNumber, StaysInTheFloatRange) {
  const ReadCase cases[] = {
      {"1E39", FLT_MAX},
      {"-1E39", -FLT_MAX},
      {"3.4028235E38", FLT_MAX},  // above FLT_MAX, but rounds to it
      {"1E99999999999999999999", FLT_MAX},
      {"1E-50", 0},
      {"1.17549435E-38", FLT_MIN},
      {"1.401298E-45", std::numeric_limits<float>::denorm_min()},
  };
  for (const auto& c : cases) EXPECT_EQ(text_number(c.text), c.value) << c.text;
  // A vanished negative value is plain zero, not -0.
  EXPECT_FALSE(std::signbit(text_number("-1E-50")));
  EXPECT_FALSE(std::signbit(text_number("-0")));
}

TEST(TextNumber, RoundsOnceToTheNearestFloat) {
  // 1.000000059604644775390625 lies halfway between 1 and the next float.
  // Just above it the answer is the upper float; rounding to double first
  // would land on the midpoint and then round to even (1).
  const std::string half = "1.000000059604644775390625";
  const float above = std::nextafter(1.0f, 2.0f);
  EXPECT_EQ(text_number(half), 1.0f);
  EXPECT_EQ(text_number(half + "0000000001"), above);
  // The same when the deciding digit lies far beyond the digits kept.
  EXPECT_EQ(text_number(half + std::string(500, '0')), 1.0f);
  EXPECT_EQ(text_number(half + std::string(500, '0') + "1"), above);
  EXPECT_EQ(text_number(half + std::string(500, '0') + "1E0"), above);
}

TEST(TextNumber, ShortDecimalsGiveTheNearestFloat) {
  // Averages and counts take a quick path; every short decimal must still
  // come out as the float nearest to it, as strtof gives it.
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(next() % 7);
    std::string text = next() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + next() % 10);
    const std::size_t point = next() % (text.size() + 4);
    if (point <= text.size()) text.insert(point, ".");
    const float want = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(text_number(text), want == 0 ? 0.0f : want) << text;
  }
}

TEST(TextNumber, LongDigitStrings) {
  const std::string mb(1 << 20, '0');
  EXPECT_EQ(text_number(std::string(1 << 20, '1')), FLT_MAX);
  EXPECT_EQ(text_number("1" + mb + "E-1048576"), 1);
  EXPECT_EQ(text_number("." + mb + "25E1048576"), 0.25f);
  EXPECT_EQ(text_number("-" + mb + "3"), -3);
  EXPECT_EQ(text_number("." + mb + "1"), 0);
  EXPECT_EQ(text_number("1E" + std::string(1 << 20, '9')), FLT_MAX);
  EXPECT_EQ(text_number("1E-" + std::string(1 << 20, '9')), 0);
}

TEST(TextNumber, ReadsBackWhatNumberTextWrites) {
  const float values[] = {152, -3, 0.5f, 1e7f, 1.5e10f, -2.5e30f, 1e-10f, 0.001f, 99.9f};
  for (const float v : values) {
    const std::string text = number_text(v);
    EXPECT_EQ(number_text(text_number(text)), text);
  }
}

struct IntegerCase {
  float value;
  int expected;
};

TEST(ToInteger, RoundsHalvesToEven) {
  const IntegerCase cases[] = {
      {32.5f, 32},
      {33.5f, 34},
      {0.5f, 0},
      {1.5f, 2},
      {-0.5f, 0},
      {-1.5f, -2},
      {-2.5f, -2},
      {2.4999f, 2},
      {2.5001f, 3},
      {-2.5001f, -3},
      {7, 7},
      {-7.4f, -7},
      {2147483520.0f, 2147483520},
      {-2147483520.0f, -2147483520},
  };
  for (const auto& c : cases) EXPECT_EQ(to_integer(c.value), c.expected) << c.value;
}

TEST(ToInteger, ClampsToTheIntRange) {
  const IntegerCase cases[] = {
      {kNaN, 0},        {1e30f, INT_MAX},         {-1e30f, INT_MIN},         {kInf, INT_MAX},
      {-kInf, INT_MIN}, {2147483648.0f, INT_MAX}, {-2147483648.0f, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(to_integer(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace pt
