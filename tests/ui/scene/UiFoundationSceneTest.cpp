/*
 * Loads the whole UI foundation scene and checks that its services are bound and work together.
 * The first test takes the scene with default settings, where nothing may be shown and only one
 * known error may be logged. The second asks through the settings for Russian and for everything
 * at once, then follows the pretend download to its end.
 */
#include "ui/scene/UiFoundationScene.h"

#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/localization/LocalizationService.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {

class UiFoundationSceneTest : public testing::UiSceneFixture {
 protected:
  // Settings that the scene should obey must be set before this call. The frames after it let the
  // objects start before a test looks at them.
  void Load() {
    LoadScene(BuildUiFoundationScene, kUiFoundationSceneName);
    TickFrames(3);
  }
};

TEST_F(UiFoundationSceneTest, StartsWithEveryPieceWiredAndNothingShown) {
  Load();
  auto* localization = Resolve<LocalizationService>();
  ASSERT_NE(localization, nullptr);
  EXPECT_EQ(localization->GetLoadProgress(), 1);
  EXPECT_EQ(localization->GetLocalizedText("Feather"), "Feather");
  EXPECT_FALSE(Resolve<PopupManager>()->IsShown());
  EXPECT_EQ(Resolve<CircleWaitController>()->GlobalLock(), 0);
  EXPECT_TRUE(Signal("SceneModulesLoaded")->WasCalledOnce());
  // Nothing is missing: the one error is the scene having no table list of its own (it loads
  // the tables it shows itself).
  std::vector<std::string> errors;
  // Error lines carry the mark "Err|", so other log output does not count.
  for (const auto& line : LoggedLines())
    if (line.find("Err|") != std::string::npos) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << errors[0];
  EXPECT_NE(errors[0].find("Can't load TextAssets, cuz 'sceneName' UiFoundation is invalid!"),
            std::string::npos);
}

TEST_F(UiFoundationSceneTest, ShowsEverythingInRussianWhenAskedTo) {
  engine::Settings::Get().Set("uiFoundation.language", "RU");
  engine::Settings::Get().Set("uiFoundation.show", "all");
  Load();
  auto* popups = Resolve<PopupManager>();
  ASSERT_TRUE(popups->IsShown());
  // The text is compared with its markup, so a change of colour or sprite in the table fails here
  // too.
  EXPECT_EQ(popups->popupBuyText->text(),
            "Купить «<color=#E94E77>Перо</color>» за <color=#EC9F39><b>450</b></color> <sprite=1>?");
  EXPECT_EQ(Resolve<CircleWaitController>()->GlobalLock(), 1);
  auto* bar = Resolve<LoadingBarController>();
  EXPECT_TRUE(bar->IsRunning());
  TickSeconds(1);
  // Only the fixed end of the text is compared, because the amount loaded so far depends on the
  // time.
  EXPECT_NE(bar->downloadProgressText->text().find("МБ из 48.0 МБ"), std::string::npos);
  EXPECT_EQ(bar->warningText->text(), "Загружаем файлы игры. Пожалуйста, не закрывайте игру.");
  // The pretend download ends, and with it the wait.
  TickSeconds(9);
  EXPECT_FALSE(bar->IsRunning());
  EXPECT_EQ(Resolve<CircleWaitController>()->GlobalLock(), 0);
}

}  // namespace
}  // namespace tickle
