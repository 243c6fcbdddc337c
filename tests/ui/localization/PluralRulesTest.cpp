// The word after a number: the forms each language takes, counts as the tables write them, and
// plural items in texts.
#include "ui/localization/PluralRules.h"

#include <gtest/gtest.h>

namespace tickle {
namespace {

TEST(PluralRulesTest, EachLanguageChoosesItsFormByTheCount) {
  struct Case {
    double count;
    int russian;  // 0 one, 1 few, 2 many
    int english;  // 0 one, 1 other
  } cases[] = {
      {0, 2, 1},   {1, 0, 0},   {2, 1, 1},   {4, 1, 1},    {5, 2, 1},    {11, 2, 1},  {12, 2, 1},
      {14, 2, 1},  {21, 0, 1},  {22, 1, 1},  {25, 2, 1},   {100, 2, 1},  {101, 0, 1}, {111, 2, 1},
      {112, 2, 1}, {122, 1, 1}, {1000, 2, 1}, {1001, 0, 1}, {2500, 2, 1}, {-1, 0, 0},  {1.5, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(PluralFormIndex(Language::Russian, c.count), c.russian);
    EXPECT_EQ(PluralFormIndex(Language::English, c.count), c.english);
  }
  EXPECT_EQ(PluralFormsCount(Language::Russian), 3);
  EXPECT_EQ(PluralFormsCount(Language::English), 2);
}

TEST(PluralRulesTest, CountsAreReadAsTheScreensWriteThem) {
  const struct {
    const char* text;
    std::optional<double> count;
  } cases[] = {{"1000", 1000},        {"1 000", 1000},   {"1\xC2\xA0" "000", 1000}, {"25\xE2\x80\xAF" "000", 25000},
               {"4.99", 4.99},        {"2,5", 2.5},      {"-3", -3},                {" 7", 7},
               {"", std::nullopt},    {"SC", std::nullopt}, {"12a", std::nullopt}, {"3.", std::nullopt},
               {"E1Z1I1", std::nullopt}, {".5", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCount(c.text), c.count);
  }
}

TEST(PluralRulesTest, PluralItemsTakeTheFormOfTheirArgumentsCount) {
  const std::string coins = "{0} {0|монета|монеты|монет}";
  const struct {
    std::string text;
    std::vector<std::string> arguments;
    Language language;
    std::string shown;
    bool problem;
  } cases[] = {
      {coins, {"1"}, Language::Russian, "{0} монета", false},
      {coins, {"3"}, Language::Russian, "{0} монеты", false},
      {coins, {"1 000"}, Language::Russian, "{0} монет", false},
      {"{0|coin|coins}", {"1"}, Language::English, "coin", false},
      {"{0|coin|coins}", {"7"}, Language::English, "coins", false},
      // The second argument counts; the first is a name.
      {"{0}: {1} {1|кристалл|кристалла|кристаллов}", {"Перо", "22"}, Language::Russian,
       "{0}: {1} кристалла", false},
      // Fewer forms than the language has: the last one serves the rest.
      {"{0|coin|coins}", {"5"}, Language::Russian, "coins", false},
      // No count to go by: the last form, and a word on why.
      {"{0|coin|coins}", {"many"}, Language::English, "coins", true},
      {"{1|coin|coins}", {"1"}, Language::English, "coins", true},
      // Escaped braces and composite items stay for the formatting.
      {"{{0|a|b}} {0:D2}", {"1"}, Language::English, "{{0|a|b}} {0:D2}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + (c.arguments.empty() ? "" : c.arguments.back()));
    std::string problem;
    EXPECT_EQ(ResolvePlurals(c.text, c.arguments, c.language, &problem), c.shown);
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
  }
  const auto items = PluralItems("{0} {0|монета|монеты|монет} и {1|день|дня|дней}");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].argument, 0);
  EXPECT_EQ(items[0].forms, (std::vector<std::string>{"монета", "монеты", "монет"}));
  EXPECT_EQ(items[1].argument, 1);
}

}  // namespace
}  // namespace tickle
