// The rate-the-app prompt: when it shows by won games and the stored countdown, what "Later" and
// "Rate" store, and the installer's checks.

#include <gtest/gtest.h>

#include <climits>

#include "core/definitions/CommonDefinitions.h"
#include "engine/di/Container.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/storage/PlayerPrefs.h"
#include "games/tickle/TickleGameFlow.h"
#include "hub/rate/RateUs.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {
namespace {

using engine::PlayerPrefs;
// Holds the number of checks left until the prompt returns. A missing key means no answer has been
// stored yet, 2 or more hides the prompt and counts down by one, and 1 or 0 lets it show.
constexpr std::string_view kKey = CommonDefinitions::PlayerPrefsKeys::ShowRateUsWindow;

class RateUsTest : public LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    // Settings are shared by the whole process, so a store address set by one test would otherwise
    // reach the next.
    engine::Settings::Reset();
    auto& scene = engine::Scenes().GetActiveScene();
    root = &scene.CreateObject("Workspace");
    root->AddComponent<engine::RectTransform>();
    installers = &scene.CreateObject("Installers");
  }
  void Won(int games) { PlayerPrefs::SetInt(TickleGamePlayCounter::Key, games); }
  // A scene start: the window is built and installed afresh; whether it shows.
  bool Check() {
    // A new container and window on each call imitate a restart: only the stored preferences carry
    // over. The group and button pointers are replaced too, so a test must press the buttons of
    // its latest Check.
    container = std::make_unique<engine::Container>();
    auto& installer = BuildRateUsWindow(*root, *installers);
    group = installer.rateUsWindowCanvasGroup.Get();
    rate = installer.rateUsButton.Get();
    later = installer.laterButton.Get();
    EXPECT_TRUE(installer.CheckDependencies());
    installer.InstallBindings(*container);
    container->Start();
    container->InitializeAll();
    // Visibility is read from the group's alpha.
    return group->alpha() == 1.f;
  }
  // Keeps "nothing stored" apart from a stored 0, which GetInt alone would not.
  std::optional<int> Stored() {
    return PlayerPrefs::HasKey(kKey) ? std::optional(PlayerPrefs::GetInt(kKey)) : std::nullopt;
  }

  engine::GameObject* root = nullptr;
  engine::GameObject* installers = nullptr;
  std::unique_ptr<engine::Container> container;
  engine::CanvasGroup* group = nullptr;
  CustomButton *rate = nullptr, *later = nullptr;
};

TEST_F(RateUsTest, ItAsksOnlyAfterMoreThanFourWonGames) {
  // Four is the last count that stays silent and five the first that asks. The silent check must
  // not start a countdown either.
  Won(4);
  EXPECT_FALSE(Check());
  EXPECT_FALSE(Stored());
  Won(5);
  EXPECT_TRUE(Check());
  EXPECT_FALSE(Stored()) << "an unanswered prompt stores nothing";
  EXPECT_TRUE(Check());
}

TEST_F(RateUsTest, LaterComesBackAtTheFifthCheckAndRateNeverAgain) {
  Won(9);
  ASSERT_TRUE(Check());
  later->onClick.Invoke();
  EXPECT_EQ(group->alpha(), 0.f);
  EXPECT_EQ(Stored(), 5);
  // Each hidden check lowers the stored 5 by one, down to 1. The next check finds that 1, shows
  // the window and stores 0, which makes it the fifth after "Later".
  for (int left : {5, 4, 3, 2}) {
    EXPECT_FALSE(Check()) << left;
    EXPECT_EQ(Stored(), left - 1);
  }
  EXPECT_TRUE(Check());
  EXPECT_EQ(Stored(), 0);
  // Later again after a countdown: five more checks.
  later->onClick.Invoke();
  EXPECT_EQ(Stored(), 5);

  engine::Settings::Get().Set("store.baseUrl", "https://store.example");
  // Skips the countdown: a stored 1 makes the prompt due at the next check.
  PlayerPrefs::SetInt(kKey, 1);
  ASSERT_TRUE(Check());
  rate->onClick.Invoke();
  EXPECT_EQ(Stored(), INT_MAX);
  ASSERT_FALSE(engine::Application::OpenedUrls().empty());
  // Searching backwards from position 0 can only match at the start, so this compares the prefix
  // and leaves the app id after it open.
  EXPECT_EQ(engine::Application::OpenedUrls().back().rfind("https://store.example/store/apps/details?id=", 0),
            0u);
  EXPECT_FALSE(Check());
  // "Rate" uses the same countdown with the largest int as its start, so later checks still lower
  // it by one. The prompt stays away because the count takes over two billion checks to run out.
  EXPECT_EQ(Stored(), INT_MAX - 1);
}

TEST_F(RateUsTest, ACountdownThatRanOutUnansweredAsksAgain) {
  Won(6);
  // The first check finds 2, stores 1 and stays hidden.
  PlayerPrefs::SetInt(kKey, 2);
  EXPECT_FALSE(Check());
  EXPECT_TRUE(Check());  // found 1
  // Left without an answer: the prompt is due again instead of being silenced for good.
  EXPECT_TRUE(Check());
  // The stored value stays at 0 while nobody answers, and 0 counts as due, so the prompt shows at
  // each check until a button is pressed.
  EXPECT_TRUE(Check());
  later->onClick.Invoke();
  EXPECT_EQ(Stored(), 5);
}

TEST_F(RateUsTest, AMissingPartBindsNothing) {
  // The component is added directly instead of through BuildRateUsWindow, so its references are
  // unset and the check must report the canvas group.
  RateUsWindowInstaller& installer = installers->AddComponent<RateUsWindowInstaller>();
  EXPECT_FALSE(installer.CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'rateUsWindowCanvasGroup' is null!"), 1);
}

}  // namespace
}  // namespace tickle::testing
