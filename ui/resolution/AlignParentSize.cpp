/*
 * Start caches both rectangles and the parent's size as a baseline, and FixedUpdate rescales
 * against it. If either rectangle is missing, ready_ stays false and the component remains idle.
 */
#include "ui/resolution/AlignParentSize.h"

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/scene/GameObject.h"

namespace tickle {

namespace {
constexpr Log kLog{"AlignParentSize"};
}

void AlignParentSize::Start() {
  rectTransform = GetComponent<engine::RectTransform>();
  if (!rectTransform) {
    kLog.Error("can't align, cuz rectTransform is null");
    return;
  }
  engine::GameObject* parent = gameObject().parent();
  if (!parent) {
    kLog.Error("can't align, cuz transform.parent is null");
    return;
  }
  parentRect = parent->GetComponent<engine::RectTransform>();
  if (!parentRect) {
    kLog.Error("can't align, cuz parentRect is null");
    return;
  }
  parentSize = parentRect->rect().size();
  ready_ = true;
}

void AlignParentSize::FixedUpdate() {
  if (!ready_ || !rectTransform || !parentRect) return;
  const engine::Vector2 current = parentRect->rect().size();
  if (current == parentSize) return;
  // A parent going from 100x50 to 200x50 gives the factor (2, 1). An axis whose old size was zero
  // keeps factor 1, avoiding a division by zero.
  engine::Vector2 factor{parentSize.x != 0 ? current.x / parentSize.x : 1.f,
                         parentSize.y != 0 ? current.y / parentSize.y : 1.f};
  rectTransform->SetSizeDelta(engine::Vector2::Scale(rectTransform->sizeDelta(), factor));
  // The new size becomes the baseline, so the next factor covers only later changes.
  parentSize = current;
}

}  // namespace tickle
