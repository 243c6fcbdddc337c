/*
 * Routes touches to the topmost exclusive area and turns held fingers into single touch-down and
 * touch-up actions. HandleTouch runs for a finger, records it and the button it lands on, and
 * fires touch-down for a new press. CheckTouch closes the frame: it fires touch-up for buttons no
 * longer held, then carries the frame's buttons and fingers over as the already pressed ones. It
 * must therefore follow the frame's HandleTouch calls.
 */
#include "ui/input/ExclusiveTouchAreasHandler.h"

#include <algorithm>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"
#include "ui/input/ExclusiveTouchArea.h"

namespace tickle {

namespace {
constexpr Log kLog{"ExclusiveTouchAreasHandler"};
}

ExclusiveTouchAreasHandler::ExclusiveTouchAreasHandler() {
  exclusiveTouchAreas.reserve(16);
  customButtons.reserve(16);
  alreadyPressedButtons.reserve(16);
}

bool ExclusiveTouchAreasHandler::Contains(const FastList<int>& list, int value) {
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] == value) return true;
  return false;
}

ExclusiveTouchAreasHandler::PressedState* ExclusiveTouchAreasHandler::FindPressed(
    const ExclusiveTouchArea* area) {
  for (auto& e : alreadyPressedButtons)
    if (e.area == area && !e.life.expired()) return &e;
  return nullptr;
}
const ExclusiveTouchAreasHandler::PressedState* ExclusiveTouchAreasHandler::FindPressed(
    const ExclusiveTouchArea* area) const {
  for (auto& e : alreadyPressedButtons)
    if (e.area == area && !e.life.expired()) return &e;
  return nullptr;
}

ExclusiveTouchAreasHandler::ButtonEntry* ExclusiveTouchAreasHandler::FindButton(
    const ExclusiveTouchArea* area) {
  for (auto& e : customButtons)
    if (e.area == area && !e.life.expired()) return &e;
  return nullptr;
}

bool ExclusiveTouchAreasHandler::IsRegistered(const ExclusiveTouchArea* area) const {
  for (auto& ref : exclusiveTouchAreas)
    if (ref.Get() == area) return true;
  return false;
}

void ExclusiveTouchAreasHandler::RegisterExclusiveArea(ExclusiveTouchArea* area) {
  if (!area) return;
  DropDestroyed();
  exclusiveTouchAreas.emplace_back(area);
  if (auto* state = FindPressed(area))
    state->pressed = false;
  else
    alreadyPressedButtons.push_back({area, area->Life(), false});
}

void ExclusiveTouchAreasHandler::RegisterCustomButton(ExclusiveTouchArea* area,
                                                      CustomOnClickHandlers buttonEvents) {
  if (!area) return;
  RegisterExclusiveArea(area);
  if (auto* entry = FindButton(area))
    entry->handlers = std::move(buttonEvents);
  else
    customButtons.push_back({area, area->Life(), std::move(buttonEvents)});
}

void ExclusiveTouchAreasHandler::UnregisterExclusiveArea(ExclusiveTouchArea* area) {
  auto it = std::find_if(exclusiveTouchAreas.begin(), exclusiveTouchAreas.end(),
                         [&](auto& ref) { return ref.Get() == area; });
  if (it != exclusiveTouchAreas.end()) exclusiveTouchAreas.erase(it);
}

void ExclusiveTouchAreasHandler::UnregisterCustomButton(ExclusiveTouchArea* area) {
  UnregisterExclusiveArea(area);
  if (FindButton(area)) {
    std::erase_if(customButtons, [&](auto& e) { return e.area == area; });
    // The pressed state goes too, so a button unregistered while held gets no touch-up.
    std::erase_if(alreadyPressedButtons, [&](auto& e) { return e.area == area; });
  }
}

// Any enabled area under the point is enough, plain ones included; order does not matter and no
// press state changes.
bool ExclusiveTouchAreasHandler::IsTouchBelongToHandler(const engine::Vector2& touchPosition) {
  for (auto& ref : exclusiveTouchAreas) {
    ExclusiveTouchArea* area = ref.Get();
    if (area && area->areaMargins.Contains(touchPosition) && area->GetIsEnabled()) return true;
  }
  return false;
}

