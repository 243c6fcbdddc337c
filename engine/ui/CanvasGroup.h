#pragma once
// A canvas group: alpha and input switches for a whole subtree.
//
// The effective values for an object come from the enabled groups on it and its ancestors
// (one group per object: the first), nearest first; the walk stops after a group with ignoreParentGroups:
//   alpha            the product of the groups' alphas (multiplies every graphic's alpha)
//   blocksRaycasts   all of them block: when one does not, the subtree's graphics are not hit
//                    by pointers (so they neither receive touches nor stop them)
//   interactable     all of them are interactable: buttons below do not click otherwise (they
//                    are still hit and so still block)

#include "engine/base/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // The effective values for `object` (see above); 1 / true when no group applies.
  static float EffectiveAlpha(const GameObject& object);
  static bool GroupsAllowInteraction(const GameObject& object);
  static bool GroupsBlockRaycasts(const GameObject& object);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
