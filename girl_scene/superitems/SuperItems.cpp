/*
 * Lights the super-item buttons from the loaded episode data and plays an item's video when its
 * button is pressed. The controller receives the signal and passes each record to the element with
 * that number, hiding the others. A press takes the element through a chain of callbacks: download
 * the package, extract the clip, prepare it, show it, then put the scene's own video back.
 * `running_` spans the whole chain. BuildSuperItemButtons lays out the slots and fills the
 * installer's `viewConfig`, which must be complete before InstallBindings turns it into elements.
 */
#include "girl_scene/superitems/SuperItems.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/loadable/ILoadingTextProgress.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "delivery/bundles/BundlesPackageNameBuidler.h"
#include "delivery/bundles/IAssetBundleManager.h"
#include "delivery/bundles/IBundlePackagesLoader.h"
#include "delivery/bundles/PackageDownload.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "girl_scene/superitems/SuperItemSparkles.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "media/clips/VideoClipKeys.h"
#include "media/clips/VideoClipsExtractor.h"
#include "ui/layout/Ui.h"
#include "ui/overlap/LoadingBarController.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/UiArt.h"

namespace tickle {

namespace {
constexpr Log kElementLog{"SuperItemBuyElement"};
constexpr Log kControllerLog{"SuperItemBuyController"};
constexpr const char* kCaller = "SuperItemBuyElement::onShowSuperItemVideoButtonClickHandler";
constexpr float kVideoMaxPercent = 0.94f;
}  // namespace

// ---- element ----

void SuperItemBuyElement::Inject(const engine::Resolver& r) {
  r.Optional(popupManager, assetBundleManager, bundlePackagesLoader, videoService, girlSceneVideoPlayer,
             loadingBarController, videoClipsExtractor, loadingTextProgress, rootController_);
}

// The three group settings change together: with alpha alone at 0, an invisible button would still
// catch clicks.
void SuperItemBuyElement::ChangeElementVisibilityState(bool isVisible) {
  if (auto* group = ViewConfig.ParentCanvasGroup.Get()) {
    group->SetAlpha(isVisible ? 1.f : 0.f);
    group->SetInteractable(isVisible);
    group->SetBlocksRaycasts(isVisible);
  }
  if (auto* particles = ViewConfig.SuperItemParticles.Get()) particles->SetEmitting(isVisible);
}

void SuperItemBuyElement::ClearView() {
  if (auto* button = ViewConfig.SuperItemButton.Get()) button->onClick.RemoveAllListeners();
}

// The data may arrive more than once, so old listeners are removed before the new one is added;
// two updates still leave one handler per press.
void SuperItemBuyElement::UpdateSuperItemData(const SuperItemData& data) {
  logicData_ = data;
  ShowElement();
  ClearView();
  if (auto* image = ViewConfig.SuperItemButtonImage.Get()) {
    image->SetSprite(ViewConfig.SuperItemButtonSprite);
    image->SetColor(ViewConfig.SuperItemButtonColor);
  }
  if (auto* button = ViewConfig.SuperItemButton.Get())
    button->onClick.AddListener(
        Bind(this, [](SuperItemBuyElement* self) { self->onShowSuperItemVideoButtonClickHandler(); }));
}

// Each way out of the chain has to come through here, whether success, failure or cancel. A path
// that missed it would leave `running_` set and the button deaf to later presses.
void SuperItemBuyElement::End() { running_ = false; }

void SuperItemBuyElement::onShowSuperItemVideoButtonClickHandler() {
  // One download or show at a time: a second press would lose the first one's end.
  if (running_ || !logicData_) return;
  // A copy, because the callbacks below run later and UpdateSuperItemData may have replaced
  // `logicData_` by then.
  const SuperItemData data = *logicData_;
  // The name comes from the data and becomes part of a package name, so it is checked first. The
  // refusal returns before `running_` is set and therefore needs no End().
  if (!IsSafePackageNamePart(data.videoBundleName)) {
    kElementLog.Error(
        "onShowSuperItemVideoButtonClickHandler refused the bundle name '{0}' of super item {1}",
        data.videoBundleName, data.ItemNumber());
    if (popupManager) popupManager->ShowPopupInfo({LocalizedMessage(kUnknownPackageErrorKey)});
    return;
  }
  // Set before the request goes out, so that even a callback made during DownloadPackage finds it
  // set and can clear it.
  running_ = true;
  const int episode = SceneSignature::EpisodeNumber();
  PackageDownloadRequest request;
  request.caller = kCaller;
  request.packageName = BundlesPackageNameBuidler::GetEpisodeSuperItemName(episode, data.videoBundleName);
  request.episodeNumber = episode;
  const std::string package = request.packageName;
  request.OnReceived =
      Bind(this, [data, package](SuperItemBuyElement* self) { self->PlayClip(data, package); });
  request.OnFailed = Bind(this, [data](SuperItemBuyElement* self, const std::string& errorKey) {
    kElementLog.Error("onShowSuperItemVideoButtonClickHandler failed for super item {0}: {1}",
                      data.ItemNumber(), errorKey);
    if (self->popupManager) self->popupManager->ShowPopupInfo({LocalizedMessage(errorKey)});
    self->End();
  });
  // Cancelling was the player's choice, so unlike a failure it shows no popup.
  request.OnCanceled = Bind(this, [](SuperItemBuyElement* self) { self->End(); });
  DownloadPackage({bundlePackagesLoader, assetBundleManager, loadingBarController, loadingTextProgress},
                  std::move(request));
}

// Runs once the package has been received. The package name serves only the error message; the
// clip is looked up by a key made from the name inside the bundle.
void SuperItemBuyElement::PlayClip(const SuperItemData& data, const std::string& packageName) {
  const std::string key = VideoClipKeys::GirlScene::GenerateSuperItemVideoClipKey(data.videoInBundleName);
  if (!videoClipsExtractor || !videoService) return End();
  videoClipsExtractor->ExtractVideoClip(
      key, Bind(this, [key, packageName](SuperItemBuyElement* self, std::shared_ptr<engine::VideoClip> clip) {
        if (!clip) {
          kElementLog.Error("onShowSuperItemVideoButtonClickHandler found no clip {0} in the package {1}",
                            key, packageName);
          return self->End();
        }
        self->videoService->PrepareVideoClip(
            clip,
            Bind(self,
                 [](SuperItemBuyElement* s, OverlapVideoPrepareResult) {
                   // The scene's video is started again before End(), so the button accepts a new
                   // press only after the background has been restored.
                   s->videoService->ShowVideo(Bind(s,
                                                   [](SuperItemBuyElement* t) {
                                                     t->PlayScreenVideo();
                                                     t->End();
                                                   }),
                                              true, kVideoMaxPercent, false);
                 }),
            PrepareMaxSeconds);
      }));
}

// Without a root controller the areas screen is assumed. If the last area was ArmpitsArea, the
// areas screen still gets the idle loop, while another screen gets that area's clip; None and Idle
// have no clip of their own here and fall back to the loop.
void SuperItemBuyElement::PlayScreenVideo() {
  if (!girlSceneVideoPlayer) return;
  // The areas screen stands over the idle loop; the screens of an area over that area's clip.
  const bool areas = !rootController_ ||
                     rootController_->CurrentControllerType() == GirlSceneRootController::ControllerType::GirlAreas;
  const GirlAreaName area = girlSceneVideoPlayer->LastGirlArea();
  if (areas || area == GirlAreaName::None || area == GirlAreaName::Idle)
    girlSceneVideoPlayer->PlayIdleVideo(1.f, {});
  else
    girlSceneVideoPlayer->PlayGirlAreaVideo(area, 1.f, nullptr);
}

// ---- controller ----

void SuperItemBuyController::Inject(const engine::Resolver& r) {
  episodeSpecialItemLoaded =
      r.TryResolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodeSpecialItemLoaded);
}

