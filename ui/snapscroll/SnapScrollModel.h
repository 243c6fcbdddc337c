#pragma once
// The state of one carousel: its tiles, the nearest one, the cached tile sizes, the content's
// position and size (reached through the view's callbacks) and the drag and glide flags.

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "ui/snapscroll/SnapScrollTypes.h"

namespace tickle {

class SnapScrollModel : public engine::IInitializable {
 public:
  // `elements` are the tiles in sibling order, each with the component that carries it (so a
  // destroyed tile is noticed). The routines of the tap-to-scroll glide run on `owner`.
  struct Element {
    ISnapScrollElement* element = nullptr;
    engine::Ref<engine::Component> component;
    ISnapScrollElement* Get() const { return component ? element : nullptr; }
  };
  SnapScrollModel(engine::Component* owner, std::vector<Element> elements);

  void SetConfig(const SnapScrollConfig& config);
  // Checks the configuration.
  void Initialize() override;

  engine::Component* owner() const { return owner_.Get(); }
  const std::vector<Element>& SnapScrollElements() const { return elements_; }
  ISnapScrollElement* ClosestSnapScrollElement = nullptr;
  ISnapScrollElement* LastClosestSnapScrollElement = nullptr;

  // Cached from the first tile at first use.
  engine::Vector2 DefaultLayoutElementSize();
  engine::Vector2 ResizedLayoutElementSize();
  engine::Vector2 ResizeDifference();
  float maxLayoutElementDistance();

  engine::Vector2 ContentPosition() const {
    return GetContentPosition ? GetContentPosition() : engine::Vector2{};
  }
  void SetContentPosition(engine::Vector2 p) {
    if (ChangeContentPosition) ChangeContentPosition(p);
  }
  engine::Vector2 ContentSize() const { return contentSize_; }
  // Pushes the size to the view only when it changed.
  void SetContentSize(engine::Vector2 size);
  engine::Vector2 LastContentPosition;
  // |content x - PivotPosition| (vertical carousels: content y); NaN while no configuration is set.
  float distanceToContent() const;
  // 1 at distance 0, falling linearly to 0 at one tile width and beyond.
  float GetLayoutElementDistanceInProcent(ISnapScrollElement* element);

  bool isManualScrolling = false;
  bool isManualMoving = false;
  bool isSetuped = true;
  const SnapScrollConfig* config() const { return hasConfig_ ? &config_ : nullptr; }

  std::function<engine::Vector2()> GetContentPosition;
  std::function<void(engine::Vector2)> ChangeContentPosition;
  std::function<void(engine::Vector2)> ChangeContentSize;
  std::function<void(bool)> SetActiveScrollInertia;

 private:
  engine::Ref<engine::Component> owner_;
  std::vector<Element> elements_;
  SnapScrollConfig config_;
  bool hasConfig_ = false;
  bool sizesCached_ = false;
  engine::Vector2 default_, resized_, difference_;
  float maxDistance_ = std::numeric_limits<float>::quiet_NaN();
  engine::Vector2 contentSize_;
  bool contentSizeSet_ = false;
};

}  // namespace tickle
