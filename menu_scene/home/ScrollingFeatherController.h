#pragma once
// The small feather under the home carousel: it crosses a path centred on the canvas in step with
// how far the carousel is scrolled (0 at the first tile, 1 at the last).

#include "engine/di/Container.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class HomeScreenView;
class ICanvasResolutionInfo;
class IScrollingPathInfo;
class IUpdatableScroll;

class ScrollingFeatherController : public engine::Object,
                                   public engine::IInjectable,
                                   public engine::IInitializable {
 public:
  // `pathSizeModifier` is the path's share of the canvas width; `feather` is the image that moves.
  ScrollingFeatherController(float pathSizeModifier, engine::RectTransform* feather)
      : pathSizeModifier(pathSizeModifier), featherRect(feather) {}
  // The home screen (whose carousel it follows) and, where bound, the canvas size.
  void Inject(const engine::Resolver& r) override;
  // Places the feather at the path's start and follows the carousel once it has been built.
  void Initialize() override;

  float PathStartPositionX() const { return pathStartPositionX; }
  float FullPathSize() const { return fullPathSize; }
  // Follows `scroll`: every content move places the feather by `path`'s share.
  void Follow(IUpdatableScroll& scroll, IScrollingPathInfo& path);

 private:
  static engine::Routine WaitForCarousel(ScrollingFeatherController* self);
  void Place(float procent);

  float pathSizeModifier;
  engine::Ref<engine::RectTransform> featherRect;
  HomeScreenView* homeScreenView = nullptr;
  ICanvasResolutionInfo* canvasResolutionInfo = nullptr;
  IScrollingPathInfo* pathInfo_ = nullptr;
  float pathStartPositionX = 0;
  float fullPathSize = 0;
};

}  // namespace tickle
