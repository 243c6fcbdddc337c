/*
 * Pins down the text that composite format strings produce, where an item is an argument index
 * with an optional alignment and format. Format returns a result holding either the text or an
 * error: the table of valid rows reads the text directly, while the tests for bad input look at
 * ok() and the message. Enum arguments print the name that EnumName gives, or their number if
 * there is none. The last test covers the entry points that take prepared FormatArg values.
 */
#include "engine/text/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace demo {
enum class Item { None = -1, Hand = 0, Finger = 1 };
// It sits in the enum's own namespace, where argument-dependent lookup can find it from code in
// another namespace.
std::string_view EnumName(Item i) {
  switch (i) {
    case Item::None:
      return "None";
    case Item::Hand:
      return "Hand";
    case Item::Finger:
      return "Finger";
  }
  // A value outside the enumerators gets an empty name, and formatting then falls back to the
  // number, as the row with 99 shows.
  return {};
}
// There is no EnumName for this type, so it prints as 4.
enum Plain { PlainA = 4 };
}  // namespace demo

namespace engine {
namespace {

// result owns its string because the value returned by Format is a temporary that ends with the
// row. The other two members point at literals.
struct Case {
  const char* name;
  std::string result;
  const char* expected;
};

// One row per behaviour a caller relies on.
TEST(FormatTest, WritesItemsAsTheGameExpects) {
  // Each row dereferences its result without checking ok(), so a row here must be a valid format.
  // Floats are cut to 7 significant digits before rounding: 1.005f is stored as about 1.00499999,
  // becomes 1.005 and gives 1.01, where rounding the stored value would give 1.00. G turns
  // scientific when the exponent reaches the precision, so 12345 with G3 is 1.23E+04. X uses the
  // argument's own width, so a short of -1 has four digits. In {{{0}}} the outer pairs are escapes
  // around one item.
  const Case cases[] = {
      {"index", *Format("{0}", 5), "5"},
      {"second argument, two digits", *Format("{0}:{1:D2}", "m", 7), "m:07"},
      {"D3 negative", *Format("{0:D3}", -5), "-005"},
      {"D narrower than the number", *Format("{0:D2}", 12345), "12345"},
      {"arguments reused and out of order", *Format("{1}{0}{1}", "a", "b"), "bab"},
      {"N2 groups thousands", *Format("{0:N2}", 1234567.891), "1,234,567.89"},
      {"N0 rounds half away from zero", *Format("{0:N0}", 1234.5), "1,235"},
      {"N on an integer has two decimals", *Format("{0:N}", 1000), "1,000.00"},
      {"N0 negative", *Format("{0:N0}", -1234567), "-1,234,567"},
      {"N0 small", *Format("{0:N0}", 999), "999"},
      {"F2 on a float reduced to 7 digits", *Format("{0:F2}", 2.345f), "2.35"},
      {"F2 on 1.005f", *Format("{0:F2}", 1.005f), "1.01"},
      {"F0 half away from zero", *Format("{0:F0} {1:F0}", 2.5, -2.5), "3 -3"},
      {"F1 rounding to zero drops the sign", *Format("{0:F1}", -0.04), "0.0"},
      {"F3 pads", *Format("{0:F3}", 1.5), "1.500"},
      {"float default is G7", *Format("{0}", 0.1f), "0.1"},
      {"float thirds", *Format("{0}", 1.0f / 3.0f), "0.3333333"},
      {"double thirds", *Format("{0}", 1.0 / 3.0), "0.333333333333333"},
      {"float 1e7 goes scientific", *Format("{0}", 1e7f), "1E+07"},
      {"float six digits and one", *Format("{0}", 123456.7f), "123456.7"},
      {"small fixed", *Format("{0}", 0.0001), "0.0001"},
      {"smaller scientific", *Format("{0}", 0.00001), "1E-05"},
      {"whole double", *Format("{0}", 100.0), "100"},
      {"g lower case", *Format("{0:g2}", 0.000012345), "1.2e-05"},
      {"G3 on an integer", *Format("{0:G3}", 12345), "1.23E+04"},
      {"G on an integer", *Format("{0:G}", 12300), "12300"},
      {"X", *Format("{0:X}", 255), "FF"},
      {"x4", *Format("{0:x4}", 255), "00ff"},
      {"X of a negative int", *Format("{0:X}", -1), "FFFFFFFF"},
      {"X of a negative int64", *Format("{0:X}", std::int64_t{-2}), "FFFFFFFFFFFFFFFE"},
      {"X of a negative short", *Format("{0:X}", static_cast<short>(-1)), "FFFF"},
      {"right alignment", *Format("[{0,5}]", "ab"), "[   ab]"},
      {"left alignment", *Format("[{0,-5}]", "ab"), "[ab   ]"},
      {"alignment with a format", *Format("[{0,8:N1}]", 1234.56), "[ 1,234.6]"},
      {"alignment narrower than the text", *Format("[{0,1}]", "abc"), "[abc]"},
      {"escaped braces", *Format("{{{0}}}", 3), "{3}"},
      {"only escapes", *Format("}}{{"), "}{"},
      {"bools", *Format("{0}/{1}", true, false), "True/False"},
      {"char", *Format("{0}", 'x'), "x"},
      {"named enum", *Format("{0}", demo::Item::Finger), "Finger"},
      {"enum value without a name", *Format("{0}", static_cast<demo::Item>(99)), "99"},
      {"enum as a number", *Format("{0:D}", demo::Item::Finger), "1"},
      {"enum without names", *Format("{0}", demo::PlainA), "4"},
      {"null argument", *Format("<{0}>", FormatArg()), "<>"},
      {"null C string", *Format("<{0}>", static_cast<const char*>(nullptr)), "<>"},
      {"format ignored on strings", *Format("{0:D2}", "ab"), "ab"},
      {"NaN and infinities", *Format("{0} {1} {2}", std::nan(""), HUGE_VAL, -HUGE_VALF),
       "NaN Infinity -Infinity"},
      {"uint64 max", *Format("{0}", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {"int64 min", *Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {"zero", *Format("{0} {0:D2} {0:F1} {0:N0} {0:X}", 0), "0 00 0.0 0 0"},
      {"no items", *Format("plain text"), "plain text"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(FormatTest, MalformedFormatsAndMissingArgumentsAreErrors) {
  struct Bad {
    const char* format;
    const char* why;
  };
  const Bad bad[] = {
      {"{0", "unclosed item"},
      {"{0:D2", "unclosed item with a format"},
      {"}", "lone closing brace"},
      {"a } b", "lone closing brace in text"},
      {"{", "lone opening brace"},
      {"{a}", "index not a number"},
      {"{-1}", "negative index"},
      {"{ 0}", "blank before the index"},
      {"{0,}", "empty alignment"},
      {"{0,x}", "alignment not a number"},
      {"{1}", "missing argument"},
      {"{0:Q}", "unknown format letter"},
      {"{0:D2x}", "junk after precision"},
      {"{0:{}", "brace inside a format"},
      {"{0:D100}", "precision too large"},
      {"{0,9999999}", "alignment too large"},
  };
  for (const auto& b : bad) {
    // One integer is passed for every row, so index 0 exists and the error must come from the
    // row's own text. In the {1} row it is the argument that is missing.
    auto r = Format(b.format, 5);
    EXPECT_FALSE(r.ok()) << b.why << ": " << b.format;
    EXPECT_FALSE(r.error().empty()) << b.why;
  }
  EXPECT_FALSE(Format("{0}").ok()) << "no arguments at all";
  // Indexes start at 0, so {2} asks for a third argument where two were given.
  EXPECT_NE(Format("{2}", 1, 2).error().find("missing"), std::string::npos);
}

TEST(FormatTest, FormatsAValueCannotTakeAreErrors) {
  // D and X need a whole number, so a float is refused even when its value is whole, as with 2.0
  // below.
  EXPECT_FALSE(Format("{0:D2}", 1.5f).ok());
  EXPECT_FALSE(Format("{0:X}", 2.0).ok());
  // An enum refuses the grouped form N2 but accepts X, which prints its underlying number.
  EXPECT_FALSE(Format("{0:N2}", demo::Item::Hand).ok());
  EXPECT_TRUE(Format("{0:X}", demo::Item::Finger).ok());
}

TEST(FormatTest, FormatListTakesARuntimeArgumentList) {
  // The arguments are wrapped by hand because their number is known only at run time; the vector
  // may hold mixed types.
  std::vector<FormatArg> args{FormatArg("Err"), FormatArg(42), FormatArg(0.5f)};
  EXPECT_EQ(*FormatList("{0}|{1:D4}|{2}", args), "Err|0042|0.5");
  // FormatValue takes the bare format without braces or index, and F3 rounds 3.14159 to 3.142.
  EXPECT_EQ(*FormatValue(FormatArg(3.14159), "F3"), "3.142");
  EXPECT_EQ(ToText(FormatArg(true)), "True");
  EXPECT_EQ(ToText(FormatArg(2.5f)), "2.5");
}

}  // namespace
}  // namespace engine
