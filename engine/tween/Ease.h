#pragma once
// Easing curves of the tweening library.
//
// A curve maps the elapsed fraction t of a tween (0..1) to the fraction of the way from the start
// value to the end value. Every curve gives 0 at t = 0 and 1 at t = 1; elastic and back curves
// overshoot in between. The numbering is stable (configuration stores eases as integers).

#include <string_view>

namespace engine {

enum class Ease {
  Unset = 0,  // evaluates as OutQuad
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
  // Flash curves blink: the value pulses between the start and the way travelled so far, three
  // pulses in all, the last one ending on the end value. Flash: full pulses |sin(5πt/2)|;
  // InFlash: pulses growing with t; OutFlash: pulses whose dip shrinks towards the end;
  // InOutFlash: InFlash over the first half, OutFlash over the second.
  Flash = 32,
  InFlash = 33,
  OutFlash = 34,
  InOutFlash = 35,
};

// The eased fraction for the elapsed fraction `t` (clamped to 0..1).
float EvaluateEase(Ease ease, float t);

// The curve's name as written in code ("OutQuad"); "" for a value outside the enumeration.
std::string_view EaseName(Ease ease);

}  // namespace engine
