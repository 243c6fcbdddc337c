/*
 * Guards access to a scroll view and its content rectangle: with either missing, reads give zero
 * and writes do nothing.
 */
#include "ui/snapscroll/SnapScrollView.h"

#include <cmath>

namespace tickle {

engine::Vector2 SnapScrollView::GetContentPosition() const {
  return scrollContentRect ? scrollContentRect->anchoredPosition() : engine::Vector2{};
}

void SnapScrollView::ChangeContentRectPosition(engine::Vector2 p) {
  if (scrollContentRect) scrollContentRect->SetAnchoredPosition(p);
}

void SnapScrollView::ChangeContentRectSize(engine::Vector2 s) {
  if (scrollContentRect) scrollContentRect->SetSizeDelta(s);
}

void SnapScrollView::ChangeActiveStateScrollRectInertia(bool state) {
  auto* sr = scrollRect.Get();
  // An unchanged state returns here, so passing false again while inertia is already off leaves
  // the current velocity alone.
  if (!sr || sr->inertia() == state) return;
  sr->SetInertia(state);
  if (!state) sr->SetVelocity({0, 0});
}

float SnapScrollView::GetScrollRectInertiaVelocity(SnapScrollType type) const {
  if (!scrollRect) return 0.f;
  const engine::Vector2 v = scrollRect->velocity();
  return std::fabs(type == SnapScrollType::Vertical ? v.y : v.x);
}

}  // namespace tickle
