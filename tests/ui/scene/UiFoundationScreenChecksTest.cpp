// The UI foundation's screen as the player sees it, from the renderer's own record: the carousel
// and its buttons, every kind of popup opened and answered by presses where the buttons are
// drawn, and the wait circle with the download bar, in English and Russian.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/Settings.h"
#include "tests/support/ScreenCheck.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/UiFoundationScene.h"

namespace tickle {
namespace {

using engine::testing::ScreenCheck;

class UiFoundationScreenChecksTest : public testing::UiSceneFixture {
 protected:
  void Load(const std::string& language = "EN", const std::string& show = "") {
    engine::Settings::Get().Set("uiFoundation.language", language);
    if (!show.empty()) engine::Settings::Get().Set("uiFoundation.show", show);
    LoadScene(BuildUiFoundationScene, kUiFoundationSceneName);
    TickFrames(3);
  }
  void Check(const std::string& moment, const std::vector<std::string>& texts) {
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << moment << ":\n" << screen.Describe();
    screen.ExpectTexts(texts);
  }
  bool Press(std::string_view button) {
    return screen.Press(button, [&] { Tick(); });
  }

  ScreenCheck screen;
};

TEST_F(UiFoundationScreenChecksTest, TheCarouselAndItsButtonsAreWholeAndEachPopupAnswersWherePressed) {
  Load();
  Check("start", {"Info", "Dialog", "Buy", "Choice", "Wait", "Download", "Hand"});
  auto* popups = Resolve<PopupManager>();
  // Each button of the screen opens its popup; the popup's own buttons answer it.
  const struct {
    const char* open;
    PopupKind kind;
    const char* answer;
  } cases[] = {
      {"InfoButton", PopupKind::Info, "OkButton"},      {"DialogButton", PopupKind::Dialog, "YesButton"},
      {"DialogButton", PopupKind::Dialog, "NoButton"},  {"BuyButton", PopupKind::Buy, "BuyButton"},
      {"BuyButton", PopupKind::Buy, "CancelButton"},    {"ChoiceButton", PopupKind::Choice, "RightButton"},
      {"ChoiceButton", PopupKind::Choice, "LeftButton"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.open) + " then " + c.answer);
    ASSERT_TRUE(Press(c.open));
    TickFrames(30);  // the popup's show animation
    ASSERT_EQ(popups->ShownKind(), c.kind);
    Check(std::string(c.open) + " open", {});
    // Pressed where it is drawn: the popup's button, not the screen's one of the same name
    // under the popup's backdrop.
    const engine::DrawnButton* answer = nullptr;
    for (const auto& b : screen.record().buttons)
      if (b.pressable && b.path.find("PopupCanvas/") == 0 && b.path.size() >= std::strlen(c.answer) &&
          b.path.compare(b.path.size() - std::strlen(c.answer), std::string::npos, c.answer) == 0)
        answer = &b;
    ASSERT_NE(answer, nullptr) << "the popup's " << c.answer << " is not drawn";
    ScreenCheck::PressAt(answer->visible.center(), [&] { Tick(); });
    TickFrames(30);
    EXPECT_FALSE(popups->IsShown());
    Check("after " + std::string(c.answer), {"Info", "Download"});
  }
}

TEST_F(UiFoundationScreenChecksTest, TheWaitCircleAndTheDownloadBarAreWholeOverTheCarousel) {
  for (const char* language : {"EN", "RU"}) {
    SCOPED_TRACE(language);
    Load(language, "download");
    TickSeconds(1);
    Check("download", {language == std::string("EN") ? "MB of 48.0 MB" : "МБ из 48.0 МБ"});
    // The circle blocks the screen: a press on a drawn button under it does nothing.
    ASSERT_TRUE(Resolve<CircleWaitController>()->GlobalLock() > 0);
    TickSeconds(10);
    EXPECT_FALSE(Resolve<LoadingBarController>()->IsRunning());
    Check("after the download", {});
  }
}

TEST_F(UiFoundationScreenChecksTest, APopupOverTheDownloadIsWholeInBothLanguages) {
  for (const char* language : {"EN", "RU"}) {
    SCOPED_TRACE(language);
    Load(language, "all");
    TickFrames(60);
    Check("popup and download", {language == std::string("EN") ? "Feather" : "Перо"});
    Load(language, "popup");
    TickFrames(60);
    Check("popup", {language == std::string("EN") ? "Buy" : "Купить"});
  }
}

}  // namespace
}  // namespace tickle
