#include "menu_scene/home/ScrollingFeatherController.h"

#include <algorithm>

#include "core/logging/Log.h"
#include "menu_scene/home/HomeScreen.h"
#include "ui/resolution/GameResolutionManager.h"
#include "ui/snapscroll/SnapScrollController.h"

namespace tickle {

namespace {
constexpr Log kLog{"ScrollingFeatherController"};
// The workspace width, where the scene binds no canvas size.
constexpr float kWorkspaceWidth = 1920;
// The carousel is built when the home screen starts: a few frames at most.
constexpr int kCarouselWaitFrames = 10;
}  // namespace

void ScrollingFeatherController::Inject(const engine::Resolver& r) {
  r.Optional(homeScreenView, canvasResolutionInfo);
}

void ScrollingFeatherController::Initialize() {
  const float width = canvasResolutionInfo ? canvasResolutionInfo->CanvasResolution().x : kWorkspaceWidth;
  fullPathSize = width * pathSizeModifier;
  pathStartPositionX = -fullPathSize / 2;
  Place(0);
  StartRoutine(WaitForCarousel(this));
}

engine::Routine ScrollingFeatherController::WaitForCarousel(ScrollingFeatherController* self) {
  for (int i = 0; i < kCarouselWaitFrames; ++i) {
    if (self->homeScreenView && self->homeScreenView->Carousel()) {
      SnapScrollController* carousel = self->homeScreenView->Carousel();
      self->Follow(*carousel, *carousel);
      co_return;
    }
    co_await engine::NextFrame();
  }
  kLog.Error("Initialize 'HomeScreenSnapScrollController' was never built!");
}

void ScrollingFeatherController::Follow(IUpdatableScroll& scroll, IScrollingPathInfo& path) {
  pathInfo_ = &path;
  scroll.AddOnContentPositionUpdated(Bind(this, [](ScrollingFeatherController* self) {
    if (self->pathInfo_) self->Place(self->pathInfo_->GetContentPathProcent());
  }));
  Place(path.GetContentPathProcent());
}

void ScrollingFeatherController::Place(float procent) {
  // The carousel's share overshoots a little while the centred tile is enlarged; the feather
  // stays on its path.
  procent = std::clamp(procent, 0.f, 1.f);
  if (auto* rect = featherRect.Get())
    rect->SetAnchoredPosition({pathStartPositionX + procent * fullPathSize, 0});
}

}  // namespace tickle
