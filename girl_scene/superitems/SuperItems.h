#pragma once
// The girl scene's row of super-item buttons: the backend's episode record says which super items
// the episode has and each lights its button; a press downloads the item's own package (with the
// bar when something must come down) and plays its clip full screen on the overlap layer, then the
// girl returns to her idle loop. A press while a download or show runs is ignored.

#include <memory>
#include <optional>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class GirlSceneRootController;

class GirlSceneOverlapVideoPlayer;
class GirlSceneVideoPlayer;
class IAssetBundleManager;
class IBundlePackagesLoader;
class ILoadingTextProgress;
class LoadingBarController;
class PopupManager;
class SuperItemSparkles;
class VideoClipsExtractor;

struct SuperItemBuyViewConfig {
  engine::Ref<engine::CanvasGroup> ParentCanvasGroup;
  std::shared_ptr<engine::Sprite> SuperItemButtonSprite;  // an available super item's look
  engine::Color SuperItemButtonColor = engine::Color::white();
  engine::Ref<engine::Button> SuperItemButton;
  engine::Ref<engine::Image> SuperItemButtonImage;
  // Optional: the button's sparkles, emitting while the button is lit.
  engine::Ref<SuperItemSparkles> SuperItemParticles;
};

class SuperItemBuyElement : public engine::Object, public engine::IInjectable {
 public:
  // Preparing a clip waits at most this long (a clip that never prepares must not hold the press).
  static constexpr float PrepareMaxSeconds = 10.f;
  explicit SuperItemBuyElement(SuperItemBuyViewConfig viewConfig) : ViewConfig(std::move(viewConfig)) {}
  void Inject(const engine::Resolver& r) override;

  void UpdateSuperItemData(const SuperItemData& data);
  void ChangeElementVisibilityState(bool isVisible);
  void ShowElement() { ChangeElementVisibilityState(true); }
  void HideElement() { ChangeElementVisibilityState(false); }
  void ClearView();
  void onShowSuperItemVideoButtonClickHandler();
  bool IsRunning() const { return running_; }
  const std::optional<SuperItemData>& LogicData() const { return logicData_; }

 private:
  void PlayClip(const SuperItemData& data, const std::string& packageName);
  void End();

  SuperItemBuyViewConfig ViewConfig;
  std::optional<SuperItemData> logicData_;
  bool running_ = false;
  PopupManager* popupManager = nullptr;
  IAssetBundleManager* assetBundleManager = nullptr;
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  GirlSceneOverlapVideoPlayer* videoService = nullptr;
  GirlSceneVideoPlayer* girlSceneVideoPlayer = nullptr;
  LoadingBarController* loadingBarController = nullptr;
  VideoClipsExtractor* videoClipsExtractor = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
  GirlSceneRootController* rootController_ = nullptr;
  // After the super item's clip: the video of the screen the player is on.
  void PlayScreenVideo();
};

class SuperItemBuyController : public engine::IInjectable, public engine::IInitializable {
 public:
  explicit SuperItemBuyController(std::vector<SuperItemBuyElement*> elements)
      : elements(std::move(elements)) {}
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  // [array of SuperItemData]: each entry lights button (number - 1); the buttons not lit in this
  // pass are hidden.
  void EpisodeSpecialItemsDataLoadedHandler(const SignalArgs& args);

 private:
  std::vector<SuperItemBuyElement*> elements;
  CustomSignal* episodeSpecialItemLoaded = nullptr;
  engine::Subscription subscription_;
};

class SuperItemBuyInstaller : public engine::MonoInstaller {
 public:
  std::vector<SuperItemBuyViewConfig> viewConfig;
  void InstallBindings(engine::Container& c) override;
};

// Builds `count` buttons in a column on the girl scene's `workspace` and the installer on
// `installers`. Returns each button's sparkles object (inactive: the areas screen switches them on
// while it shows).
std::vector<engine::GameObject*> BuildSuperItemButtons(engine::GameObject& workspace, engine::GameObject& installers,
                                                       int count = 3);

}  // namespace tickle
