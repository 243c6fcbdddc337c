// The privacy window's text column: its dependency check, its blocks laid out by their text, the
// block nearest to the pivot with its switch sound, the visibility window, and the drag flag.

#include <gtest/gtest.h>

#include "core/signals/CustomSignal.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "login_scene/PrivacyPolicySnapScroll.h"
#include "tests/online/support/OnlineFixture.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {
namespace {

// Runs the policy text column in a small scene built in code, with real blocks, scroll rect and
// installer. LoadColumn registers and loads that scene, lets it settle for three frames, then
// takes the controller from the scene's container and starts recording the sounds sent through the
// PlaySound signal. Tests then move the content or set its velocity, tick, and read positions,
// switches and sounds. The signal is bound here because the test scene has no other source for it.
// The dependency and block tests skip the column and use loose objects instead.
class PlaySoundInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    // Cached under its id, so the column and the test's subscription resolve the same signal
    // object.
    c.Bind<CustomSignal>().WithId("PlaySound").AsCached();
  }
};

class PrivacyPolicySnapScrollTest : public OnlineFixture {
 protected:
  static constexpr float kSpacing = 30;
  static constexpr float kViewHeight = 500;

  // A column of blocks under a 500-high viewport; the pivot marker sits `pivotY` below the top.
  void LoadColumn(std::vector<std::string> texts, float pivotY = 0) {
    // The builder runs later, when the scene is loaded, so it holds its own copies of the texts
    // and the pivot offset.
    engine::Scenes().RegisterScene("PolicyColumn", [this, texts, pivotY](engine::Scene& scene) {
      SceneCanvasObjects canvas = BuildSceneCanvas(scene);
      engine::GameObject& ws = canvas.workspace->gameObject();
      engine::RectTransform& view = CreateInArea(ws, "TextsView", {0, 0, 800, kViewHeight});
      scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
      scroll->SetHorizontal(false);
      // Without limits on movement nothing pulls the content back, so a test can park it at any
      // offset.
      scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
      engine::RectTransform& viewport = CreateStretched(view.gameObject(), "Viewport");
      scroll->SetViewport(&viewport);
      content = &engine::CreateUIObject(viewport.gameObject(), "Texts");
      // Anchored and pivoted at the top, the content moves up as its y grows, and blocks inside it
      // have y values of zero and below.
      content->SetAnchors({0, 1}, {1, 1});
      content->SetPivot({0.5f, 1});
      scroll->SetContent(content);
      engine::RectTransform& pivot = engine::CreateUIObject(viewport.gameObject(), "SnapPivot");
      pivot.SetAnchors({0, 1}, {1, 1});
      // Positions grow upward, so a marker 20 below the top edge is passed as -20.
      pivot.SetAnchoredPosition({0, pivotY});
      blocks.clear();
      for (std::size_t i = 0; i < texts.size(); ++i) {
        engine::RectTransform& block =
            engine::CreateUIObject(content->gameObject(), "Block" + std::to_string(i));
        block.SetAnchors({0.5f, 1}, {0.5f, 1});
        block.SetPivot({0.5f, 1});
        // The height of 10 is a placeholder lower than a line of text, so a test can tell that the
        // fitter has replaced it.
        block.SetSizeDelta({600, 10});
        auto& text = block.gameObject().AddComponent<LocalizedText>();
        text.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
        text.SetFontSize(40);
        text.UpdateText(texts[i]);
        block.gameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
            engine::ContentSizeFitter::FitMode::PreferredSize);
        // Added after the text and the fitter, because the element logs an error in its Start when
        // either is absent.
        block.gameObject().AddComponent<PrivacyPolicyElement>();
        blocks.push_back(&block);
      }
      snap = &view.gameObject().AddComponent<PrivacyPolicySnapScroll>();
      engine::GameObject& installers = scene.CreateObject("Installers");
      installers.AddComponent<PlaySoundInstaller>();
      auto& installer = installers.AddComponent<PrivacyPolicySnapScrollInstaller>();
      installer.snapScrollElementsContentRect = content;
      installer.snapScrollPivotRect = &pivot;
      installer.snapScrollRectTransform = &viewport;
      installer.scrollRect = scroll;
      installer.spacing = kSpacing;
      installer.snapScrollMonoBehaviour = snap;
    });
    engine::Scenes().LoadScene("PolicyColumn");
    TickFrames(3);
    controller = engine::Scenes().GetActiveScene().Container().TryResolve<SnapScrollController>();
    ASSERT_NE(controller, nullptr);
    // Subscribed only after the first frames, so a sound played while the column settles is not
    // recorded and tests start from an empty list.
    sounds = engine::Scenes()
                 .GetActiveScene()
                 .Container()
                 .Resolve<CustomSignal>("PlaySound")
                 ->Subscribe(CustomDelegate([this](const SignalArgs& args) {
                   if (const auto* name = args.Get<std::string>(0)) played.push_back(*name);
                 }));
  }
  engine::Text* TextOf(int i) { return blocks[static_cast<std::size_t>(i)]->GetComponent<LocalizedText>(); }
  // Reports whether a block is switched on, and also fails the test when its text and its fitter
  // disagree.
  bool Shown(int i) {
    auto* fitter = blocks[static_cast<std::size_t>(i)]->GetComponent<engine::ContentSizeFitter>();
    EXPECT_EQ(TextOf(i)->enabled(), fitter->enabled()) << "text and fitter go together";
    return TextOf(i)->enabled();
  }

  // The scene builder sets these pointers and the scene owns the objects. They stay null in tests
  // that never call LoadColumn.
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  PrivacyPolicySnapScroll* snap = nullptr;
  std::vector<engine::RectTransform*> blocks;
  SnapScrollController* controller = nullptr;
  std::vector<std::string> played;
  // Held by the fixture so that the subscription outlasts LoadColumn.
  engine::Subscription sounds;
};

