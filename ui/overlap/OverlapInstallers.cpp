/*
 * Builds the canvas for waiting and downloading and binds its parts for injection.
 * BuildOverlapCanvas makes the objects, sets their scene references and attaches two installers,
 * whose InstallBindings publish the components and the turning sequence to the container. The wait
 * circle and the bar get the controllers they call through that injection, not from the builder.
 * The layer, the wait circle's image and the bar start hidden, because the controllers change them
 * only when a wait or a download begins.
 */
#include "ui/overlap/OverlapInstallers.h"

#include <memory>
#include "core/logging/Log.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "ui/input/ExclusiveTouchArea.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

// Reports each gap rather than stopping at the first, and returns true in either case;
// InstallBindings tests the references again itself.
bool OverlapScreenInstaller::CheckDependencies() {
  static constexpr Log kLog{"OverlapScreenInstaller"};
  if (!overlapScreenController) kLog.Error("CheckDependencies failed, cuz 'overlapScreenController' is null");
  if (!loadingBarController) kLog.Error("CheckDependencies failed, cuz 'loadingBarController' is null");
  if (!circleWaitController) kLog.Error("CheckDependencies failed, cuz 'circleWaitController' is null");
  return true;
}

void OverlapScreenInstaller::InstallBindings(engine::Container& container) {
  // Bound but not queued: this controller takes no injected references, unlike the two below,
  // which are queued so that their Inject runs.
  if (auto* overlap = overlapScreenController.Get()) {
    container.Bind<OverlapScreenController>().FromInstance(overlap).AsSingle();
  }
  if (auto* bar = loadingBarController.Get()) {
    // The same bar object is published twice, here by id as the progress-text interface and below
    // by its own type, so code that only writes progress need not know the class.
    container.Bind<ILoadingTextProgress>()
        .WithId(std::string(CommonDefinitions::LoadingBarTextProgressController))
        .FromInstance(bar)
        .AsCached();
    container.Bind<LoadingBarController>().FromInstance(bar).AsSingle();
    container.QueueForInject(*bar);
  }
  if (auto* circle = circleWaitController.Get()) {
    container.Bind<CircleWaitController>().FromInstance(circle).AsSingle();
    container.QueueForInject(*circle);
  }
}

bool CircleWaitControllerAnimationInstaller::CheckDependencies() {
  static constexpr Log kLog{"CircleWaitControllerAnimationInstaller"};
  if (!owner) kLog.Error("CheckDependencies failed, cuz 'owner' is null");
  if (!circleRect) kLog.Error("CheckDependencies failed, cuz 'circleRect' is null");
  return true;
}

// Without the rectangle the loop is skipped and an empty sequence is returned, not null, so the
// binding has an instance either way.
std::unique_ptr<AnimationTweenSequence> CircleWaitControllerAnimationInstaller::CreateCircleWaitAnimation() {
  auto sequence = std::make_unique<AnimationTweenSequence>();
  if (auto* rect = circleRect.Get()) {
    for (int step = 0; step < 8; ++step) {
      // Step 0 pairs -45 with 0 degrees and step 7 pairs -360 with -315, so the eight steps make
      // one full turn and the last angle looks like the first. The 0.001 s tween makes each step a
      // jump, and the 0.1 s pause after it brings a turn to about 0.8 s.
      auto rotation = std::make_shared<RotationTweenModel>(*rect, engine::Vector3{0, 0, -45.f * (step + 1)},
                                                           engine::Vector3{0, 0, -45.f * step}, 0.001f,
                                                           engine::Ease::Linear);
      rotation->GetTweener().SetTarget(rect->gameObject());
      sequence->AddTweenModel(rotation, AnimationAddingType::Append);
      sequence->AddTweenModel(std::make_shared<PauseTweenModel>(0.1f), AnimationAddingType::Append);
    }
  }
  return sequence;
}

void CircleWaitControllerAnimationInstaller::InstallBindings(engine::Container& container) {
  // The sequence is handed over to the container; the wait circle keeps only a raw pointer to it,
  // resolved under this id.
  container.Bind<AnimationTweenSequence>()
      .WithId(std::string(CommonDefinitions::Animations::CircleWaitAnimationTweenSequence))
      .FromInstance(CreateCircleWaitAnimation())
      .AsCached();
}

namespace {
const engine::Color kBar = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
const engine::Color kBarText = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
}  // namespace

