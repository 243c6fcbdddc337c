#pragma once
// A camera looking along +z with y up, at a position of its own (cameras here do not rotate).
// It maps world points to screen points (pixels, origin bottom-left, z = distance along the
// view) and back, orthographic or perspective. Screen-space overlay canvases do not use it:
// their world space already is screen pixels.

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
 public:
  // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
  static Camera* main();

  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool v) { orthographic_ = v; }
  // Half the view's height in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float v) { orthographicSize_ = v; }
  // Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float v) { fieldOfView_ = v; }
  Vector3 position() const { return position_; }
  void SetPosition(Vector3 p) { position_ = p; }
  // Layers the camera sends pointer events to (-1: all, 0: none). Stored for the game; the UI
  // dispatch of screen-space canvases does not go through cameras.
  int eventMask() const { return eventMask_; }
  void SetEventMask(int mask) { eventMask_ = mask; }
  bool useOcclusionCulling() const { return useOcclusionCulling_; }
  void SetUseOcclusionCulling(bool v) { useOcclusionCulling_ = v; }

  // The screen's size (the camera renders to the whole screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // `screen.z` is the distance from the camera along the view.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

 private:
  bool orthographic_ = true;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  Vector3 position_{0, 0, -10};
  int eventMask_ = -1;
  bool useOcclusionCulling_ = true;
};

}  // namespace engine
