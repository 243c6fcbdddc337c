/*
 * Feeds argument lists to ParseOptions without starting the game and checks what comes back,
 * either filled options or a refusal with its reason. The lists go through the Parse helper, and
 * the longer checks ask ok() before they read values or an error. The usage text is held against a
 * list of flags kept by hand, so a new flag has to be added there too.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tickle {
namespace {

// Lets a test pass a braced list; the views point at string literals, which outlive the call.
engine::Result<Options> Parse(std::vector<std::string_view> args) { return ParseOptions(args); }

TEST(OptionsTest, ReadsEveryFlag) {
  auto o = Parse({"--data-dir", "/tmp/d", "--settings=s.json", "--headless", "--frames", "30", "--seconds",
                  "2.5", "--fixed-dt", "--until-scene", "MenuScene", "--screenshot", "out.png", "--autoplay",
                  "--scene", "GirlScene"});
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->settingsFile, "s.json");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 30);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_TRUE(o->fixedDt);
  EXPECT_EQ(o->untilScene, "MenuScene");
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->scene, "GirlScene");
  EXPECT_FALSE(o->help);

  // Flags left out leave their optional fields empty, which keeps them apart from a given zero:
  // --frames=0 below yields 0.
  auto none = Parse({});
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->headless);
  EXPECT_FALSE(none->frames.has_value());
  EXPECT_FALSE(none->seconds.has_value());
  EXPECT_TRUE(Parse({"--help"})->help);
  EXPECT_EQ(Parse({"--frames=0"})->frames, 0);
  EXPECT_EQ(Parse({"--frames", "1", "--frames", "2"})->frames, 2) << "the last one counts";
  EXPECT_EQ(Parse({"--diagnostic", "backend"})->diagnostic, "backend");
  EXPECT_EQ(Parse({"--autoplay", "--road-screens", "shots"})->roadScreens, "shots");
  EXPECT_TRUE(none->diagnostic.empty());
  EXPECT_FALSE(none->monkey.has_value());
  EXPECT_EQ(Parse({"--monkey", "7"})->monkey, 7u);
  // This is 2^64 - 1, the largest seed that fits; one more is refused in the table of bad command
  // lines.
  EXPECT_EQ(Parse({"--monkey=18446744073709551615"})->monkey, 18446744073709551615ull) << "any 64-bit seed";
}

TEST(OptionsTest, RefusesBadCommandLinesWithOneLineReasons) {
  struct Bad {
    std::vector<std::string_view> args;
    // A part of the message, searched for in the error, so the words around it may change.
    const char* reason;
  };
  // A near miss such as --frame does not pass for --frames, and in "--frames -1" the -1 is taken
  // as the value and refused as one, not as an unexpected argument.
  const Bad bad[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frame", "3"}, "unknown option '--frame'"},
      {{"-h"}, "unexpected argument '-h'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames="}, "--frames needs a value"},
      {{"--frames", "three"}, "--frames needs a whole number"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--frames", "2.5"}, "--frames needs a whole number"},
      {{"--seconds", "soon"}, "--seconds needs a number"},
      {{"--seconds", "-1"}, "--seconds needs a number"},
      {{"--seconds", "inf"}, "--seconds needs a number"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--road-screens", "shots"}, "--road-screens needs --autoplay"},
      {{"--monkey"}, "--monkey needs a value"},
      {{"--monkey", "-3"}, "--monkey needs a seed"},
      {{"--monkey", "x1"}, "--monkey needs a seed"},
      {{"--monkey", "18446744073709551616"}, "--monkey needs a seed"},
      {{"--monkey", "1", "--autoplay"}, "--monkey and --autoplay cannot play at once"},
  };
  for (const auto& b : bad) {
    auto o = Parse(b.args);
    ASSERT_FALSE(o.ok()) << b.reason;
    EXPECT_NE(o.error().find(b.reason), std::string::npos) << o.error();
    EXPECT_EQ(o.error().find('\n'), std::string::npos);
  }
}

TEST(OptionsTest, UsageNamesEveryFlag) {
  auto text = UsageText();
  // Value flags are looked up together with their placeholder, so renaming DIR or N in the usage
  // text fails here.
  for (const char* flag : {"--data-dir DIR", "--settings FILE", "--headless", "--frames N", "--seconds S",
                           "--fixed-dt", "--until-scene NAME", "--screenshot FILE", "--autoplay",
                           "--road-screens DIR", "--monkey SEED", "--scene NAME", "--diagnostic NAME", "--help"})
    EXPECT_NE(text.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace tickle