OverlapObjects BuildOverlapCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, int sortingOrder) {
  OverlapObjects out;
  out.canvas = AddWorkspaceCanvas(scene, sceneCanvas, "OverlapCanvas", sortingOrder);
  engine::GameObject& root = out.canvas.canvasRect->gameObject();

  // The overlap layer covers the canvas; the workspace with the circle and the bar lies in it.
  engine::RectTransform& layer = CreateStretched(root, "OverlapScreen");
  auto& group = layer.gameObject().AddComponent<engine::CanvasGroup>();
  // The same off state that the overlap controller sets on its last release. It switches only when
  // its count leaves or reaches 0, so the layer has to start off to match a count of 0.
  group.SetAlpha(0);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  layer.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(0.05f, 0.02f, 0.06f, 0.55f));
  // From here on the wait circle and the bar, built inside the workspace, show and hide with the
  // layer's group.
  out.canvas.workspace->gameObject().SetParent(&layer.gameObject());
  engine::GameObject& ws = out.canvas.workspace->gameObject();
  // While the overlap shows, the touch router gives it every finger.
  CreateStretched(ws, "OverlapTouchBlocker").gameObject().AddComponent<ExclusiveTouchArea>();
  // The canvas must already carry a raycaster, since the pointer is used unchecked.
  auto* raycaster = root.GetComponent<engine::GraphicRaycaster>();
  raycaster->SetEnabled(false);
  auto& overlap = root.AddComponent<OverlapScreenController>();
  overlap.overlapScreenCanvasGroup = &group;
  overlap.overlapScreenRaycaster = raycaster;
  out.overlap = &overlap;

  // The wait circle's look: a dark disc behind the circle, so that it reads over whatever the
  // overlap covers. The download bar hides it while its own circle turns.
  engine::RectTransform& waitLook = CreateStretched(ws, "WaitCircleLook");
  auto& waitGroup = waitLook.gameObject().AddComponent<engine::CanvasGroup>();
  waitGroup.SetBlocksRaycasts(false);
  engine::RectTransform& backdrop = engine::CreateUIObject(waitLook.gameObject(), "WaitCircleBackdrop");
  // The disc is 220 wide and the circle 160 at the same position, so a rim of 30 shows on each
  // side.
  backdrop.SetSizeDelta({220, 220});
  backdrop.SetAnchoredPosition({0, 80});
  auto& disc = backdrop.gameObject().AddComponent<engine::Image>();
  disc.SetSprite(GetUiArt().circle);
  disc.SetColor(engine::Color(0.1f, 0.05f, 0.12f, 0.85f));
  disc.SetRaycastTarget(false);
  engine::RectTransform& circleRect = engine::CreateUIObject(waitLook.gameObject(), "WaitCircle");
  circleRect.SetSizeDelta({160, 160});
  circleRect.SetAnchoredPosition({0, 80});
  auto& circleImage = circleRect.gameObject().AddComponent<engine::Image>();
  circleImage.SetSprite(GetUiArt().waitCircle);
  circleImage.SetEnabled(false);
  auto& circle = root.AddComponent<CircleWaitController>();
  circle.circleImage = &circleImage;
  out.circle = &circle;

  // The download bar, below the circle; hidden until a download starts.
  constexpr engine::Vector2 kBarSize{1000, 240};
  engine::RectTransform& barRect = CreateInArea(ws, "LoadingBar", {460, 110, kBarSize.x, kBarSize.y});
  auto& barGroup = barRect.gameObject().AddComponent<engine::CanvasGroup>();
  barGroup.SetAlpha(0);
  AddPanel(barRect, kBar);
  // Areas are given in the bar's own 1000 by 240 units: the circle spans 80 to 160 in height,
  // centred on 120, and both texts begin at x 150, clear of its right edge at 120.
  engine::RectTransform& spinner =
      CreateInArea(barRect.gameObject(), "BarCircle", {40, 80, 80, 80}, kBarSize);
  auto& barCircle = spinner.gameObject().AddComponent<engine::Image>();
  barCircle.SetSprite(GetUiArt().waitCircle);
  auto& progress = AddLabel(barRect.gameObject(), "DownloadProgress", {150, 120, 800, 80}, kBarSize, "", 48,
                            kBarText, engine::TextAnchor::MiddleLeft);
  auto& warning =
      AddLabel<LocalizedText>(barRect.gameObject(), "Warning", {150, 30, 820, 90}, kBarSize,
                              "LoadingBarWarning|Regular", 32, kBarText, engine::TextAnchor::MiddleLeft);
  auto& bar = root.AddComponent<LoadingBarController>();
  bar.loadingBarCanvasGroup = &barGroup;
  bar.circleImage = &barCircle;
  bar.downloadProgressText = &progress;
  bar.warningText = &warning;
  bar.waitCircleGroup = &waitGroup;
  out.bar = &bar;

  engine::GameObject& installers = scene.CreateObject("OverlapInstallers");
  auto& overlapInstaller = installers.AddComponent<OverlapScreenInstaller>();
  overlapInstaller.overlapScreenController = &overlap;
  overlapInstaller.loadingBarController = &bar;
  overlapInstaller.circleWaitController = &circle;
  auto& animation = installers.AddComponent<CircleWaitControllerAnimationInstaller>();
  animation.owner = &circle;
  animation.circleRect = &circleRect;
  return out;
}

}  // namespace tickle