void ExclusiveTouchAreasHandler::HandleTouch(const engine::Vector2& touchPosition, int fingerID) {
  // Recorded before the hit test, so a finger that landed on empty space is already known when it
  // slides onto a button and does not trigger touch-down there.
  currentFramePressedFingers.Add(fingerID);
  for (auto& ref : exclusiveTouchAreas) {
    ExclusiveTouchArea* area = ref.Get();
    if (area && area->areaMargins.Contains(touchPosition) && area->GetIsEnabled())
      currentSimultaneouslyExclusiveTouchAreas.Add(engine::Ref<ExclusiveTouchArea>(area));
  }
  if (currentSimultaneouslyExclusiveTouchAreas.Count() == 0) return;
  ExclusiveTouchArea* winner = FindHighterInHierarhy(currentSimultaneouslyExclusiveTouchAreas);
  if (!winner) return;
  // The lookup follows the choice of winner, so a plain area on top shields the buttons beneath
  // it.
  ButtonEntry* button = FindButton(winner);
  if (!button) return;  // a plain area only blocks
  // Marked for a held press as well, because CheckTouch takes a pressed button missing from this
  // list as released.
  currentFramePressedButtons.Add(winner);
  // A finger held for three frames fires in the first one only, and a second finger on a button
  // already held fires nothing.
  if (CustomButtonAlreadyPressed(winner) || Contains(alreadyPressedFingers, fingerID)) return;
  kLog.Message("HandleTouch TouchDown on {0}", winner->gameObject().name());
  // Copied: the action may unregister the button.
  auto action = button->handlers.OnTouchDownHandler;
  if (action) action();
}

void ExclusiveTouchAreasHandler::CheckTouch() {
  currentSimultaneouslyExclusiveTouchAreas.Clear();
  DropDestroyed();
  // A snapshot: touch-up actions may register or unregister areas.
  std::vector<engine::Ref<ExclusiveTouchArea>> areas = exclusiveTouchAreas;
  for (auto& ref : areas) {
    ExclusiveTouchArea* area = ref.Get();
    if (!area) continue;
    PressedState* state = FindPressed(area);
    if (!state) {
      kLog.Error("CheckTouch this area {0} is not registred!", area->gameObject().name());
      continue;
    }
    if (state->pressed && !currentFramePressedButtons.Contains(area)) {
      kLog.Message("HandleTouch TouchUp on {0}", area->gameObject().name());
      std::function<void()> action;
      if (auto* button = FindButton(area)) action = button->handlers.OnTouchUpHandler;
      if (action) action();
    }
    // Looked up again because the action may have changed the list, leaving the earlier pointer
    // dangling. Each flag is cleared here and set below if the button was touched this frame.
    if (auto* again = FindPressed(area)) again->pressed = false;
  }
  for (int i = 0; i < currentFramePressedButtons.Count(); ++i) {
    ExclusiveTouchArea* area = currentFramePressedButtons[i];
    // A button that unregistered itself during its touch-down has no state left and is skipped;
    // the stored pointer is compared, not dereferenced.
    if (auto* state = FindPressed(area)) state->pressed = true;
  }
  currentFramePressedButtons.Clear();
  // Replaced as a whole, so a finger absent for one frame counts as new when it returns.
  alreadyPressedFingers.Clear();
  for (int i = 0; i < currentFramePressedFingers.Count(); ++i)
    alreadyPressedFingers.Add(currentFramePressedFingers[i]);
  currentFramePressedFingers.Clear();
}

// Returns null when no candidate has a valid key, and HandleTouch then does nothing.
ExclusiveTouchArea* ExclusiveTouchAreasHandler::FindHighterInHierarhy(
    const FastList<engine::Ref<ExclusiveTouchArea>>& candidates) {
  ExclusiveTouchArea* winner = nullptr;
  const HierarchyIndexKey* best = nullptr;
  for (int i = 0; i < candidates.Count(); ++i) {
    ExclusiveTouchArea* area = candidates[i].Get();
    if (!area) continue;
    const HierarchyIndexKey& key = area->HierarchyIndex();
    if (!key.valid) continue;
    // The comparison is strict, so of two equal keys the earlier candidate wins.
    if (!best || key > *best) {
      best = &key;
      winner = area;
    }
  }
  return winner;
}

bool ExclusiveTouchAreasHandler::CustomButtonAlreadyPressed(ExclusiveTouchArea* area) const {
  const PressedState* state = FindPressed(area);
  return state && state->pressed;
}

// The three lists are purged together, so they keep describing the same living areas.
void ExclusiveTouchAreasHandler::DropDestroyed() {
  std::erase_if(exclusiveTouchAreas, [](auto& ref) { return !ref; });
  std::erase_if(customButtons, [](auto& e) { return e.life.expired(); });
  std::erase_if(alreadyPressedButtons, [](auto& e) { return e.life.expired(); });
}

}  // namespace tickle
