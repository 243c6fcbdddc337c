#pragma once
// Plane geometry for gestures and animations. Angles are in degrees, counter-clockwise from +x.

#include "engine/base/Math.h"

namespace tickle {

class Raycaster {
 public:
  // The angle of (target - position), in (-180, 180].
  static float GetAngle2D(engine::Vector2 position, engine::Vector2 target);
  // The unit vector at `angle`.
  static engine::Vector2 GetDir2D(float angle);
  static engine::Vector2 FindCoord2D(engine::Vector2 start, float angle, float newDist);
  // The same for a three-component start; z is kept.
  static engine::Vector3 FindCoord(engine::Vector3 start, float angle, float newDist);
  // The angle of (target - position) in the x-z plane, and the unit vector (cos, 0, sin) of it.
  static float GetAngle(engine::Vector3 position, engine::Vector3 target);
  static engine::Vector3 GetDir(engine::Vector3 position, engine::Vector3 target);

  // 0 collinear, 1 and 2 for the two turning directions of p -> q -> r.
  static int Orientation(engine::Vector2 p, engine::Vector2 q, engine::Vector2 r);
  // True when q lies within the bounding box of p and r, bounds included.
  static bool OnSegment(engine::Vector2 p, engine::Vector2 q, engine::Vector2 r);
  // True when segment p1-p2 meets segment q1-q2 (touching ends included).
  static bool DoIntersect(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 q1, engine::Vector2 q2);
  // The points `distance` to either side of P1, across the line P1-P2.
  static void GetRevercePerpendicular(engine::Vector3 P1, engine::Vector3 P2, float distance,
                                      engine::Vector3& left, engine::Vector3& right);
};

}  // namespace tickle
