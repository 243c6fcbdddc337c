/*
 * Converts points between world and screen through view coordinates that run from -1 to 1 across
 * the screen, 0 being its centre. Both directions scale by half the view's height, and by the
 * aspect for the width, so they undo each other except at zero sizes or depths near zero.
 */
#include "engine/ui/Camera.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"

namespace engine {

Camera* Camera::main() {
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->gameObject().tag() == "MainCamera") return c;
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 d = world - position_;
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  float nx, ny;
  if (orthographic_) {
    float halfH = orthographicSize_, halfW = halfH * aspect();
    nx = halfW != 0 ? d.x / halfW : 0;
    ny = halfH != 0 ? d.y / halfH : 0;
  } else {
    // Half the view's height at distance 1. With 60 degrees it is about 0.577, so at depth 10 a
    // point 5.77 above the camera gives ny = 1, the top edge.
    float t = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    float depth = std::fabs(d.z) < 1e-7f ? 1e-7f : d.z;
    nx = d.x / (depth * t * aspect());
    ny = d.y / (depth * t);
  }
  return {(nx * 0.5f + 0.5f) * w, (ny * 0.5f + 0.5f) * h, d.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  float nx = screen.x / w * 2 - 1, ny = screen.y / h * 2 - 1;
  if (orthographic_) {
    float halfH = orthographicSize_, halfW = halfH * aspect();
    return {position_.x + nx * halfW, position_.y + ny * halfH, position_.z + screen.z};
  }
  float t = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  return {position_.x + nx * t * aspect() * screen.z, position_.y + ny * t * screen.z,
          position_.z + screen.z};
}

}  // namespace engine
