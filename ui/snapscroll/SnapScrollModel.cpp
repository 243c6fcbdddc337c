/*
 * Keeps the measurements the controller and modules share, and turns distances into closeness
 * values. Tile sizes are measured once, before resizing alters them, so scaling always starts from
 * the same base. Content position and size pass through callbacks that the controller sets.
 */
#include "ui/snapscroll/SnapScrollModel.h"

#include "core/logging/CustomLogger.h"
#include "engine/base/Math.h"

namespace tickle {

SnapScrollModel::SnapScrollModel(engine::Component* owner, std::vector<Element> elements)
    : owner_(owner), elements_(std::move(elements)) {}

void SnapScrollModel::SetConfig(const SnapScrollConfig& config) {
  config_ = config;
  hasConfig_ = true;
}

void SnapScrollModel::Initialize() {
  if (!hasConfig_) CustomLogger::LogError("SnapScrollModel", "Initialize 'Config' is null");
}

engine::Vector2 SnapScrollModel::DefaultLayoutElementSize() {
  // Caching waits for the configuration, because the enlarged size needs its modifier; until then
  // the live size is returned. A 200 by 100 tile with modifier 1.5 gives 300 by 150 and a
  // difference of 100 by 50. A later SetConfig does not refresh these.
  if (!sizesCached_ && hasConfig_ && !elements_.empty()) {
    if (auto* first = elements_.front().Get()) {
      default_ = first->GetElementSize();
      resized_ = default_ * config_.SizeScaleModifier;
      difference_ = resized_ - default_;
      sizesCached_ = true;
    }
  }
  if (!sizesCached_ && !elements_.empty())
    if (auto* first = elements_.front().Get()) return first->GetElementSize();
  return default_;
}

engine::Vector2 SnapScrollModel::ResizedLayoutElementSize() {
  DefaultLayoutElementSize();
  return resized_;
}

engine::Vector2 SnapScrollModel::ResizeDifference() {
  DefaultLayoutElementSize();
  return difference_;
}

float SnapScrollModel::maxLayoutElementDistance() {
  // NaN marks the width as not yet measured.
  if (std::isnan(maxDistance_) && !elements_.empty())
    if (auto* first = elements_.front().Get()) maxDistance_ = first->GetElementSize().x;
  if (std::isnan(maxDistance_))
    CustomLogger::LogError("SnapScrollModel", "'_maxLayoutElementDistance' still isNaN");
  return maxDistance_;
}

void SnapScrollModel::SetContentSize(engine::Vector2 size) {
  // The flag lets the first size through even if it equals the initial value. A size set before
  // the callback exists is not pushed later unless it changes, so connect the view first.
  if (contentSizeSet_ && size == contentSize_) return;
  contentSize_ = size;
  contentSizeSet_ = true;
  if (ChangeContentSize) ChangeContentSize(size);
}

float SnapScrollModel::distanceToContent() const {
  if (!hasConfig_) return std::numeric_limits<float>::quiet_NaN();
  const engine::Vector2 content = ContentPosition();
  const float along = config_.snapScrollType == SnapScrollType::Vertical ? content.y : content.x;
  return std::fabs(along - config_.PivotPosition);
}

float SnapScrollModel::GetLayoutElementDistanceInProcent(ISnapScrollElement* element) {
  const float max = maxLayoutElementDistance();
  // Written as a negation so that NaN is caught as well as zero.
  if (!(max > 0) || !element) return 0;
  const float width = DefaultLayoutElementSize().x;
  // For tiles 200 wide, distance 50 gives 150 / 200 = 0.75, while distance 300 gives -100, clamped
  // to 0.
  return engine::Mathf::Clamp(max - element->GetElementDistanceToTarget(), 0.f, width) / max;
}

}  // namespace tickle
