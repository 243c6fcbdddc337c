#pragma once
// Sits on the main camera's object: the first one made becomes the instance; a later one, while
// the first still exists, destroys its own object. When it starts it switches the camera's
// pointer events off (event mask 0) and its occlusion culling.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Camera.h"

namespace tickle {

class CameraManager : public engine::Component {
 public:
  static CameraManager* instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The camera on this object (cached); null without one.
  engine::Camera* GetMainCameraInstance();
  // Restores the instance camera's event mask to every layer; logs an error when there is no
  // instance.
  static void ReturnEventMask();

 private:
  static bool isNullInstance();
  static engine::Ref<CameraManager> instance_;
  engine::Ref<engine::Camera> _mainCamera;
};

}  // namespace tickle
