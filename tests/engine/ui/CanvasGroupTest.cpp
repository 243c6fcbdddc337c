/*
 * Checks how nested CanvasGroups combine for an object below them. Each case builds a chain of
 * outer group, inner group and leaf, then asks the static CanvasGroup queries about the leaf,
 * which has no group itself. A last test covers the limits of alpha.
 */
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class CanvasGroupTest : public testing::UiFixture {};

// The settings for both groups come first; the last three fields are what the leaf should get.
struct GroupCase {
  const char* name;
  float outerAlpha, innerAlpha;
  bool outerBlocks, innerBlocks, outerInteractable, innerIgnoresParents, innerEnabled;
  float alpha;
  bool blocks, interactable;
};

// Alphas multiply, 0.5 * 0.4 = 0.2, while one group saying no is enough for the two flags. A group
// that ignores its parents cuts off what is above it, and a disabled group counts as absent: its
// 0.4 and its false are both skipped.
TEST_F(CanvasGroupTest, EffectiveValuesComeFromTheGroupsAbove) {
  const GroupCase cases[] = {
      {"product of alphas", 0.5f, 0.4f, true, true, true, false, true, 0.2f, true, true},
      {"outer blocks nothing", 1, 1, false, true, true, false, true, 1, false, true},
      {"outer not interactable", 1, 1, true, true, false, false, true, 1, true, false},
      {"inner ignores its parents", 0.5f, 0.4f, false, true, false, true, true, 0.4f, true, true},
      {"disabled inner group", 0.5f, 0.4f, true, false, true, false, false, 0.5f, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root per case keeps the groups of earlier cases, which remain in the scene, out of the
    // leaf's chain.
    RectTransform& outer = CreateUIRoot("outer");
    auto& og = outer.gameObject().AddComponent<CanvasGroup>();
    og.SetAlpha(c.outerAlpha);
    og.SetBlocksRaycasts(c.outerBlocks);
    og.SetInteractable(c.outerInteractable);
    RectTransform& inner = CreateUIObject(outer.gameObject(), "inner");
    auto& ig = inner.gameObject().AddComponent<CanvasGroup>();
    ig.SetAlpha(c.innerAlpha);
    ig.SetBlocksRaycasts(c.innerBlocks);
    ig.SetIgnoreParentGroups(c.innerIgnoresParents);
    ig.SetEnabled(c.innerEnabled);
    RectTransform& leaf = CreateUIObject(inner.gameObject(), "leaf");
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf.gameObject()), c.alpha);
    EXPECT_EQ(CanvasGroup::GroupsBlockRaycasts(leaf.gameObject()), c.blocks);
    EXPECT_EQ(CanvasGroup::GroupsAllowInteraction(leaf.gameObject()), c.interactable);
  }
}

TEST_F(CanvasGroupTest, AlphaIsKeptWithinZeroAndOne) {
  auto& g = CreateUIRoot("g").gameObject().AddComponent<CanvasGroup>();
  g.SetAlpha(1.2f);
  EXPECT_FLOAT_EQ(g.alpha(), 1);
  g.SetAlpha(-0.1f);
  EXPECT_FLOAT_EQ(g.alpha(), 0);
}

}  // namespace
}  // namespace engine
