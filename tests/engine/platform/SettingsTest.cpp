/*
 * Checks how a setting's value is found, converted and described. A lookup tries the override,
 * then the environment, then loaded text, then the registered default; a name with none of these
 * gives the caller's fallback. The tests share the object behind Settings::Get() and set real
 * environment variables, which the fixture removes after each test.
 */
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class SettingsTest : public testing::EngineFixture {
 protected:
  void TearDown() override {
    // These variables belong to the process and outrank loaded files, so one left behind would
    // change what a later test in the same run reads.
    for (auto& name : envSet_) unsetenv(name.c_str());
    EngineFixture::TearDown();
  }
  // Takes the dotted setting name and keeps the translated one for TearDown. The environment is
  // read at lookup, so a variable set after a file was loaded still wins.
  void SetEnv(const std::string& setting, const std::string& value) {
    auto name = Settings::EnvironmentName(setting);
    setenv(name.c_str(), value.c_str(), 1);
    envSet_.push_back(name);
  }
  Settings& settings() { return Settings::Get(); }

 private:
  std::vector<std::string> envSet_;
};

TEST_F(SettingsTest, SourcesApplyInOrderOverrideEnvironmentFileDefault) {
  settings().Register("contentServer.baseUrl", "http://default");
  EXPECT_EQ(settings().GetString("contentServer.baseUrl"), "http://default");
  ASSERT_TRUE(settings().LoadText(R"({"contentServer": {"baseUrl": "http://file"}})").ok());
  EXPECT_EQ(settings().GetString("contentServer.baseUrl"), "http://file");
  SetEnv("contentServer.baseUrl", "http://env");
  EXPECT_EQ(settings().GetString("contentServer.baseUrl"), "http://env");
  settings().Set("contentServer.baseUrl", "http://override");
  EXPECT_EQ(settings().GetString("contentServer.baseUrl"), "http://override");
  settings().ClearOverride("contentServer.baseUrl");
  EXPECT_EQ(settings().GetString("contentServer.baseUrl"), "http://env");

  EXPECT_EQ(settings().GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(settings().Has("missing"));
  // Letters become capitals, and both dots and hyphens become underscores, so names differing only
  // in those share a variable.
  EXPECT_EQ(Settings::EnvironmentName("contentServer.base-url"), "TICKLE_SETTING_CONTENTSERVER_BASE_URL");
}

TEST_F(SettingsTest, FlatAndNestedNamesAreTheSameSetting) {
  ASSERT_TRUE(settings().LoadText(R"({"a.b": 1, "c": {"d": {"e": true}}, "list": [1, 2]})").ok());
  EXPECT_EQ(settings().GetInt("a.b"), 1);
  EXPECT_TRUE(settings().GetBool("c.d.e"));
  // A list is not split into names; it reads back as compact JSON text.
  EXPECT_EQ(settings().GetString("list"), "[1,2]");
  ASSERT_TRUE(settings().LoadText(R"({"a": {"b": 2}})").ok());
  EXPECT_EQ(settings().GetInt("a.b"), 2) << "a later file replaces what it names";
  EXPECT_TRUE(settings().GetBool("c.d.e")) << "and keeps the rest";
}

TEST_F(SettingsTest, TypedGettersConvertTextAndRefuseNonsense) {
  SetEnv("n", " 42 ");
  SetEnv("f", "2.5");
  SetEnv("b", "Yes");
  // The whole text has to be a number: 12abc is refused rather than read as 12, and the caller's
  // fallback is returned.
  SetEnv("bad", "12abc");
  EXPECT_EQ(settings().GetInt("n"), 42);
  EXPECT_DOUBLE_EQ(settings().GetDouble("f"), 2.5);
  EXPECT_TRUE(settings().GetBool("b"));
  EXPECT_EQ(settings().GetInt("bad", 9), 9);
  EXPECT_FALSE(settings().GetBool("bad", false));
  EXPECT_DOUBLE_EQ(settings().GetDouble("bad", 1.5), 1.5);
  EXPECT_TRUE(ConsoleContains("'bad' is not an integer"));
  settings().Set("whole", 3.0);
  EXPECT_EQ(settings().GetInt("whole"), 3);
  settings().Set("num", 5);
  EXPECT_EQ(settings().GetString("num"), "5");
}

TEST_F(SettingsTest, BadFilesChangeNothing) {
  ASSERT_TRUE(settings().LoadText(R"({"kept": "yes"})").ok());
  // The array and the string are valid JSON but not objects, so they name no settings; they are
  // refused like the broken and the empty text.
  for (const char* bad : {"{not json", "[1, 2]", "\"text\"", ""}) {
    auto s = settings().LoadText(bad);
    EXPECT_FALSE(s.ok()) << bad;
  }
  auto missing = settings().LoadFile((dataDir() / "nope.json").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("nope.json"), std::string::npos);
  EXPECT_EQ(settings().GetString("kept"), "yes");

  testing::WriteFile(dataDir() / "settings.json", R"({"from": "file"})");
  ASSERT_TRUE(settings().LoadFile((dataDir() / "settings.json").string()).ok());
  EXPECT_EQ(settings().GetString("from"), "file");
}

TEST_F(SettingsTest, SecretsAreNeverDescribed) {
  settings().Register("contentServer.accessCode", "", SettingKind::Secret);
  ASSERT_TRUE(
      settings().LoadText(R"({"contentServer": {"accessCode": "S3CRETS3CRETS3CR"}, "x": "shown"})").ok());
  EXPECT_EQ(settings().GetString("contentServer.accessCode"), "S3CRETS3CRETS3CR");
  EXPECT_EQ(settings().Describe("contentServer.accessCode"), "(hidden)");
  EXPECT_EQ(settings().Describe("x"), "shown");
  EXPECT_EQ(settings().Describe("unset"), "(unset)");
  settings().GetInt("contentServer.accessCode");  // a type warning names the setting only
  // Searching for the start of the value also catches a line that prints just part of it.
  for (const auto& line : console())
    EXPECT_EQ(line.message.find("S3CRET"), std::string::npos) << line.message;
}

}  // namespace
}  // namespace engine
