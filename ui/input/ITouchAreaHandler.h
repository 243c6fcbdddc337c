#pragma once
// A link of the scene's touch-routing chain (InputTouchesHandler).

#include "engine/base/Math.h"

namespace tickle {

class ITouchAreaHandler {
 public:
  virtual ~ITouchAreaHandler() = default;
  // Whether the handler claims a new finger at this workspace point.
  virtual bool IsTouchBelongToHandler(const engine::Vector2& touchPosition) = 0;
  // One touch of a finger routed to this handler in this frame. The position is the router's one
  // reusable vector: copy what you keep.
  virtual void HandleTouch(const engine::Vector2& touchPosition, int fingerID) = 0;
  // End of the frame; called every frame for every handler, with or without touches.
  virtual void CheckTouch() = 0;
};

}  // namespace tickle
