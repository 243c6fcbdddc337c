// The girl scene's screens as the player meets them in the whole game: the areas, the item
// circle of an area, buying its next item and starting its games.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "girl_scene/screens/InventoryScreen.h"
#include "tests/girl_scene/screens/GirlSceneScript.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {
namespace {

using testing::GirlSceneScript;
using Type = GirlSceneScript::Type;
constexpr const char* kCircle = "Canvas/Workspace/GirlSceneInterface/InventoryScreen/CirclesParent";

float ImageAlpha(GirlSceneScript& s, const std::string& path) {
  auto* o = s.Find(path);
  auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
  return image ? image->color().a : -1.f;
}

struct CircleState {
  std::vector<std::string> active;  // the active item buttons, in sibling order
  std::vector<float> alphas;
  std::vector<bool> locks;
  float ring = -1;
  float startAngle = -1;
  std::vector<std::string> texts;
  std::vector<std::string> problems;
};

CircleState ReadCircle(GirlSceneScript& s) {
  CircleState c;
  auto* content = s.Find(std::string(kCircle) + "/ItemsContent");
  if (!content) return c;
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    engine::GameObject* item = content->GetChild(i);
    if (!item->activeSelf()) continue;
    c.active.push_back(item->name());
    c.alphas.push_back(item->GetComponent<engine::Image>()->color().a);
    c.locks.push_back(item->GetChild(0)->GetComponent<engine::Image>()->enabled());
  }
  c.ring = s.Find(std::string(kCircle) + "/InventoryForegroundCircleImage")->GetComponent<engine::Image>()->fillAmount();
  c.startAngle = content->GetComponent<RadialLayoutGroup>()->StartAngle();
  c.problems = s.Look().Problems();
  return c;
}

TEST(GirlScreensTest, TheAreasOpenAnAreasItemCircleInBuyingOrderAndTheBackButtonReturns) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::vector<std::string> areasProblems;
  float armpitsRing = -1;
  CircleState circle;
  bool areasShownAgain = false;
  s.WaitFor(Type::GirlAreas);
  s.Wait(40);  // the rings fill on after the show ends
  s.Do("look at the areas", [&](GirlSceneScript& s) {
    auto& screen = s.Look();
    areasProblems = screen.Problems();
    screen.ExpectTexts({"Choose where to tickle", "Armpits", "Belly", "Hips", "Feet", "Menu"});
    auto* ring = s.Find("Canvas/Workspace/GirlSceneInterface/GirlAreasScreen/ArmpitsAreaButton/Foreground");
    armpitsRing = ring ? ring->GetComponent<engine::Image>()->fillAmount() : -1;
    s.Shot("areas");
  });
  s.Press("ArmpitsAreaButton");
  s.WaitFor(Type::Inventory);
  s.Do("look at the circle", [&](GirlSceneScript& s) {
    circle = ReadCircle(s);
    s.Look().ExpectTexts({"Pick an item or buy the next one", "Free play", "Back"});
    s.Shot("circle_armpits");
  });
  s.Press("BackToGirlAreasButton");
  s.WaitFor(Type::GirlAreas);
  s.Do("the areas again", [&](GirlSceneScript& s) {
    auto* group = s.Find("Canvas/Workspace/GirlSceneInterface/GirlAreasScreen")->GetComponent<engine::CanvasGroup>();
    auto* circleGroup = s.Find("Canvas/Workspace/GirlSceneInterface/InventoryScreen")->GetComponent<engine::CanvasGroup>();
    areasShownAgain = group->alpha() == 1 && circleGroup->alpha() == 0;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);

  EXPECT_TRUE(areasProblems.empty()) << ::testing::PrintToString(areasProblems);
  // A fresh player owns the first item of each area: a quarter of the armpits' four.
  EXPECT_FLOAT_EQ(armpitsRing, 0.25f);
  EXPECT_EQ(circle.active, (std::vector<std::string>{"HandItem_Image", "FingerItem_Image", "FeatherItem_Image",
                                                     "ToothbrushItem_Image"}));
  EXPECT_EQ(circle.alphas, (std::vector<float>{1, 0.5f, 0.01f, 0.01f}));
  EXPECT_EQ(circle.locks, (std::vector<bool>{false, false, true, true}));
  EXPECT_FLOAT_EQ(circle.ring, 0.25f);
  EXPECT_FLOAT_EQ(circle.startAngle, 45);
  EXPECT_TRUE(circle.problems.empty()) << ::testing::PrintToString(circle.problems);
  EXPECT_TRUE(areasShownAgain);
}

}  // namespace
}  // namespace tickle
