// The screen checks themselves, on small screens made to show one fault each: what the renderer
// records, what the checks say of it, and presses where a button is drawn.
#include "tests/support/ScreenCheck.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/render/Offscreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using testing::ScreenCheck;

// A 1920 x 1080 screen with a canvas at scale 1 (canvas (0, 0) is the screen's centre) and a
// card holding a title and a button, as a well-made window would.
class ScreenCheckTest : public testing::UiFixture {
 public:
  void SetUp() override {
    UiFixture::SetUp();
    Screen::SetSize(1920, 1080);
    CreateGameObject("EventSystem").AddComponent<EventSystem>();
    canvas = &MakeCanvas();
    canvas->GetComponent<CanvasScaler>()->SetReferenceResolution({1920, 1080});
    card = &Box(*canvas, "Card", {0, 0}, {800, 500});
    card->gameObject().AddComponent<Image>().SetColor({1, 1, 1, 1});
    Label(*card, "Title", {0, 180}, {700, 80}, "Privacy policy", 48);
    auto& accept = Box(*card, "AgreeButton", {0, -180}, {300, 90});
    accept.gameObject().AddComponent<Image>().SetColor({1, 0, 0, 1});
    button = &accept.gameObject().AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    Label(accept, "Caption", {0, 0}, {300, 90}, "Accept", 40);
  }
  Text& Label(RectTransform& parent, std::string name, Vector2 at, Vector2 size, std::string text, int font) {
    auto& t = Box(parent, std::move(name), at, size).gameObject().AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(font);
    t.SetColor({0, 0, 0, 1});
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetRaycastTarget(false);
    return t;
  }
  using UiFixture::Box;
  std::vector<std::string> Problems() {
    screen.Render();
    return screen.Problems();
  }

  RectTransform* canvas = nullptr;
  RectTransform* card = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  ScreenCheck screen;
};

TEST_F(ScreenCheckTest, AWellMadeWindowHasNoProblemAndItsRecordSaysWhatWasDrawn) {
  EXPECT_TRUE(Problems().empty()) << screen.Describe();
  const DrawnGraphic* title = screen.Text("Privacy policy");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->shown, "Privacy policy");
  EXPECT_EQ(title->pixelSize, 48);
  EXPECT_EQ(title->lines, 1);
  // Screen pixels, origin bottom-left: the title's box is centred 180 above the middle.
  EXPECT_NEAR(title->box.center().x, 960, 0.5f);
  EXPECT_NEAR(title->box.center().y, 540 + 180, 0.5f);
  const DrawnButton* accept = screen.Button("AgreeButton");
  ASSERT_NE(accept, nullptr);
  EXPECT_TRUE(accept->pressable);
  EXPECT_NEAR(accept->visible.center().y, 540 - 180, 0.5f);
  // The JSON form carries the same.
  const std::string json = screen.record().ToJson();
  EXPECT_NE(json.find("\"shown\": \"Privacy policy\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"pressable\": true"), std::string::npos);
}

// A paragraph whose line ends at its box's edge: the space it was broken at draws nothing, so
// its glyphs stay inside the box and the check finds nothing wrong.
TEST_F(ScreenCheckTest, TheSpaceALineWasBrokenAtIsNoInk) {
  const float line = Font::Default()->MeasureWidth("Wide words", 40);
  Text& paragraph = Label(*card, "Paragraph", {0, 60}, {line + 1, 120}, "Wide words at the edge", 40);
  paragraph.SetAlignment(TextAnchor::UpperLeft);
  const auto problems = Problems();
  EXPECT_TRUE(problems.empty()) << screen.Describe();
  const DrawnGraphic* drawn = screen.Text("Wide words");
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->lines, 2) << drawn->shown;
  EXPECT_LE(drawn->ink.xMax(), drawn->box.xMax() + 2) << "the glyphs end where the words do";
}