TEST_F(PrivacyPolicySnapScrollTest, TheFirstMissingReferenceIsLoggedAndNothingIsBound) {
  auto& object = engine::CreateGameObject("Installers");
  auto& installer = object.AddComponent<PrivacyPolicySnapScrollInstaller>();
  auto& rect = engine::CreateUIObject(object, "Rect");
  auto& scrollRect = rect.gameObject().AddComponent<engine::ScrollRect>();
  auto& driver = object.AddComponent<PrivacyPolicySnapScroll>();
  struct Step {
    std::function<void()> fill;  // sets the reference checked at this step
    const char* missing;         // logged while that reference was still missing
  };
  // The order of the steps is the order in which the installer checks its references. One rect can
  // serve as both content and pivot, since the check only looks for null.
  const Step steps[] = {
      {[&] { installer.snapScrollElementsContentRect = &rect; },
       "CheckDependencies 'snapScrollElementsContentRect' is null!"},
      {[&] { installer.snapScrollPivotRect = &rect; }, "CheckDependencies 'snapScrollPivotRect' is null!"},
      {[&] { installer.scrollRect = &scrollRect; }, "CheckDependencies 'scrollRect' is null!"},
      {[&] { installer.snapScrollMonoBehaviour = &driver; },
       "CheckDependencies 'snapScrollMonoBehaviour' is null!"},
  };
  int errors = 0;
  for (const Step& step : steps) {
    EXPECT_FALSE(installer.CheckDependencies()) << step.missing;
    EXPECT_EQ(Logged(std::string("Err|PrivacyPolicySnapScrollInstaller: ") + step.missing), 1)
        << step.missing;
    // The log keeps growing over the rounds: in the second one the pivot message counts 1 and all
    // the installer's errors together count 2. A round that reported two missing references would
    // break this total.
    EXPECT_EQ(Logged("Err|PrivacyPolicySnapScrollInstaller"), ++errors) << "only the first missing one";
    step.fill();
  }
  // Four references are enough to pass; snapScrollRectTransform has not been set here.
  EXPECT_TRUE(installer.CheckDependencies());
  EXPECT_EQ(Logged("Err|PrivacyPolicySnapScrollInstaller"), errors);
}

