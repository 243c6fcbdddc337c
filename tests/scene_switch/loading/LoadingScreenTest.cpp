// The loading screen: the show count across overlapping requests, one completion and one
// decrement per request, the fades, the visibility slot, the bar and the texts.

#include "scene_switch/loading/LoadingScreen.h"

#include <gtest/gtest.h>

#include "tests/scene_switch/support/SceneSwitchFixture.h"

namespace tickle::testing {
namespace {

// A module whose progress is a plain field: a test changes it between frames and the next poll
// sees the new value. The watcher is given a pointer to it, so a module has to live as long as a
// request is still polling it.
struct Module : ILoadable {
  explicit Module(std::string name, float progress = 0) : name(std::move(name)), progress(progress) {}
  std::string name;
  float progress;
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return name; }
};

class LoadingScreenTest : public SceneSwitchFixture {
 protected:
  void SetUp() override {
    SceneSwitchFixture::SetUp();
    Start();
    // The arrival's own request ends first: the screen is hidden, the count 0.
    ASSERT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; }));
    // The tests below compare the count with absolute numbers, which hold only from a start at 0.
    ASSERT_EQ(Screen()->GlobalLock(), 0);
  }
  // An empty list is allowed and gives a watcher without modules, as the visibility test uses it.
  std::shared_ptr<LoadingModulesWatcher> Watch(std::initializer_list<ILoadable*> modules) {
    auto w = std::make_shared<LoadingModulesWatcher>();
    for (auto* m : modules) w->RegisterModule(m);
    return w;
  }
  // Fills in the fields that the tests share. The fade time and the visibility action keep their
  // defaults unless a test sets them on the result, and done may be null when a test has no
  // interest in the completion.
  ShowLoadingProgressConfig Request(std::string caller, std::shared_ptr<LoadingModulesWatcher> w,
                                    std::function<void()> done, bool autoHide = true) {
    ShowLoadingProgressConfig c;
    c.Caller = std::move(caller);
    c.Watcher = std::move(w);
    c.OnLoadCompleted = std::move(done);
    c.isAutoHide = autoHide;
    return c;
  }
  // The search includes inactive objects, because the download text's object is inactive until a
  // text is set. Returns null when no text has that name.
  engine::Text* Named(const std::string& name) {
    for (auto* t : engine::FindObjectsOfType<engine::Text>(true))
      if (t->gameObject().name() == name) return t;
    return nullptr;
  }
  engine::Image* Bar() {
    for (auto* i : engine::FindObjectsOfType<engine::Image>(true))
      if (i->gameObject().name() == "Fill") return i;
    return nullptr;
  }
};

TEST_F(LoadingScreenTest, AnAutoHidingRequestCountsOneAndFadesOutOverItsFadeOutTime) {
  Module m("Videos", 0);
  int done = 0;
  auto request = Request("Test", Watch({&m}), [&] { ++done; });
  request.FadeOutTime = 0.5f;
  Screen()->ShowLoadingProgress(std::move(request));
  EXPECT_EQ(Screen()->GlobalLock(), 1);
  TickFrames(70);
  EXPECT_NEAR(ScreenAlpha(), 1.f, 1e-3) << "up while the module is not done";
  EXPECT_TRUE(ScreenGroup()->blocksRaycasts());
  m.progress = 1;
  // One frame is enough for the completion, the decrement and the release of touches. Only the
  // fade takes longer.
  Tick();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Screen()->GlobalLock(), 0);
  EXPECT_FALSE(ScreenGroup()->blocksRaycasts()) << "the scene takes touches again as the screen fades";
  // Still visible after 15 frames and gone within 20 more, so the request's own FadeOutTime
  // decides the length of the fade.
  TickFrames(15);
  EXPECT_GT(ScreenAlpha(), 0.f);
  EXPECT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; }, 20)) << "half a second of fade-out";
  EXPECT_FALSE(Screen()->CurrentConfig().has_value());
}

