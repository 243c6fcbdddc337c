/*
 * Folds the settings of the groups above an object into one value. The three queries share one
 * walk up the parents and differ only in what they combine, starting from 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
// Calls f(group) for the enabled groups that apply to `object`, nearest first.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (const GameObject* g = &object; g; g = g->parent()) {
    CanvasGroup* group = g->GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    f(*group);
    // Tested after f, so this group still counts itself; a disabled group never ends the walk.
    if (group->ignoreParentGroups()) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float a = 1;
  ForEachGroup(object, [&](CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
  bool ok = true;
  ForEachGroup(object, [&](CanvasGroup& g) { ok = ok && g.interactable(); });
  return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool ok = true;
  ForEachGroup(object, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
  return ok;
}

}  // namespace engine