TEST_F(PrivacyPolicySnapScrollTest, BlocksAreLaidOutDownwardByTheHeightOfTheirText) {
  // At size 40, 400 letters cannot fit on one line of a 600-wide block, so the text has to wrap.
  const std::string longText(400, 'w');
  LoadColumn({"Short", longText, "Short again"});
  // top follows the expected upper edge of the next block. With heights of 50, 200 and 50 the
  // edges are 0, -80 and -310, and the column ends at -360, which makes the content 360 high.
  float top = 0, tallest = 0;
  for (int i = 0; i < 3; ++i) {
    const float height = blocks[static_cast<std::size_t>(i)]->rect().height;
    EXPECT_NEAR(height, TextOf(i)->preferredHeight(), 1e-3f) << i;
    EXPECT_GT(height, 10.f) << "sized by the fitter, not as authored";
    EXPECT_NEAR(blocks[static_cast<std::size_t>(i)]->anchoredPosition().y, top, 1e-3f) << i;
    // Spacing goes between blocks only, so none is added after the last one.
    top -= height + (i < 2 ? kSpacing : 0);
    tallest = std::max(tallest, height);
  }
  EXPECT_NEAR(blocks[1]->rect().height, tallest, 1e-3f) << "the long text wraps onto more lines";
  EXPECT_GT(blocks[1]->rect().height, blocks[0]->rect().height);
  EXPECT_NEAR(content->sizeDelta().y, -top, 1e-3f);
  // A block whose text grows pushes the blocks below it down.
  const float before = blocks[2]->anchoredPosition().y;
  TextOf(0)->SetText(longText);
  TickFrames(2);
  // Further down means a smaller y, so a block that was pushed down compares as less.
  EXPECT_LT(blocks[2]->anchoredPosition().y, before - 1);
}

TEST_F(PrivacyPolicySnapScrollTest, TheBlockNearestThePivotIsTrackedAndItsChangePlaysTheSwitchSound) {
  LoadColumn({"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"}, -20);
  snap->ManualScrolling(true);  // held: the text stays where it is put
  TickFrames(2);
  EXPECT_EQ(controller->GetClosestLayoutElementIndex(), 0);
  EXPECT_TRUE(played.empty());
  // Every text is a single short line, so the blocks are equally high and one step describes the
  // whole column.
  const float step = blocks[0]->rect().height + kSpacing;
  ASSERT_GT(step, kSpacing);
  // The pivot is 20 below the top: content y + 20 is the distance down the column at it.
  struct Case {
    float contentY;
    int nearest;
    int sounds;  // switch sounds so far
  };
  // The offsets put the pivot 1, 1.4, 3 and 0 steps down the column. At 1.4 block 1 is still
  // nearer than block 2, so no sound is added. Going from 1 to 3 adds one sound, not two: a change
  // counts once however many blocks it skips.
  for (const Case& k :
       {Case{step - 20, 1, 1}, Case{1.4f * step - 20, 1, 1}, Case{3 * step - 20, 3, 2}, Case{-20, 0, 3}}) {
    content->SetAnchoredPosition({0, k.contentY});
    TickFrames(2);
    EXPECT_EQ(controller->GetClosestLayoutElementIndex(), k.nearest) << k.contentY;
    EXPECT_EQ(static_cast<int>(played.size()), k.sounds) << k.contentY;
  }
  content->SetAnchoredPosition({0, 0});
  TickFrames(2);
  for (const std::string& sound : played) EXPECT_EQ(sound, "SwitchSound");
  // Only the blocks inside the 500-high window keep their text and fitter on.
  const int inView = static_cast<int>(kViewHeight / step);
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(inView + 1));
  // This brings the top of the hidden block to the top of the window and leaves block 0 wholly
  // above it.
  content->SetAnchoredPosition({0, (inView + 1) * step});
  TickFrames(2);
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(inView + 1));
}

