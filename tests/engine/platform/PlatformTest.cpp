/*
 * Checks what a game learns from its platform layer: a device id kept on disk, a language name
 * derived from a locale, app facts, and the quit, URL and pause state. The calls under test are
 * static and read shared state, so a value set in a test shows in the next call. Defaults are
 * therefore read before anything is overridden.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class SystemInfoTest : public testing::EngineFixture {};

TEST_F(SystemInfoTest, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
  auto id = SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  auto stored = File::ReadAllText(dataDir() / kDeviceIdFileName);
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(*stored, id + "\n");

  // Another data folder is another device; a setting stands in for any.
  testing::TempDir other;
  // The id follows the folder, so a value remembered without its folder would fail here.
  SetPersistentDataPath(other.path());
  EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), id);
  SetPersistentDataPath(dataDir());
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  Settings::Get().Set(setting::kDeviceUniqueId, "fixed-id");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "fixed-id");
}

TEST_F(SystemInfoTest, AnIdWrittenByAnEarlierRunIsReadBack) {
  testing::TempDir folder;
  // The file must exist before the id is asked for, or a new one would be made. Its trailing
  // newline is not part of the id returned.
  testing::WriteFile(folder.path() / kDeviceIdFileName, "0123456789abcdef0123456789abcdef\n");
  SetPersistentDataPath(folder.path());
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");
}

TEST_F(SystemInfoTest, LanguageNamesFromLocales) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The part before '_' or '.' picks the language, so ru_RU.UTF-8 is looked up as ru. The whole
  // code has to match: rus is Unknown although it starts with ru. C, POSIX and an empty locale
  // count as English.
  for (auto c : {Case{"ru_RU.UTF-8", "Russian"}, Case{"ru", "Russian"}, Case{"en_GB.UTF-8", "English"},
                 Case{"C.UTF-8", "English"}, Case{"POSIX", "English"}, Case{"", "English"},
                 Case{"de_DE@euro", "Unknown"}, Case{"rus", "Unknown"}})
    EXPECT_EQ(SystemInfo::LanguageFromLocale(c.locale), c.language) << c.locale;
  Settings::Get().Set(setting::kSystemLanguage, "Russian");
  EXPECT_EQ(SystemInfo::systemLanguage(), "Russian");
}

TEST_F(SystemInfoTest, AppFactsHaveLinuxDefaultsAndFollowSettings) {
  EXPECT_EQ(SystemInfo::packageName(), "org.tickle.game");
  EXPECT_EQ(SystemInfo::versionCode(), 1);
  EXPECT_EQ(SystemInfo::versionName(), "1.0.0");
  EXPECT_EQ(SystemInfo::sdkLevel(), 33);
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_TRUE(SystemInfo::HasStoragePermission(StorageAccess::Read));
  // Loading after the defaults were read shows that the getters keep no earlier value;
  // Application::version() follows the same versionName.
  ASSERT_TRUE(Settings::Get()
                  .LoadText(R"({"app": {"packageName": "x.y", "versionCode": 31, "versionName": "2.1"},
                               "device": {"model": "Pixel Test"}, "permissions": {"externalStorageWrite": false}})")
                  .ok());
  EXPECT_EQ(SystemInfo::packageName(), "x.y");
  EXPECT_EQ(SystemInfo::versionCode(), 31);
  EXPECT_EQ(SystemInfo::versionName(), "2.1");
  EXPECT_EQ(SystemInfo::deviceModel(), "Pixel Test");
  EXPECT_FALSE(SystemInfo::HasStoragePermission(StorageAccess::Write));
  EXPECT_EQ(Application::version(), "2.1");
}

class ApplicationTest : public testing::EngineFixture {};

TEST_F(ApplicationTest, QuitIsAFlagTheLoopReads) {
  EXPECT_FALSE(Application::QuitRequested());
  // Quit raises the flag and returns; the flag stays up until the engine is reset.
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
  Engine::Reset();
  EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(ApplicationTest, OpenUrlIsRecordedAndNotHandedOutInAHeadlessRun) {
  Application::OpenURL("https://example.test/store/apps/details?id=org.tickle.game");
  Application::OpenURL("file:///etc/passwd");
  ASSERT_EQ(Application::OpenedUrls().size(), 2u);
  EXPECT_EQ(Application::OpenedUrls()[0], "https://example.test/store/apps/details?id=org.tickle.game");
  EXPECT_FALSE(Application::isDesktopRun());
}

TEST_F(ApplicationTest, OnlyWebAddressesReachTheBrowserInADesktopRun) {
  Application::SetDesktopRun(true);
  // Keep the setting off for this first address, or a desktop run would hand it to a browser. The
  // refused address is recorded too, hence the count of 2.
  Settings::Get().Set(kOpenUrlInBrowserSetting, false);
  Application::OpenURL("https://example.test/");
  EXPECT_FALSE(ConsoleContains("refused"));
  Settings::Get().Set(kOpenUrlInBrowserSetting, true);
  Application::OpenURL("javascript:alert(1)");
  EXPECT_TRUE(ConsoleContains("refused an address that is not http or https"));
  EXPECT_EQ(Application::OpenedUrls().size(), 2u);
}

TEST_F(ApplicationTest, PauseEventsFireOnChangesOnly) {
  std::vector<bool> got;
  // got is declared before sub, so it outlives the subscription that writes to it. The second
  // SetPaused(true) changes nothing, so three calls give two events.
  auto sub = Application::pauseChanged().Subscribe([&](bool p) { got.push_back(p); });
  Application::SetPaused(true);
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_EQ(got, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(Application::platform(), "LinuxPlayer");
  EXPECT_EQ(Application::persistentDataPath(), dataDir().string());
}

}  // namespace
}  // namespace engine
