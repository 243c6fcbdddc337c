#pragma once
// The scene's touch router. Each frame every touch is converted from screen pixels into workspace
// units and handed along an ordered chain of handlers: a finger that is new goes to the first
// handler that claims its point, which captures it; while it stays down its touches reach only
// that handler. At the end of the frame every handler closes its frame and the captures of
// fingers that were not routed in it are released.
//
// Chains: [exclusive touch areas] in plain scenes, [exclusive touch areas, gesture recogniser] in
// game scenes, [gesture recogniser, exclusive touch areas] in tutorials.
//
// A touch in a dead zone (outside the 16:9 workspace) is skipped; the touches after it in the
// frame are routed as usual.
//
// Handlers are not owned: each must outlive the router or be removed first. Handler reactions run
// synchronously inside HandleTouches / CheckTouches.

#include <utility>
#include <vector>

#include "core/collections/FastList.h"
#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "ui/input/ITouchAreaHandler.h"

namespace tickle {

class GameResolutionManager;
class WorkspaceFitter;

class InputTouchesHandler : public engine::IInjectable {
 public:
  InputTouchesHandler();

  // gameResolutionManager and workspaceFitter.
  void Inject(const engine::Resolver& resolver) override;
  void Setup(GameResolutionManager* resolution, WorkspaceFitter* fitter) {
    gameResolutionManager = resolution;
    workspaceFitter = fitter;
  }

  // Front of the chain when `isFirst`, else its end; a handler already in the chain is not added
  // again.
  void AddTouchAreaHandler(ITouchAreaHandler* touchAreaHandler, bool isFirst);
  void RemoveTouchAreaHandler(ITouchAreaHandler* touchAreaHandler);

  // Routes the touches of one frame, in their order.
  void HandleTouches(const std::vector<engine::Touch>& touches);
  // Routes one touch given in workspace units.
  void DetermineHandlerForTouch(engine::Vector2& touchPositionWorkspace, int fingerID);
  // End of the frame.
  void CheckTouches();

  int HandlerCount() const { return touchAreaHandlers.Count(); }
  ITouchAreaHandler* HandlerAt(int index) const { return touchAreaHandlers[index]; }
  // The finger a handler holds, or -1.
  int CapturedFinger(const ITouchAreaHandler* handler) const;

 private:
  int& HandlerFinger(ITouchAreaHandler* handler);
  static bool Contains(const FastList<int>& list, int value);

  GameResolutionManager* gameResolutionManager = nullptr;
  WorkspaceFitter* workspaceFitter = nullptr;
  FastList<ITouchAreaHandler*> touchAreaHandlers{5};
  FastList<int> alreadyPressedFingers{3};
  FastList<int> currentFramePressedFingers{3};
  // Handler to its captured finger (-1: none); a handful of entries, searched in order.
  std::vector<std::pair<ITouchAreaHandler*, int>> handlersFingers;
  engine::Vector2 tempTouchPosition{0, 0};
};

}  // namespace tickle
