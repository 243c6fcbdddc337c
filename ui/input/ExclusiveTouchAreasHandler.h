#pragma once
// The scene's exclusive-touch-areas handler, first in the touch router's chain. A new finger that
// lands on at least one enabled registered area is claimed by it; among the areas under the
// fingers of a frame the topmost (greatest HierarchyIndex, the earliest registered among equals)
// wins. A winning button fires its touch-down action at once, unless it was pressed at the end of
// the previous frame or the finger already belonged to this handler (sliding onto a button does
// not press it); it fires its touch-up action at the end of the first frame in which it is no
// longer any routed finger's winner.
//
// Areas are held by checkable handles: an area whose object was destroyed counts as not enabled
// and is dropped, with its actions, at the next end of frame.

#include <functional>
#include <vector>

#include "core/collections/FastList.h"
#include "engine/scene/Object.h"
#include "ui/input/ITouchAreaHandler.h"

namespace tickle {

class ExclusiveTouchArea;

// The two actions of a registered button; each optional.
struct CustomOnClickHandlers {
  std::function<void()> OnTouchDownHandler;
  std::function<void()> OnTouchUpHandler;
};

class ExclusiveTouchAreasHandler : public ITouchAreaHandler {
 public:
  ExclusiveTouchAreasHandler();

  void RegisterExclusiveArea(ExclusiveTouchArea* exclusiveTouchArea);
  void RegisterCustomButton(ExclusiveTouchArea* exclusiveTouchArea, CustomOnClickHandlers buttonEvents);
  // Removes the area from the registered ones (its pressed state stays).
  void UnregisterExclusiveArea(ExclusiveTouchArea* exclusiveTouchArea);
  // Unregisters the area; a button also loses its actions and its pressed state.
  void UnregisterCustomButton(ExclusiveTouchArea* exclusiveTouchArea);

  bool IsTouchBelongToHandler(const engine::Vector2& touchPosition) override;
  void HandleTouch(const engine::Vector2& touchPosition, int fingerID) override;
  void CheckTouch() override;

  // The topmost of the candidates, or null.
  ExclusiveTouchArea* FindHighterInHierarhy(
      const FastList<engine::Ref<ExclusiveTouchArea>>& currentExclusiveTouchAreas);
  // Its pressed state at the end of the previous frame.
  bool CustomButtonAlreadyPressed(ExclusiveTouchArea* preaasedExclusiveTouchArea) const;

  int RegisteredCount() const { return static_cast<int>(exclusiveTouchAreas.size()); }
  bool IsRegistered(const ExclusiveTouchArea* area) const;

 private:
  struct PressedState {
    ExclusiveTouchArea* area;
    std::weak_ptr<void> life;
    bool pressed;
  };
  struct ButtonEntry {
    ExclusiveTouchArea* area;
    std::weak_ptr<void> life;
    CustomOnClickHandlers handlers;
  };
  PressedState* FindPressed(const ExclusiveTouchArea* area);
  const PressedState* FindPressed(const ExclusiveTouchArea* area) const;
  ButtonEntry* FindButton(const ExclusiveTouchArea* area);
  void DropDestroyed();
  static bool Contains(const FastList<int>& list, int value);

  FastList<engine::Ref<ExclusiveTouchArea>> currentSimultaneouslyExclusiveTouchAreas{5};
  std::vector<engine::Ref<ExclusiveTouchArea>> exclusiveTouchAreas;
  FastList<ExclusiveTouchArea*> currentFramePressedButtons{3};
  std::vector<ButtonEntry> customButtons;
  std::vector<PressedState> alreadyPressedButtons;
  FastList<int> alreadyPressedFingers{3};
  FastList<int> currentFramePressedFingers{3};
};

}  // namespace tickle
