/*
 * Keeps a single registered camera component in instance_, set in Awake and cleared in OnDestroy,
 * which the static methods reach through.
 */
#include "ui/resolution/CameraManager.h"

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

engine::Ref<CameraManager> CameraManager::instance_;

CameraManager* CameraManager::instance() { return instance_.Get(); }

void CameraManager::Awake() {
  // Calling Awake again on the registered instance is harmless; only a different component
  // destroys its object.
  if (instance_ && instance_.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance_ = this;
}

void CameraManager::Start() {
  if (auto* camera = GetMainCameraInstance()) {
    camera->SetEventMask(0);
    camera->SetUseOcclusionCulling(false);
  }
}

void CameraManager::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the first instance, hence the
  // comparison.
  if (instance_.Get() == this) instance_.Reset();
}

engine::Camera* CameraManager::GetMainCameraInstance() {
  if (!_mainCamera) _mainCamera = GetComponent<engine::Camera>();
  return _mainCamera.Get();
}

bool CameraManager::isNullInstance() {
  if (instance_) return false;
  engine::Debug::LogError("CameraManager instance not found!");
  return true;
}

void CameraManager::ReturnEventMask() {
  if (isNullInstance()) return;
  // In two's complement -1 has every bit set, so it selects all layers.
  if (auto* camera = instance_->GetMainCameraInstance()) camera->SetEventMask(-1);
}

}  // namespace tickle
