// The tester-id screen: its button takes the input's text as the tester id and goes to the login
// scene.

#include "core/records/TesterIdSelector.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

class TesterIdSelectorTest : public testing::LoggerFixture {
 protected:
  void TearDown() override {
    // The id is static and would otherwise reach the tests that follow.
    TesterIdSelector::TesterId.clear();
    LoggerFixture::TearDown();
  }
};

TEST_F(TesterIdSelectorTest, TheButtonTakesTheTypedIdAndLoadsTheLoginScene) {
  int loginBuilds = 0;
  engine::Scenes().RegisterScene("LoginScene", [&](engine::Scene&) { ++loginBuilds; });
  for (const char* typed : {"tester-7", ""}) {
    SCOPED_TRACE(typed);
    // A value that neither pass types, so the empty pass shows that the id is overwritten with ""
    // rather than left alone.
    TesterIdSelector::TesterId = "before";
    // Registered anew in each pass, because the builder puts this pass's text into the input.
    engine::Scenes().RegisterScene("TesterScene", [&](engine::Scene& s) {
      auto& screen = engine::CreateUIObject(s.CreateObject("Canvas"), "TesterIdSelector");
      auto& selector = screen.gameObject().AddComponent<TesterIdSelector>();
      auto* input =
          &engine::CreateUIObject(screen.gameObject(), "Input").gameObject().AddComponent<engine::Text>();
      input->SetText(typed);
      selector.input = input;
      selector.button =
          &engine::CreateUIObject(screen.gameObject(), "Button").gameObject().AddComponent<engine::Button>();
    });
    engine::Scenes().LoadScene("TesterScene");
    Tick();
    // The builder's references end with the builder, so the screen is looked up once the frame has
    // built the scene.
    auto* selector = engine::FindObjectOfType<TesterIdSelector>();
    ASSERT_TRUE(selector);
    // The count runs on over both passes, 0 to 1 and then 1 to 2, so the check is on the
    // difference.
    const int before = loginBuilds;
    selector->button->onClick.Invoke();
    Tick();
    EXPECT_EQ(TesterIdSelector::TesterId, typed) << "an empty input selects no tester";
    EXPECT_EQ(engine::Scenes().GetActiveScene().name(), "LoginScene");
    EXPECT_EQ(loginBuilds, before + 1);
  }
}

}  // namespace
}  // namespace tickle