// The completion runs while its own request is still counted. Outer reads 1, showing Inner makes
// it 2, and Outer's decrement then brings it back to 1. Were the decrement done first, the count
// would touch 0 between the two requests and the screen could begin to fade.
TEST_F(LoadingScreenTest, ACompletionThatShowsAgainKeepsTheScreenUpAndItFadesOutOnce) {
  Module first("First", 1), second("Second", 0);
  std::vector<int> counts;
  Screen()->ShowLoadingProgress(Request("Outer", Watch({&first}), [&] {
    counts.push_back(Screen()->GlobalLock());
    Screen()->ShowLoadingProgress(
        Request("Inner", Watch({&second}), [&] { counts.push_back(Screen()->GlobalLock()); }));
    counts.push_back(Screen()->GlobalLock());
  }));
  TickFrames(90);
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  EXPECT_EQ(Screen()->GlobalLock(), 1);
  EXPECT_NEAR(ScreenAlpha(), 1.f, 1e-3);
  second.progress = 1;
  Tick();
  // Inner also reads the count before its own decrement, hence 1 here and 0 on the next line.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(Screen()->GlobalLock(), 0);
}

// Each request keeps its own watcher and completion, so B can finish before A although A was shown
// first. A later request must not overwrite the completion of an earlier one, or A's caller would
// wait for ever.
TEST_F(LoadingScreenTest, ARequestMadeWhileAnotherIsPolledKeepsTheEarlierCompletionAndTheCountReturnsToZero) {
  Module slow("Slow", 0), quick("Quick", 0);
  Journal done;
  Screen()->ShowLoadingProgress(Request("A", Watch({&slow}), [&] { done.push_back("A"); }));
  TickFrames(5);
  Screen()->ShowLoadingProgress(Request("B", Watch({&quick}), [&] { done.push_back("B"); }));
  EXPECT_EQ(Screen()->GlobalLock(), 2);
  quick.progress = 1;
  TickFrames(3);
  EXPECT_EQ(done, (Journal{"B"}));
  EXPECT_EQ(Screen()->GlobalLock(), 1) << "A still holds the screen";
  // Long enough for a fade to show, had B's completion wrongly started one while A was unfinished.
  TickFrames(70);
  EXPECT_NEAR(ScreenAlpha(), 1.f, 1e-3);
  slow.progress = 1;
  Tick();
  EXPECT_EQ(done, (Journal{"B", "A"})) << "every request completes once";
  EXPECT_EQ(Screen()->GlobalLock(), 0);
  // These frames give a repeated completion time to appear and let the fade run out.
  TickFrames(120);
  EXPECT_EQ(done.size(), 2u);
  EXPECT_EQ(ScreenAlpha(), 0.f);
}

TEST_F(LoadingScreenTest,
       TheVisibilitySlotRunsAtOnceOnAVisibleScreenAndKeepsOnlyTheLaterOfTwoPendingActions) {
  Journal seen;
  // These requests have no modules, no completion and no auto-hide, so only the visibility action
  // is at work. The name is captured by value because the action may run after the parameter is
  // gone.
  auto show = [&](const std::string& who) {
    auto r = Request(who, Watch({}), nullptr, false);
    r.OnVisibilityCompleted = [&, who] { seen.push_back(who); };
    Screen()->ShowLoadingProgress(std::move(r));
  };
  show("first");
  // After 20 frames the screen is still fading in, so the first action is pending when the second
  // request arrives and takes the one slot. The first action is dropped, not queued, and the log
  // names both callers.
  TickFrames(20);
  show("second");
  EXPECT_TRUE(seen.empty());
  TickFrames(90);
  EXPECT_EQ(seen, (Journal{"second"}));
  EXPECT_EQ(Logged("ShowLoadingProgress by second replaces the visibility action of first"), 1);
  show("third");
  EXPECT_EQ(seen, (Journal{"second", "third"})) << "a fully visible screen runs it inside the call";
  EXPECT_EQ(Screen()->GlobalLock(), 3) << "requests without auto-hide hold the screen until the scene ends";
}

