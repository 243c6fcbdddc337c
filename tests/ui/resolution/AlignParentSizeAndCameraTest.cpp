/*
 * Tests two UI components in small scenes that a lambda builds and explicit ticks move on: one
 * scales a child rectangle along with its parent, the other keeps a single camera manager alive.
 * Changes are made between ticks, so that the component can react before the next check. The
 * camera part follows one static instance from its creation to its destruction within a single
 * test, and its steps build on each other.
 */
#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/resolution/AlignParentSize.h"
#include "ui/resolution/CameraManager.h"

namespace tickle {
namespace {

using testing::ExpectNear;

class AlignParentSizeTest : public testing::UiSceneFixture {
 protected:
  // A fixed step or more passes.
  void Step() { Tick(0.05); }
};

TEST_F(AlignParentSizeTest, FollowsEachChangeOfTheParentsSizeByTheSameFactor) {
  engine::RectTransform* parent = nullptr;
  engine::RectTransform* child = nullptr;
  LoadScene([&](engine::Scene& s) {
    parent = &s.CreateObject("Panel").AddComponent<engine::RectTransform>();
    parent->SetSizeDelta({200, 100});
    child = &engine::CreateUIObject(parent->gameObject(), "Inner");
    child->SetSizeDelta({50, 20});
    child->gameObject().AddComponent<AlignParentSize>();
  });
  Step();
  ExpectNear(child->sizeDelta(), {50, 20});

  // Width and height scale apart: 400 / 200 doubles 50 to 100, while 50 / 100 halves 20 to 10.
  parent->SetSizeDelta({400, 50});
  Step();
  ExpectNear(child->sizeDelta(), {100, 10});
  // No further change: the size stays, however many steps run.
  Step();
  Step();
  ExpectNear(child->sizeDelta(), {100, 10});

  // From the last sizes, 100 / 400 of 100 gives 25 and the height stays 10. From the first sizes,
  // 50 * 100 / 200 gives the same 25, so no error may build up over the changes.
  parent->SetSizeDelta({100, 50});
  Step();
  ExpectNear(child->sizeDelta(), {25, 10});
}

TEST_F(AlignParentSizeTest, WithoutARectangleOrAParentItSaysWhyAndDoesNothing) {
  struct Case {
    const char* message;
    // A plain function pointer is enough because the builders capture nothing; a lambda with a
    // capture would not convert to it.
    void (*build)(engine::Scene&);
  };
  const Case cases[] = {
      {"can't align, cuz rectTransform is null",
       [](engine::Scene& s) { s.CreateObject("Plain").AddComponent<AlignParentSize>(); }},
      {"can't align, cuz transform.parent is null",
       [](engine::Scene& s) {
         // Root has a rectangle of its own, so the missing parent is what gets reported.
         auto& root = s.CreateObject("Root");
         root.AddComponent<engine::RectTransform>();
         root.AddComponent<AlignParentSize>();
       }},
      {"can't align, cuz parentRect is null",
       [](engine::Scene& s) {
         // Holder gets no RectTransform, so here only the parent's rectangle is missing.
         auto& holder = s.CreateObject("Holder");
         auto& child = s.CreateObject("Child");
         child.SetParent(&holder);
         child.AddComponent<engine::RectTransform>().SetSizeDelta({10, 10});
         child.AddComponent<AlignParentSize>();
       }},
  };
  for (const auto& c : cases) {
    LoadScene(c.build, std::string("Case") + c.message);
    Step();
    // A message repeated on each step would make the count 2 here.
    Step();
    EXPECT_EQ(Logged(c.message), 1) << c.message;
  }
}

class CameraManagerTest : public testing::UiSceneFixture {};

TEST_F(CameraManagerTest, TheFirstManagerStaysAndSwitchesTheCamerasPointerEventsOff) {
  engine::Camera* camera = nullptr;
  engine::GameObject* second = nullptr;
  LoadScene([&](engine::Scene& s) {
    auto& object = s.CreateObject("MainCamera");
    camera = &object.AddComponent<engine::Camera>();
    object.AddComponent<CameraManager>();
  });
  Tick();
  ASSERT_NE(CameraManager::instance(), nullptr);
  EXPECT_EQ(CameraManager::instance()->GetMainCameraInstance(), camera);
  EXPECT_EQ(camera->eventMask(), 0);
  EXPECT_FALSE(camera->useOcclusionCulling());

  // A second manager while the first exists removes its own object.
  CameraManager* first = CameraManager::instance();
  // The Ref turns false once its object is destroyed, which the raw pointer can't show.
  engine::Ref<engine::GameObject> secondRef;
  {
    second = &ActiveScene().CreateObject("SecondCamera");
    second->AddComponent<engine::Camera>();
    second->AddComponent<CameraManager>();
    secondRef = second;
  }
  TickFrames(2);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(CameraManager::instance(), first);

  // -1 has all bits set, so every layer gets pointer events again, where 0 let none through.
  CameraManager::ReturnEventMask();
  EXPECT_EQ(camera->eventMask(), -1);

  // Without an instance the restore only reports it.
  engine::Destroy(&camera->gameObject());
  TickFrames(2);
  EXPECT_EQ(CameraManager::instance(), nullptr);
  CameraManager::ReturnEventMask();
  EXPECT_TRUE(ConsoleContains("CameraManager instance not found!"));
}

}  // namespace
}  // namespace tickle
