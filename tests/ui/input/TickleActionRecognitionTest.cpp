#include "ui/input/TickleActionRecognition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/ui/support/UiSceneFixture.h"

namespace tickle {
namespace {

struct Report {
  TickleAction action;
  int frame;
  bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << ToString(r.action) << "@" << r.frame;
}

// One recorded track: per frame the points of one finger (none: the finger is up).
struct Track {
  std::string name;
  std::vector<std::vector<engine::Vector2>> frames;
  std::vector<Report> expected;
};

using Frames = std::vector<std::vector<engine::Vector2>>;

// A straight drag from `from` by `delta` in `steps` frames, the finger lifted afterwards.
Frames Drag(engine::Vector2 from, std::vector<engine::Vector2> legs, int stepsPerLeg = 5) {
  Frames f{{from}};
  engine::Vector2 p = from;
  for (auto leg : legs) {
    for (int i = 1; i <= stepsPerLeg; ++i) f.push_back({p + leg * (static_cast<float>(i) / stepsPerLeg)});
    p = p + leg;
  }
  return f;
}

std::vector<Report> Play(TickleActionRecognition& r, const Frames& frames, int tail = 2) {
  std::vector<Report> out;
  int frame = 0;
  auto sub = r.OnTickleActionCompleted.Subscribe([&](TickleAction a) { out.push_back({a, frame}); });
  for (; frame < static_cast<int>(frames.size()) + tail; ++frame) {
    if (frame < static_cast<int>(frames.size()))
      for (auto p : frames[static_cast<std::size_t>(frame)]) r.HandleTouch(p, 0);
    r.CheckTouch();
  }
  return out;
}

Frames Concat(Frames a, const Frames& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TickleActionRecognitionTest, RecognisesRecordedTracks) {
  const engine::Vector2 o{500, 500};
  // From where the drag became a swipe: 30 to the right (swipe at 20), then back by 100.
  Frames rubBack{{o},
                 {o + engine::Vector2{20, 0}},
                 {o + engine::Vector2{30, 0}},
                 {o + engine::Vector2{-50, 0}},
                 {o + engine::Vector2{-80, 0}},
                 {o + engine::Vector2{-79, 0}}};
  Frames zigzag{{o}};
  for (int i = 0; i < 12; ++i) zigzag.push_back({o + engine::Vector2{i % 2 ? 0.f : 150.f, 0}});
  const std::vector<Track> tracks = {
      {"tap without moving", {{o}, {o}, {o}}, {{TickleAction::Tap, 3}}},
      {"tap of one frame", {{o}}, {{TickleAction::Tap, 1}}},
      {"drag of 19.9", Drag(o, {{19.9f, 0}}), {{TickleAction::Tap, 6}}},
      {"drag of exactly 20", Drag(o, {{20, 0}}), {{TickleAction::Swipe, 6}}},
      {"right then back by 100: rub at once", rubBack, {{TickleAction::Rub, 4}}},
      {"right 30 then right 500", Drag(o, {{30, 0}, {500, 0}}), {{TickleAction::Swipe, 11}}},
      {"turn of exactly 90 degrees", Drag(o, {{30, 0}, {0, 150}}, 1), {{TickleAction::Swipe, 3}}},
      {"turn of more than 90 degrees", Drag(o, {{30, 0}, {-10, 150}}, 1), {{TickleAction::Rub, 2}}},
      {"back and forth: one rub only", zigzag, {{TickleAction::Rub, 2}}},
      // Steps just either side of +-180 are 3 degrees apart on the circle: a leftward drag.
      {"leftward drag across the +-180 line",
       {{o},
        {o + engine::Vector2{-30, 0}},
        {o + engine::Vector2{-130, 2.6f}},
        {o + engine::Vector2{-230, 0}},
        {o + engine::Vector2{-330, 2.6f}}},
       {{TickleAction::Swipe, 5}}},
      {"two touches",
       Concat(Concat({{o}, {o}}, {{}}), Drag(o, {{50, 0}})),
       {{TickleAction::Tap, 2}, {TickleAction::Swipe, 9}}},
  };
  for (const auto& t : tracks) {
    TickleActionRecognition r;
    EXPECT_EQ(Play(r, t.frames), t.expected) << t.name;
  }
}

TEST(TickleActionRecognitionTest, AngleAndPointsOfTheReportedGesture) {
  TickleActionRecognition r;
  engine::Vector2 start, end;
  float angle = 0;
  auto sub = r.OnTickleActionCompleted.Subscribe([&](TickleAction) {
    start = r.GetStartTickleActionPosition();
    end = r.GetEndTickleActionPosition();
    angle = r.GetTickleActionAngle();
  });
  r.HandleTouch({100, 100}, 0);
  r.CheckTouch();
  r.HandleTouch({100, 160}, 0);
  r.CheckTouch();
  r.CheckTouch();
  EXPECT_EQ(start, (engine::Vector2{100, 100}));
  EXPECT_EQ(end, (engine::Vector2{100, 160}));
  EXPECT_NEAR(angle, 90, 1e-4f);
  // After the end the end point is cleared.
  EXPECT_TRUE(std::isinf(r.GetEndTickleActionPosition().x));

  // A touch of one frame reports its real point, never infinity.
  r.HandleTouch({300, 40}, 0);
  r.CheckTouch();
  r.CheckTouch();
  EXPECT_EQ(end, (engine::Vector2{300, 40}));
  EXPECT_EQ(start, (engine::Vector2{300, 40}));
}

TEST(TickleActionRecognitionTest, SwitchedOffItEndsTheTouchAndStartsNoNewOne) {
  TickleActionRecognition r;
  std::vector<TickleAction> got;
  r.OnTickleActionCompleted.AddListener([&](TickleAction a) { got.push_back(a); });
  r.HandleTouch({0, 0}, 0);
  r.CheckTouch();
  r.SetActive(false);
  r.HandleTouch({50, 0}, 0);
  r.CheckTouch();  // the touch ends here, as what it was
  EXPECT_EQ(got, std::vector<TickleAction>{TickleAction::Tap});
  r.HandleTouch({0, 0}, 0);
  r.CheckTouch();
  r.CheckTouch();
  EXPECT_EQ(got.size(), 1u);
}

TEST(TickleActionRecognitionTest, HeldItDropsTheTouchUnderWayAndRecognisesNothingUntilReleased) {
  TickleActionRecognition r;
  std::vector<TickleAction> got;
  r.OnTickleActionCompleted.AddListener([&](TickleAction a) { got.push_back(a); });
  // A swipe under way when the hold comes ends without a report.
  r.HandleTouch({0, 0}, 0);
  r.CheckTouch();
  r.HandleTouch({0, 40}, 0);
  r.CheckTouch();
  r.Hold(true);
  r.HandleTouch({0, 80}, 0);
  r.CheckTouch();
  // Nor does a rub made while held, nor a tap.
  for (float x : {0.f, 150.f, 0.f, 150.f}) {
    r.HandleTouch({x, 0}, 1);
    r.CheckTouch();
  }
  r.CheckTouch();
  EXPECT_TRUE(got.empty());
  r.Hold(false);
  r.HandleTouch({0, 0}, 2);
  r.CheckTouch();
  r.CheckTouch();
  EXPECT_EQ(got, std::vector<TickleAction>{TickleAction::Tap}) << "released, it recognises again";
}

TEST(TickleActionRecognitionTest, ASecondFingerDoesNotJumpTheTouch) {
  TickleActionRecognition r;
  std::vector<TickleAction> got;
  r.OnTickleActionCompleted.AddListener([&](TickleAction a) { got.push_back(a); });
  // Finger 0 rests; finger 1, far away, comes in the same frames.
  r.HandleTouch({100, 100}, 0);
  r.CheckTouch();
  r.HandleTouch({100, 100}, 0);
  r.HandleTouch({900, 100}, 1);
  r.CheckTouch();
  EXPECT_EQ(r.CurrentAction(), TickleAction::Tap);
  // The router gives the recogniser finger 1 only from now on: finger 0's touch ends as a tap
  // and finger 1 starts a touch of its own.
  r.HandleTouch({900, 100}, 1);
  r.CheckTouch();
  EXPECT_EQ(got, std::vector<TickleAction>{TickleAction::Tap});
  r.HandleTouch({900, 100}, 1);
  r.CheckTouch();
  r.HandleTouch({960, 100}, 1);
  r.CheckTouch();
  r.CheckTouch();
  EXPECT_EQ(got, (std::vector<TickleAction>{TickleAction::Tap, TickleAction::Swipe}));
  EXPECT_EQ(r.GetStartTickleActionPosition(), (engine::Vector2{900, 100}));
}

class TickleActionRecognitionDebugTest : public testing::UiSceneFixture {};

TEST_F(TickleActionRecognitionDebugTest, TheDebugCounterShowsRubsAndTheThresholdStaysFixed) {
  engine::Text* text = nullptr;
  LoadScene([&](engine::Scene& s) { text = &s.CreateObject("RubCount").AddComponent<engine::Text>(); });
  TickleActionRecognition r;
  r.SetupDebug(text);
  const engine::Vector2 o{500, 500};
  for (int i = 0; i < 10; ++i) {
    Play(r, {{o}, {o + engine::Vector2{30, 0}}, {o + engine::Vector2{-70, 0}}});
    EXPECT_EQ(text->text(), "x1");
  }
  // The tenth rub of a scene needs no longer steps than the first.
  EXPECT_EQ(r.RubDistance(), 100);
  auto got = Play(r, {{o}, {o + engine::Vector2{30, 0}}, {o + engine::Vector2{-70, 0}}});
  EXPECT_EQ(got, (std::vector<Report>{{TickleAction::Rub, 2}}));
  r.HandleTouch(o, 0);
  EXPECT_EQ(text->text(), "");  // reset at every new touch
}

}  // namespace
}  // namespace tickle
