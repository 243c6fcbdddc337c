/*
 * Checks the JSON layer from text to records and back: Parse builds a tree, Read and ParseAs fill
 * structs from it, and Write and Dump produce text. Level and Episode describe themselves through
 * a static JsonFields function that pairs a key with a member pointer, and reading and writing
 * both follow that list. Failures come back as values carrying a message, so the tests look at
 * ok() before they use a result.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The numbers are explicit because JSON holds the number and not the name: "mode": 1 reads as
// Hard.
enum class Mode { Easy = 0, Hard = 1 };

// Several defaults differ from zero (Area -1, Speed 1.5, Enabled true), so a field that was left
// alone can be told from one that was read as zero.
struct Level {
  int Area = -1;
  std::int64_t Big = 0;
  float Speed = 1.5f;
  double Ratio = 0;
  bool Enabled = true;
  std::string Name = "default";
  Mode mode = Mode::Easy;
  std::vector<int> Items;
  std::optional<std::string> testerId;
  // The order of this tuple is the order of the keys in written text, so moving an entry changes
  // the output that the tests compare.
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("Area", &Level::Area),        Field("Big", &Level::Big),
                      Field("Speed", &Level::Speed),      Field("Ratio", &Level::Ratio),
                      Field("Enabled", &Level::Enabled),  Field("Name", &Level::Name),
                      Field("mode", &Level::mode),        Field("Items", &Level::Items),
                      Field("testerId", &Level::testerId)};
  }
};

// Nests the cases that Level lacks: a list of records, a map with free keys, and a raw Json
// subtree that is kept as it came.
struct Episode {
  int EpisodeNumber = 0;
  std::vector<Level> LevelSetup;
  std::map<std::string, int> Counts;
  engine::json::Json Extra;
  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("EpisodeNumber", &Episode::EpisodeNumber),
                      Field("LevelSetup", &Episode::LevelSetup), Field("Counts", &Episode::Counts),
                      Field("Extra", &Episode::Extra)};
  }
};

using engine::json::Json;

TEST(JsonTest, ParseKeepsMembersInFileOrder) {
  auto j = engine::json::Parse(R"({"zeta": 1, "alpha": 2, "mid": {"b": 1, "a": 2}})");
  ASSERT_TRUE(j.ok()) << j.error();
  std::vector<std::string> keys;
  for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  // Order has to survive in nested objects too; sorted keys would give a before b.
  EXPECT_EQ(engine::json::Dump((*j)["mid"]), R"({"b":1,"a":2})");
}

TEST(JsonTest, MalformedTextIsAnErrorValue) {
  // Covers empty text, unclosed brackets, a missing value, text after the end, a cut-off literal,
  // single quotes and a byte that is not valid UTF-8.
  for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "{\"a\":1} trailing", "nul", "{'a':1}", "\"\xff\""}) {
    auto j = engine::json::Parse(bad);
    EXPECT_FALSE(j.ok()) << bad;
    EXPECT_NE(j.error().find("malformed JSON"), std::string::npos);
  }
  EXPECT_FALSE(engine::json::ParseAs<Level>("{oops").ok());
}

TEST(JsonTest, AMalformedTextNamesTheLineTheColumnAndWhatWasExpectedPlainly) {
  // Lines and columns count from 1. In {"a" 1} the digit is the sixth character, hence column 6;
  // in the first case the brace stands alone on the third line.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"a\": 1,\n \"b\": [1, 2\n}", "malformed JSON at line 3, column 1: unexpected '}'; expected ']'"},
      {"", "malformed JSON at line 1, column 1: the text ends too early; expected '[', '{', or a value"},
      {"{\"a\" 1}", "malformed JSON at line 1, column 6: unexpected number; expected ':'"},
      {"{'a': 1}", "malformed JSON at line 1, column 2: not a value near '{''; expected a string"},
  };
  for (auto [text, message] : cases) {
    auto j = engine::json::Parse(text);
    ASSERT_FALSE(j.ok()) << text;
    EXPECT_EQ(j.error(), message) << text;
    // The wording of the underlying parser must not leak into messages.
    EXPECT_EQ(j.error().find("json.exception"), std::string::npos);
    EXPECT_EQ(j.error().find("syntax error while parsing"), std::string::npos);
  }
}

TEST(JsonTest, ReadsRecordsByExactNameKeepingDefaults) {
  auto e = engine::json::ParseAs<Episode>(R"({
    "EpisodeNumber": 2, "Unknown": {"x": [1, 2]},
    "LevelSetup": [
      {"Area": 4, "Big": 9007199254740993, "Speed": 120, "Ratio": 0.25, "Enabled": false,
       "Name": "tap", "mode": 1, "Items": [3, 1, 2], "testerId": "t1"},
      {"area": 3, "Name ": "x", "Speed": null}
    ],
    "Counts": {"short": 4, "long": 32},
    "Extra": {"keep": [true]}
  })");
  ASSERT_TRUE(e.ok()) << e.error();
  EXPECT_EQ(e->EpisodeNumber, 2);
  ASSERT_EQ(e->LevelSetup.size(), 2u);
  const Level& a = e->LevelSetup[0];
  EXPECT_EQ(a.Area, 4);
  // The value is 2^53 + 1, which a double cannot hold. A detour through double would give
  // 9007199254740992 and fail here.
  EXPECT_EQ(a.Big, 9007199254740993LL);
  // The text has 120 without a decimal point, so a float field must accept an integer.
  EXPECT_FLOAT_EQ(a.Speed, 120.f);
  EXPECT_DOUBLE_EQ(a.Ratio, 0.25);
  EXPECT_FALSE(a.Enabled);
  EXPECT_EQ(a.Name, "tap");
  EXPECT_EQ(a.mode, Mode::Hard);
  EXPECT_EQ(a.Items, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(a.testerId, std::optional<std::string>("t1"));
  // Names match exactly: "area" and "Name " are unknown keys, null keeps the default.
  const Level& b = e->LevelSetup[1];
  EXPECT_EQ(b.Area, -1);
  EXPECT_EQ(b.Name, "default");
  EXPECT_FLOAT_EQ(b.Speed, 1.5f);
  EXPECT_FALSE(b.testerId.has_value());
  EXPECT_EQ(e->Counts, (std::map<std::string, int>{{"short", 4}, {"long", 32}}));
  EXPECT_EQ(engine::json::Dump(e->Extra), R"({"keep":[true]})");
}

TEST(JsonTest, WrongTypesFailTheWholeReadAndNameThePath) {
  struct Bad {
    const char* text;
    const char* path;
  };
  // Each row pairs a text that parses but does not fit Episode with the path its error must start
  // with. 1.5 has a fraction, 3000000000 is above the int maximum of 2147483647, and neither 1 for
  // a bool nor true for an int is converted. List elements appear by index, map entries by key,
  // and the top value as (root).
  const Bad bad[] = {
      {R"({"LevelSetup": [{}, {"Area": "4"}]})", "LevelSetup[1].Area"},
      {R"({"LevelSetup": [{"Area": 1.5}]})", "LevelSetup[0].Area"},
      {R"({"LevelSetup": [{"Area": 3000000000}]})", "LevelSetup[0].Area"},
      {R"({"LevelSetup": [{"Enabled": 1}]})", "LevelSetup[0].Enabled"},
      {R"({"LevelSetup": [{"Name": 7}]})", "LevelSetup[0].Name"},
      {R"({"LevelSetup": [{"Items": [1, "2"]}]})", "LevelSetup[0].Items[1]"},
      {R"({"LevelSetup": {"Area": 1}})", "LevelSetup"},
      {R"({"Counts": {"a": true}})", "Counts.a"},
      {R"([1, 2])", "(root)"},
  };
  for (const auto& b : bad) {
    Episode e;
    e.EpisodeNumber = 77;
    auto j = engine::json::Parse(b.text);
    // The text itself is well formed, so the failure below comes from Read and not from Parse.
    ASSERT_TRUE(j.ok());
    auto s = engine::json::Read(*j, e);
    EXPECT_FALSE(s.ok()) << b.text;
    // rfind with start 0 can match only at the beginning, so this demands that the message starts
    // with the path.
    EXPECT_EQ(s.error().rfind(b.path, 0), 0u) << s.error();
    EXPECT_EQ(e.EpisodeNumber, 77) << "a failed read leaves the record as it was";
  }
  // A float with an integral value is an integer.
  auto ok = engine::json::ParseAs<Level>(R"({"Area": 3.0})");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->Area, 3);
}

TEST(JsonTest, WritesDeclaredOrderBooleansAndOmitsEmptyOptionals) {
  Level s;
  s.Area = 2;
  // 0.1f widened to double is about 0.100000001, so the expected text 0.1 requires writing the
  // short form of the float.
  s.Speed = 0.1f;
  s.Enabled = false;
  s.mode = Mode::Hard;
  s.Items = {1};
  // testerId is still empty here, so its key is left out altogether instead of being written as
  // null. Ratio keeps its decimal part as 0.0.
  EXPECT_EQ(
      engine::json::Write(s),
      R"({"Area":2,"Big":0,"Speed":0.1,"Ratio":0.0,"Enabled":false,"Name":"default","mode":1,"Items":[1]})");
  s.testerId = "abc";
  auto text = engine::json::Write(s);
  // The closing brace in the pattern shows that testerId comes last, as declared.
  EXPECT_NE(text.find(R"("Items":[1],"testerId":"abc"})"), std::string::npos) << text;
  auto back = engine::json::ParseAs<Level>(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->testerId, s.testerId);
  EXPECT_FLOAT_EQ(back->Speed, 0.1f);
  EXPECT_EQ(back->mode, Mode::Hard);
}

TEST(JsonTest, DumpReplacesInvalidUtf8InsteadOfThrowing) {
  // The byte 0xff never occurs in valid UTF-8. Dump has to swap it for something valid, because
  // Parse rejects such a byte and the text must parse again.
  Json j = {{"log", std::string("bad \xff byte")}};
  auto text = engine::json::Dump(j);
  EXPECT_NE(text.find("bad "), std::string::npos);
  EXPECT_TRUE(engine::json::Parse(text).ok());
}

}  // namespace