TEST_F(LoadingScreenTest, TheBarShowsTheMeanProgressAndTheTextsFollowTheDownload) {
  Module half("Half", 0.5f), full("Full", 1);
  Screen()->ShowLoadingProgress(Request("Bar", Watch({&half, &full}), nullptr));
  TickFrames(2);
  // The mean of the two modules: (0.5 + 1) / 2 = 0.75.
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.75f);
  EXPECT_EQ(
      Logged(
          "GetAllModulesLoadProgress module Full was ended.\nProgress: 1/2\nModules left to load:\nHalf\n"),
      1);

  auto* warning = Named("WarningText");
  auto* download = Named("DownloadProgressText");
  // Everything the screen shows fades with it.
  for (engine::Component* part :
       {static_cast<engine::Component*>(warning), static_cast<engine::Component*>(download),
        static_cast<engine::Component*>(Named("LoadingText")), static_cast<engine::Component*>(Bar())})
    EXPECT_EQ(part->gameObject().GetComponentInParent<engine::CanvasGroup>(), ScreenGroup()) << part->name();
  // The two texts are hidden in different ways: the warning by disabling its component, the
  // download text by deactivating its object. The checks have to ask each in its own way.
  EXPECT_FALSE(warning->enabled());
  EXPECT_FALSE(download->gameObject().activeSelf());
  Screen()->EnableWarningText();
  auto* text = Container().TryResolve<ILoadingTextProgress>(LoadingScreenInstaller::kTextProgressId);
  // TryResolve gives null when nothing is bound under the id, so the test stops here before it
  // uses the pointer.
  ASSERT_NE(text, nullptr);
  text->SetLoadingTextProgress("1.00 / 2.00 MB");
  EXPECT_TRUE(warning->enabled());
  EXPECT_TRUE(download->gameObject().activeSelf());
  EXPECT_EQ(download->text(), "1.00 / 2.00 MB");
  text->HideLoadingTextProgress();
  EXPECT_FALSE(download->gameObject().activeSelf());
  half.progress = 1;
  Tick();
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 1.f);
  EXPECT_FALSE(warning->enabled()) << "hiding the screen switches the warning off";
}

// The bar never runs backwards while the screen stays up: a request that joins it with less done,
// or a module that starts over, leaves the bar where it was; a screen shown afresh starts empty.
// Until it has faded out entirely the screen covers what is put up under it.
TEST_F(LoadingScreenTest, TheBarNeverRunsBackwardsWhileTheScreenIsUp) {
  Module first("First", 0.3f), joined("Joined", 0.1f);
  Screen()->ShowLoadingProgress(Request("A", Watch({&first}), nullptr));
  TickFrames(2);
  first.progress = 0.93f;
  TickFrames(2);
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.93f);
  Screen()->ShowLoadingProgress(Request("B", Watch({&joined}), nullptr));
  TickFrames(2);
  // B's 0.1 is lower than what the bar already shows, so it has no effect.
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.93f) << "the joined request has less done";
  first.progress = 0.62f;  // a module that starts over
  TickFrames(2);
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.93f);
  joined.progress = 0.97f;
  TickFrames(2);
  // 0.97 is B's own progress. A mean over both requests would be (0.62 + 0.97) / 2 = 0.795 and
  // would have left the bar at 0.93, so requests are not averaged with each other, only the
  // modules within one.
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.97f);
  // Both requests finish in the same frame, and each takes its own one off the count.
  first.progress = joined.progress = 1;
  Tick();
  ASSERT_EQ(Screen()->GlobalLock(), 0);
  // The count is already 0 here, so covering follows what is still visible and not the number of
  // requests.
  EXPECT_TRUE(Screen()->IsCovering()) << "fading out, it still lies over the scene";
  ASSERT_TRUE(TickUntil([&] { return ScreenAlpha() == 0.f; }, 120));
  EXPECT_FALSE(Screen()->IsCovering());

  // The last showing ended at 1. Unless the reached value is reset, the bar would stay full for
  // this request.
  Module next("Next", 0.2f);
  Screen()->ShowLoadingProgress(Request("C", Watch({&next}), nullptr));
  TickFrames(2);
  EXPECT_FLOAT_EQ(Bar()->fillAmount(), 0.2f) << "a screen shown afresh starts from its own progress";
}

// The installer is added with none of its references set. Its check stops at the first empty one,
// so the later 'loadingText' is not reported, and nothing is bound, which leaves the controller
// unresolvable instead of half set up. No frame is ticked: the check has run by the time LoadScene
// returns.
TEST_F(LoadingScreenTest, TheInstallerNamesTheFirstMissingReferenceAndBindsNothing) {
  engine::Scenes().RegisterScene("Broken", [](engine::Scene& scene) {
    scene.CreateObject("Installers").AddComponent<LoadingScreenInstaller>();
  });
  engine::Scenes().LoadScene("Broken");
  EXPECT_EQ(Logged("Err|LoadingScreenInstaller: CheckDependencies 'loadingScreenCanvasGroup' is empty!"), 1);
  EXPECT_EQ(Logged("CheckDependencies 'loadingText'"), 0);
  EXPECT_EQ(Container().TryResolve<LoadingScreenController>(), nullptr);
}

}  // namespace
}  // namespace tickle::testing
