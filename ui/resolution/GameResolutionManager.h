#pragma once
// Screen and canvas metrics of a scene, and the class of the screen's ratio against the 16:9
// reference layout (1920 x 1080).
//
// Coordinate systems: screen (pixels, origin bottom-left); canvas (screen x `ScaleModifier`);
// workspace (canvas shifted so that 0 is the 16:9 working area's near edge, see WorkspaceFitter).
//
// Every metric is computed on its first use and kept for the scene: a resize of the screen within
// a scene is not followed. `ScaleModifier` compares the canvas scale seen at `Initialize` (before
// the first canvas update, when the canvas still stands at scale 1) with the scale at first use.

#include <cmath>
#include <limits>

#include "engine/base/Math.h"
#include "engine/di/Container.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

enum class ScreenRatioCorrelation : int { Undefined = -1, Default = 0, Wider = 1, Higher = 2 };

class CameraManager;

class ICanvasResolutionInfo {
 public:
  virtual ~ICanvasResolutionInfo() = default;
  // The canvas rectangle's size in canvas units.
  virtual engine::Vector2 CanvasResolution() = 0;
};

// Holds the scene canvas's rectangle (not owned).
class InviewCanvasManager {
 public:
  explicit InviewCanvasManager(engine::RectTransform* canvasRect) : canvasRect(canvasRect) {}
  engine::RectTransform* GetCanvasRect() const { return canvasRect.Get(); }

  engine::Ref<engine::RectTransform> canvasRect;
};

class GameResolutionManager : public ICanvasResolutionInfo,
                              public engine::IInjectable,
                              public engine::IInitializable {
 public:
  static constexpr float defaultRatio = 1.777778f;

  // cameraManager (optional) and inviewCanvas.
  void Inject(const engine::Resolver& resolver) override;
  // Takes the canvas scale before any canvas update.
  void Initialize() override;

  // Screen point x ScaleModifier = canvas point.
  float ScaleModifier();
  engine::Vector2 CanvasResolution() override;
  engine::Vector2 ScreenResolution();
  // Width / height of ScreenResolution.
  float currentRatioCoefficient();
  ScreenRatioCorrelation aspectRatioCorrelation();
  engine::Vector2 DefaultResolution() const { return _defaultResolution; }
  engine::RectTransform* CanvasRect() const;
  engine::Vector2 canvasScale();
  // The camera of the scene's CameraManager; null without one.
  engine::Camera* mainCamera() const;

  // Multiplies the point in place by ScaleModifier.
  void ScreenPointToCanvasPoint(engine::Vector2& screenPointPosition);
  float CalculateModifierByCustomResolution(engine::Vector2 customResolution) const {
    return _defaultResolution.x / customResolution.x;
  }
  engine::Vector2 CalculatePointerPositionOnScreen(engine::Vector2 pointerPosition);
  void DefaultResolutionPositionToCustomResolutionPosition(engine::Vector2& position);

  // For scenes and tests that build the manager by hand.
  void SetCanvas(InviewCanvasManager* canvas) { inviewCanvas = canvas; }

 private:
  static constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  engine::Vector2 _canvasScale{0, 0};
  float _currentRatioCoefficient = NaN;
  ScreenRatioCorrelation _aspectRatioCorrelation = ScreenRatioCorrelation::Undefined;
  engine::Vector2 _defaultResolution{1920, 1080};
  engine::Vector2 _canvasResolution{0, 0};
  engine::Vector2 _screenResolution{0, 0};
  float _scaleModifier = NaN;
  CameraManager* cameraManager = nullptr;
  InviewCanvasManager* inviewCanvas = nullptr;
  float defaultCanvasScale = 1;
};

}  // namespace tickle
