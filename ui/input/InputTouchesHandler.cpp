/*
 * Turns a frame's raw touches into workspace points and decides which handler in the chain
 * receives each. Two finger lists hold the fingers of the frame under way and those of the frame
 * before, and a separate list pairs handlers with the finger they hold. HandleTouches fills the
 * current list; CheckTouches must follow once per frame to release captures and turn the current
 * list into the previous one.
 */
#include "ui/input/InputTouchesHandler.h"

#include <algorithm>

#include "ui/resolution/GameResolutionManager.h"
#include "ui/resolution/WorkspaceFitter.h"

namespace tickle {

InputTouchesHandler::InputTouchesHandler() { handlersFingers.reserve(5); }

void InputTouchesHandler::Inject(const engine::Resolver& resolver) {
  gameResolutionManager = resolver.Resolve<GameResolutionManager>();
  workspaceFitter = resolver.Resolve<WorkspaceFitter>();
}

void InputTouchesHandler::AddTouchAreaHandler(ITouchAreaHandler* touchAreaHandler, bool isFirst) {
  if (!touchAreaHandler) return;
  for (int i = 0; i < touchAreaHandlers.Count(); ++i)
    if (touchAreaHandlers[i] == touchAreaHandler) return;
  if (isFirst)
    touchAreaHandlers.Insert(0, touchAreaHandler);
  else
    touchAreaHandlers.Add(touchAreaHandler);
  handlersFingers.emplace_back(touchAreaHandler, -1);
}

void InputTouchesHandler::RemoveTouchAreaHandler(ITouchAreaHandler* touchAreaHandler) {
  touchAreaHandlers.Remove(touchAreaHandler);
  std::erase_if(handlersFingers, [&](const auto& e) { return e.first == touchAreaHandler; });
}

// The result refers into a vector that can grow or shrink, so it must not be kept across code that
// may change the chain.
int& InputTouchesHandler::HandlerFinger(ITouchAreaHandler* handler) {
  for (auto& e : handlersFingers)
    if (e.first == handler) return e.second;
  handlersFingers.emplace_back(handler, -1);
  return handlersFingers.back().second;
}

int InputTouchesHandler::CapturedFinger(const ITouchAreaHandler* handler) const {
  for (auto& e : handlersFingers)
    if (e.first == handler) return e.second;
  return -1;
}

bool InputTouchesHandler::Contains(const FastList<int>& list, int value) {
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] == value) return true;
  return false;
}

void InputTouchesHandler::HandleTouches(const std::vector<engine::Touch>& touches) {
  for (const engine::Touch& touch : touches) {
    tempTouchPosition = touch.position;
    if (gameResolutionManager) gameResolutionManager->ScreenPointToCanvasPoint(tempTouchPosition);
    if (workspaceFitter) {
      // A finger in a dead zone is not routed this frame (its capture ends at the frame's end);
      // the other fingers go on.
      if (!workspaceFitter->IsTouchIncludedInWorkspace(tempTouchPosition)) continue;
      workspaceFitter->CanvasPositionToWorkspaceCoord(tempTouchPosition);
    }
    DetermineHandlerForTouch(tempTouchPosition, touch.fingerId);
  }
}

void InputTouchesHandler::DetermineHandlerForTouch(engine::Vector2& position, int fingerID) {
  // Recorded before a handler is found, so a finger that lands on nothing still counts as down in
  // the next frame.
  currentFramePressedFingers.Add(fingerID);
  const bool wasPressed = Contains(alreadyPressedFingers, fingerID);
  for (int i = 0; i < touchAreaHandlers.Count(); ++i) {
    ITouchAreaHandler* h = touchAreaHandlers[i];
    int& captured = HandlerFinger(h);
    // A finger that was already down passes only to its holder. If finger 0 landed where no
    // handler claimed it, sliding it onto a touch area later still reaches nothing until it is
    // lifted.
    if (wasPressed && captured != fingerID) continue;
    // The holder is not asked to claim the point again, so a finger may leave the place where it
    // started and still be routed there.
    if (captured != fingerID && !h->IsTouchBelongToHandler(position)) continue;
    // A handler holds one finger at a time: when it claims a second new finger, that one replaces
    // the first, whose later touches then no longer reach it.
    h->HandleTouch(position, fingerID);
    // The handler may have changed the chain meanwhile: look the entry up again.
    HandlerFinger(h) = fingerID;
    return;
  }
}

void InputTouchesHandler::CheckTouches() {
  for (int i = 0; i < touchAreaHandlers.Count(); ++i) {
    ITouchAreaHandler* h = touchAreaHandlers[i];
    h->CheckTouch();
    int& captured = HandlerFinger(h);
    if (captured != -1 && Contains(alreadyPressedFingers, captured) &&
        !Contains(currentFramePressedFingers, captured))
      captured = -1;
  }
  // Rolled over only after the loop, whose release test needs both lists: finger 2 in the old list
  // but not in the new one frees its handler.
  alreadyPressedFingers.Clear();
  for (int i = 0; i < currentFramePressedFingers.Count(); ++i)
    alreadyPressedFingers.Add(currentFramePressedFingers[i]);
  currentFramePressedFingers.Clear();
}

}  // namespace tickle