TEST_F(ScreenCheckTest, EachFaultAPlayerWouldSeeIsNamed) {
  const struct {
    const char* fault;
    std::function<void(ScreenCheckTest&)> make;
    const char* said;
  } cases[] = {
      {"a box of no size",
       [](ScreenCheckTest& t) {
         t.Label(*t.card, "Cut", {0, 60}, {0, 0}, "Privacy", 40);
       },
       "is cut: it shows 'P'"},
      {"a box narrower than a word",
       [](ScreenCheckTest& t) {
         t.Label(*t.card, "Narrow", {0, 60}, {90, 200}, "Toothbrush", 40);
       },
       "is collapsed: the word 'Toothbrush' is broken"},
      {"an image with no room",
       [](ScreenCheckTest& t) {
         t.Box(*t.card, "Empty", {0, 60}, {0, 0}).gameObject().AddComponent<Image>();
       },
       "Empty is laid out but not drawn"},
      {"off the screen",
       [](ScreenCheckTest& t) {
         t.Box(*t.canvas, "Away", {1200, 0}, {200, 100}).gameObject().AddComponent<Image>();
       },
       "Away is drawn outside the screen"},
      {"two texts in one place",
       [](ScreenCheckTest& t) {
         t.Label(*t.card, "Again", {0, 180}, {700, 80}, "Privacy policy", 48);
       },
       "are drawn on top of each other"},
      {"a panel over a text",
       [](ScreenCheckTest& t) {
         t.Box(*t.card, "Patch", {0, 180}, {200, 60})
             .gameObject()
             .AddComponent<Image>()
             .SetColor({0, 0, 1, 1});
       },
       "Patch is drawn over text 'Privacy policy'"},
      {"two panels crossing",
       [](ScreenCheckTest& t) {
         t.Box(*t.canvas, "Other", {450, 0}, {300, 300}).gameObject().AddComponent<Image>();
       },
       "Other (1260, 390, 300 x 300) overlaps Canvas/Card"},
      {"glyphs out of their box",
       [](ScreenCheckTest& t) {
         t.Label(*t.card, "Spill", {0, 60}, {100, 50}, "Spill", 40)
             .SetHorizontalOverflow(HorizontalWrapMode::Overflow);
         t.Label(*t.card, "Long", {0, -60}, {100, 50}, "Overflowing", 40)
             .SetHorizontalOverflow(HorizontalWrapMode::Overflow);
       },
       "text 'Overflowing' (Canvas/Card/Long) spills out of its box"},
      {"a text under a mask narrower than its words",
       [](ScreenCheckTest& t) {
         auto& window = t.Box(*t.card, "Window", {0, 60}, {160, 70});
         window.gameObject().AddComponent<RectMask2D>();
         t.Label(window, "Line", {0, 0}, {400, 70}, "Hidden words", 40);
       },
       "text 'Hidden words' (Canvas/Card/Window/Line) is cut by a mask"},
      {"a second line dropped below its box",
       [](ScreenCheckTest& t) {
         t.Label(*t.card, "Short", {0, 60}, {300, 50}, "+50% coins for an ad", 40);
       },
       "is cut: it shows '+50%"},
      {"a tiny text",
       [](ScreenCheckTest& t) {
         t.Label(*t.card, "Tiny", {0, 60}, {300, 40}, "small print", 9);
       },
       "is too small to read (9 px)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // A fresh screen for each fault.
    TearDown();
    SetUp();
    c.make(*this);
    const auto problems = Problems();
    const bool said = std::any_of(problems.begin(), problems.end(),
                                  [&](const std::string& p) { return p.find(c.said) != std::string::npos; });
    EXPECT_TRUE(said) << "expected '" << c.said << "' in:\n" << screen.Describe();
  }
}

TEST_F(ScreenCheckTest, WhatAWindowFadedOutOrACoverHidesIsNotLookedAt) {
  // Faded out: a window of alpha 0 is not drawn, and that is not a fault.
  auto& hidden = Box(*canvas, "Hidden", {0, 0}, {0, 0});
  hidden.gameObject().AddComponent<CanvasGroup>().SetAlpha(0);
  Label(hidden, "Ghost", {0, 0}, {0, 0}, "Ghost", 40);
  EXPECT_TRUE(Problems().empty()) << screen.Describe();
  // Under a cover of the whole screen nothing is looked at: the overlap below is not a fault.
  Box(*card, "Patch", {0, 180}, {200, 60}).gameObject().AddComponent<Image>();
  EXPECT_FALSE(Problems().empty());
  auto& backdrop = Box(*canvas, "Backdrop", {0, 0}, {1920, 1080});
  backdrop.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0.6f});
  EXPECT_TRUE(Problems().empty()) << screen.Describe();
}

TEST_F(ScreenCheckTest, APressLandsWhereTheButtonIsDrawnAndFailsWhereNoneIs) {
  screen.Render();
  ASSERT_TRUE(screen.Press("AgreeButton", [&] { Engine::Get().Tick(1.0 / 60); }));
  EXPECT_EQ(clicks, 1);
  // Moved after the picture was taken: the press goes where the player saw it, and misses.
  button->rectTransform()->SetAnchoredPosition({0, 300});
  ASSERT_TRUE(screen.Press("AgreeButton", [&] { Engine::Get().Tick(1.0 / 60); }));
  EXPECT_EQ(clicks, 1);
  // A button that is not drawn cannot be pressed.
  button->rectTransform()->SetSizeDelta({0, 0});
  screen.Render();
  EXPECT_NONFATAL_FAILURE(screen.Press("AgreeButton", [] {}), "cannot be pressed");
  EXPECT_NONFATAL_FAILURE(screen.Press("NoSuchButton", [] {}), "is not drawn");
}

}  // namespace
}  // namespace engine