TEST_F(PrivacyPolicySnapScrollTest, WhileDraggedTheTextCoastsAndOnceLetGoASlowTextStops) {
  LoadColumn({"One", "Two", "Three", "Four", "Five", "Six"});
  // Stopping away from a block's edge matters here, because a column that snapped to the nearest
  // block would visibly move in the ten frames below.
  content->SetAnchoredPosition({0, 50});  // between two blocks
  snap->ManualScrolling(true);
  scroll->SetVelocity({0, 300});
  TickFrames(2);
  EXPECT_TRUE(scroll->inertia());
  EXPECT_GT(scroll->velocity().y, 0.f);
  snap->ManualScrolling(false);
  // A single frame after the release must both clear the velocity and turn inertia off.
  Tick();
  EXPECT_FALSE(scroll->inertia()) << "let go at 300 per second: the text stops";
  EXPECT_EQ(scroll->velocity().y, 0);
  const float stopped = content->anchoredPosition().y;
  TickFrames(10);
  EXPECT_NEAR(content->anchoredPosition().y, stopped, 1e-3f) << "no glide: the column has no magnetise step";
  snap->ManualScrolling(true);
  // Checked without a tick, so the call itself has to restore inertia.
  EXPECT_TRUE(scroll->inertia()) << "the next drag turns inertia back on";
  // Disabled, the column neither lays out nor stops the text.
  snap->ManualScrolling(false);
  // Disabled right after the release, before a frame can run. Inertia is therefore still on from
  // the last drag, and the tick below must leave it so.
  snap->DisableSnapScroll();
  scroll->SetVelocity({0, 300});
  Tick();
  EXPECT_TRUE(scroll->inertia());
}

TEST_F(PrivacyPolicySnapScrollTest, ABlockReportsTheFirstPieceItLacksAndWithoutARectIsAtZero) {
  struct Case {
    bool rect, text, fitter;
    const char* logged;
  };
  // The second case lacks both text and fitter but expects only the text to be reported, which
  // fixes the order of the checks: rect, text, fitter.
  const Case cases[] = {{false, true, true, "Start 'rectTransform' is null!"},
                        {true, false, false, "Start 'textPart' is null!"},
                        {true, true, false, "Start 'textSizeFitter' is null!"}};
  for (const Case& c : cases) {
    engine::GameObject& object = engine::CreateGameObject("Block");
    if (c.rect) object.AddComponent<engine::RectTransform>();
    if (c.text) object.AddComponent<LocalizedText>();
    if (c.fitter) object.AddComponent<engine::ContentSizeFitter>();
    auto& element = object.AddComponent<PrivacyPolicyElement>();
    // Errors from earlier cases stay in the log, so the total is compared with its value before
    // this block starts.
    const int before = Logged("Err|PrivacyPolicyElement");
    Tick();
    EXPECT_EQ(Logged(std::string("Err|PrivacyPolicyElement: ") + c.logged), 1) << c.logged;
    EXPECT_EQ(Logged("Err|PrivacyPolicyElement"), before + 1) << c.logged;
    if (!c.rect) {
      // Without a rect the new position is dropped: the getter returns zero, not 5, 5, and the
      // size is zero as well.
      element.SetElementPosition({5, 5});
      EXPECT_EQ(element.GetElementPosition(), engine::Vector2{});
      EXPECT_EQ(element.GetElementSize(), engine::Vector2{});
    }
    engine::Scenes().Destroy(&object);
    Tick();
  }
  // Blocks do not fade.
  auto& element = engine::CreateGameObject("Block").AddComponent<PrivacyPolicyElement>();
  // Called before any frame has run on a block without rect, text or fitter; the message must
  // appear even so.
  element.SetElementAlphaGraphicsAlphaColor(0.5f);
  EXPECT_EQ(Logged("SetElementAlphaGraphicsAlphaColor is not implemented!"), 1);
}

}  // namespace
}  // namespace tickle::testing