void SuperItemBuyController::Initialize() {
  // The delegate holds a bare `this`, so the subscription must not outlive the controller; it is
  // kept in a member for that reason.
  if (episodeSpecialItemLoaded)
    subscription_ = episodeSpecialItemLoaded->Subscribe(
        CustomDelegate([this](const SignalArgs& args) { EpisodeSpecialItemsDataLoadedHandler(args); }));
}

// Item numbers count from 1, elements from 0. With three elements and items 1 and 3, indices 0 and
// 2 are lit and index 1 is hidden; an item 0 or 4 is logged and skipped. If a number occurs twice,
// the later record wins. A signal without the list hides every button.
void SuperItemBuyController::EpisodeSpecialItemsDataLoadedHandler(const SignalArgs& args) {
  std::vector<bool> lit(elements.size(), false);
  if (const auto* items = args.Get<std::vector<SuperItemData>>(0))
    for (const SuperItemData& item : *items) {
      const int n = item.ItemNumber();
      if (n < 1 || n > static_cast<int>(elements.size())) {
        kControllerLog.Warning(
            "EpisodeSpecialItemsDataLoadedHandler cannot find appropriate view when updating super item "
            "data");
        continue;
      }
      elements[static_cast<std::size_t>(n - 1)]->UpdateSuperItemData(item);
      lit[static_cast<std::size_t>(n - 1)] = true;
    }
  // Numbers may have gaps: only the buttons not lit now are hidden.
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (!lit[i]) elements[i]->HideElement();
}

