/*
 * Derives the metrics that the workspace code reads from the scene canvas's rectangle and its
 * scale. The getters form a chain: the ratio class asks for the ratio, the ratio for the screen
 * size, and the screen size for the canvas size and the scale modifier, so one outer call fills
 * the caches below it. NaN, a zero vector or Undefined marks a metric as not yet computed. The
 * canvas has to be set before `Initialize`, and `Initialize` has to run before the first metric is
 * read.
 */
#include "ui/resolution/GameResolutionManager.h"

#include "ui/resolution/CameraManager.h"

namespace tickle {

void GameResolutionManager::Inject(const engine::Resolver& resolver) {
  cameraManager = resolver.TryResolve<CameraManager>();
  inviewCanvas = resolver.Resolve<InviewCanvasManager>();
}

void GameResolutionManager::Initialize() {
  if (auto* rect = CanvasRect()) defaultCanvasScale = rect->localScale().x;
}

engine::RectTransform* GameResolutionManager::CanvasRect() const {
  return inviewCanvas ? inviewCanvas->canvasRect.Get() : nullptr;
}

float GameResolutionManager::ScaleModifier() {
  if (std::isnan(_scaleModifier)) {
    auto* rect = CanvasRect();
    float current = rect ? rect->localScale().x : 1.f;
    // Written as a negated test so that a NaN scale also falls back to 1.
    if (!(current > 0)) current = 1.f;
    // With a scale of 1 at `Initialize` and 0.6667 now, the modifier is 1.5: screen x 640 is
    // canvas x 960.
    _scaleModifier = defaultCanvasScale / current;
  }
  return _scaleModifier;
}

engine::Vector2 GameResolutionManager::CanvasResolution() {
  if (_canvasResolution == engine::Vector2{0, 0}) {
    if (auto* rect = CanvasRect()) _canvasResolution = rect->rect().size();
  }
  return _canvasResolution;
}

engine::Vector2 GameResolutionManager::ScreenResolution() {
  // A canvas of 1920 x 1080 with a modifier of 1.5 gives a screen of 1280 x 720.
  if (_screenResolution == engine::Vector2{0, 0}) _screenResolution = CanvasResolution() / ScaleModifier();
  return _screenResolution;
}

float GameResolutionManager::currentRatioCoefficient() {
  if (std::isnan(_currentRatioCoefficient)) {
    engine::Vector2 screen = ScreenResolution();
    // A zero height leaves the cache at NaN, so the next call tries again.
    if (screen.y != 0) _currentRatioCoefficient = screen.x / screen.y;
  }
  return _currentRatioCoefficient;
}

ScreenRatioCorrelation GameResolutionManager::aspectRatioCorrelation() {
  if (_aspectRatioCorrelation == ScreenRatioCorrelation::Undefined) {
    const float r = currentRatioCoefficient();
    if (std::isnan(r)) return ScreenRatioCorrelation::Undefined;
    // 1920 / 1080 as a float is not exactly `defaultRatio`, so equality needs a tolerance. 2340 x
    // 1080 (2.17) is Wider, 1024 x 768 (1.33) is Higher.
    if (engine::Mathf::Approximately(defaultRatio, r))
      _aspectRatioCorrelation = ScreenRatioCorrelation::Default;
    else if (static_cast<double>(r) > static_cast<double>(defaultRatio))
      _aspectRatioCorrelation = ScreenRatioCorrelation::Wider;
    else
      _aspectRatioCorrelation = ScreenRatioCorrelation::Higher;
  }
  return _aspectRatioCorrelation;
}

engine::Vector2 GameResolutionManager::canvasScale() {
  if (_canvasScale == engine::Vector2{0, 0}) {
    if (auto* rect = CanvasRect()) _canvasScale = {rect->localScale().x, rect->localScale().y};
  }
  return _canvasScale;
}

engine::Camera* GameResolutionManager::mainCamera() const {
  return cameraManager ? cameraManager->GetMainCameraInstance() : nullptr;
}

void GameResolutionManager::ScreenPointToCanvasPoint(engine::Vector2& screenPointPosition) {
  screenPointPosition *= ScaleModifier();
}

engine::Vector2 GameResolutionManager::CalculatePointerPositionOnScreen(engine::Vector2 pointerPosition) {
  engine::Camera* camera = mainCamera();
  engine::Vector3 world = camera ? camera->ScreenToWorldPoint({pointerPosition.x, pointerPosition.y, 0})
                                 : engine::Vector3{pointerPosition.x, pointerPosition.y, 0};
  float sx = canvasScale().x;
  // `canvasScale` is zero without a canvas; dividing by 1 then leaves the point unchanged.
  if (sx == 0) sx = 1;
  return {world.x / sx, world.y / sx};
}

void GameResolutionManager::DefaultResolutionPositionToCustomResolutionPosition(engine::Vector2& position) {
  position = engine::Vector2::Scale(position, canvasScale());
}

}  // namespace tickle