// ---- installer and buttons ----

void SuperItemBuyInstaller::InstallBindings(engine::Container& c) {
  // Shared, because a lambda that captured the vector of unique pointers itself could not be
  // copied. The raw pointers stay valid when the vector grows, since only the unique pointers
  // move, not the elements.
  auto owned = std::make_shared<std::vector<std::unique_ptr<SuperItemBuyElement>>>();
  std::vector<SuperItemBuyElement*> raw;
  for (const auto& config : viewConfig) {
    auto element = std::make_unique<SuperItemBuyElement>(config);
    c.QueueForInject(*element);
    // Keeps the order of `viewConfig`, which the controller relies on: position i holds super item
    // i + 1.
    raw.push_back(element.get());
    owned->push_back(std::move(element));
  }
  // Non-lazy, as the controller works by listening for a signal and must exist without anyone
  // asking for it.
  c.Bind<SuperItemBuyController>()
      .FromMethod([owned, raw](const engine::Resolver&) {
        (void)owned;  // the elements live as long as the controller's factory
        return std::make_unique<SuperItemBuyController>(raw);
      })
      .AsSingle()
      .NonLazy();
}

namespace {

// The parts of one laid-out button, carried from the layout to the installer's config. The
// pointers do not own the components.
struct SuperItemSlot {
  engine::CanvasGroup* group;
  engine::Image* image;
  engine::Button* button;
  SuperItemSparkles* sparkles;
};

// At the right edge, under the user panel and above the feet's circle in every episode; each slot
// hidden until the record lights it.
std::vector<SuperItemSlot> LayoutSuperItemButtons(engine::GameObject& workspace, int count) {
  // Room for three slots of 130 each. Their y offsets are 265, 135 and 5; a fourth would land at
  // -125, outside the column, so a larger count needs a taller one.
  const engine::Vector2 size{120, 3 * 130.f};
  auto& column = ui::Rect(
      workspace, {.name = "SuperItems", .anchors = ui::Area({1780, 620, size.x, size.y}, {1920, 1080})});
  std::vector<SuperItemSlot> slots;
  for (int i = 0; i < count; ++i) {
    auto& slot = ui::Rect(column, {.name = "SuperItemButton" + std::to_string(i + 1),
                                   .anchors = ui::Area({10, size.y - 125 - i * 130.f, 100, 100}, size)});
    auto& group = slot.gameObject().AddComponent<engine::CanvasGroup>();
    auto& image =
        ui::Image(slot, {.sprite = GetUiArt().circle, .color = {1, 1, 1, 0.3f}, .preserveAspect = true});
    auto& button = ui::Button(slot);
    ui::Label(
        ui::Rect(slot, {.name = "Number", .anchors = ui::kStretch}),
        {.text = std::to_string(i + 1), .fontSize = 40, .color = engine::Color::FromRgba32(0x3A, 0x23, 0x2F)})
        .SetFontStyle(engine::FontStyle::Bold);
    // Blocking raycasts is switched off along with the alpha, so an unlit slot does not swallow
    // clicks meant for what lies beneath it.
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);
    // The size given to the sparkles must match the 100 by 100 slot area above, or the ring would
    // not sit on the button's edge.
    slots.push_back({&group, &image, &button, &AddSuperItemSparkles(slot, {100, 100})});
  }
  return slots;
}

}  // namespace

std::vector<engine::GameObject*> BuildSuperItemButtons(engine::GameObject& workspace,
                                                       engine::GameObject& installers, int count) {
  auto& installer = installers.AddComponent<SuperItemBuyInstaller>();
  std::vector<engine::GameObject*> sparkles;
  for (const SuperItemSlot& slot : LayoutSuperItemButtons(workspace, count)) {
    // Handed back to the caller because the sparkle objects start inactive: lighting a button
    // starts their emission but does not activate them.
    sparkles.push_back(&slot.sparkles->gameObject());
    // The sprite and gold colour are applied when the item's data arrives, replacing the faint
    // white circle of the layout. The values are matched by position, so their order must follow
    // the config's fields.
    installer.viewConfig.push_back({slot.group, GetUiArt().circle, engine::Color(1, 0.78f, 0.2f, 1),
                                    slot.button, slot.image, slot.sparkles});
  }
  return sparkles;
}

}  // namespace tickle
