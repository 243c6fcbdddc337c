#pragma once
// The girl screen's gallery of photos and videos: one tile per piece of the selected episode,
// made one per frame and reused for every episode; a locked piece is bought with coins, an owned
// one opens full screen (a photo in the picture viewer, a video in the video viewer) once its own
// package is on the device.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "menu_scene/girl/GirlScreen.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class AddressableImagesExtractor;
class AppsFlyerAnalyticsEventLogger;
class CircleWaitController;
class CurrenciesContainerService;
class FacebookAnalyticsEventLogger;
class IAnalyticsLogger;
class IAssetBundleManager;
class IBundlePackagesLoader;
class IGirlScreenInfo;
class IImagesExtractor;
class ILoadingTextProgress;
class ImageShowService;
class LoadingBarController;
class PlayfabManager;
class PopupManager;
class ShopRootModel;
class VideoClipNames;
class VideoClipsExtractor;
class VideoShowService;

// The episodes' media lists from the last episodes record.
class MediaDataService : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  // The episode's pieces (null when the record lacks the episode); remembers the episode asked.
  std::vector<MediaItemInfo>* GetMediaData(int episodeNumber);
  int LastEpisodeNumberAsked() const { return lastEpisodeNumberAsked; }
  void SetEpisodesInfo(EpisodesInfoModels models) { menuData = std::move(models); }

 private:
  std::optional<EpisodesInfoModels> menuData;
  int lastEpisodeNumberAsked = 0;
  CustomSignal* episodesInfoRecieved = nullptr;
  engine::Subscription subscription_;
};

// One tile.
class GirlMediaElementView : public engine::Component {
 public:
  engine::Ref<engine::Button> MediaButton;
  engine::Ref<engine::Image> PreviewImage;
  engine::Ref<engine::GameObject> parentGameObject;
};

// Makes tiles from the template under the container, one per frame.
class GirlMediaContentExpanderService : public engine::Object, public ILoadable, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Setup(engine::GameObject* container, engine::Prefab prefab);
  // `onFinish` gets the new tiles (an empty list at once for 0).
  void ExpandViews(int viewsCount, std::function<void(float)> onProgressChanged,
                   std::function<void(std::vector<GirlMediaElementView*>)> onFinish);
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "GirlMediaContentExpanderService"; }

 private:
  float progress = 0;
  engine::Ref<engine::GameObject> viewsContainer;
  engine::Prefab girlMediaElementPrefab;
};

class GirlMediaGroupController : public engine::Object,
                                 public IGirlMediaGroupActivator,
                                 public ILoadable,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  static constexpr const char* EPISODE_NOT_OPENED_TO_VIEW_MEDIA_MESSAGE_KEY = "mediaLockedByEpisode";
  static constexpr const char* MediaPurchasedKey = "mediaPurchased";

  void Inject(const engine::Resolver& r) override;
  void Initialize() override {}
  // The first of the girl screen's loading steps. `OnLoadingComplete` runs once the tiles exist
  // and the previews package has been asked for.
  void ActivateMediaGroup(int episodeNumber, std::function<void()> OnLoadingComplete) override;
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "GirlMediaGroupController"; }

  const std::vector<GirlMediaElementView*>& Views() const { return girlMediaElementViews; }
  // The locked preview's key: "p3.png" -> "p3l.png"; none without a dot.
  static std::optional<std::string> LockedPreviewName(const std::string& previewName);

 private:
  void FillMediaItemViews(std::function<void()> OnLoadingComplete);
  void UpdateElementView(int index);
  void ClickOnElement(int index);
  void OpenPiece(const MediaItemInfo& piece, int episode);
  void BuyPiece(int index);

  std::vector<GirlMediaElementView*> girlMediaElementViews;
  float progress = 0;
  int activation_ = 0;  // a newer activation drops the older one's late answers
  int shownEpisode_ = 0;  // whose previews the tiles show (0: none)
  MediaDataService* mediaDataService = nullptr;
  GirlMediaContentExpanderService* girlMediaContentExpander = nullptr;
  PopupManager* popup = nullptr;
  CurrenciesContainerService* currenciesContainer = nullptr;
  PlayfabManager* playfabManager = nullptr;
  ShopRootModel* shopRootModel = nullptr;
  IBundlePackagesLoader* bundlePackagesLoader = nullptr;
  IAssetBundleManager* assetBundleManager = nullptr;
  LoadingBarController* loadingBarController = nullptr;
  ILoadingTextProgress* loadingTextProgress = nullptr;
  ImageShowService* imageShowService = nullptr;
  VideoShowService* videoShowService = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  VideoClipsExtractor* videoClipsExtractor = nullptr;
  VideoClipNames* videoClipNames = nullptr;
  AddressableImagesExtractor* imageExtractor = nullptr;
  FacebookAnalyticsEventLogger* facebookEventLogger = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerEventLogger = nullptr;
  IGirlScreenInfo* girlScreenInfo = nullptr;
  IAnalyticsLogger* analyticsLogger = nullptr;
  CustomSignal* playSound = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdate = nullptr;
};

// The gallery's strip on the girl screen (`parent`, the 1920 x 1080 screen) and its installer.
class GirlMediaGroupInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::GameObject> ViewsContainer;
  engine::Prefab ElementPrefab;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};
// The strip's title and the canvas group over the whole strip: the girl screen fades them.
struct GirlMediaGroupObjects {
  engine::Text* title = nullptr;
  engine::CanvasGroup* group = nullptr;
};
GirlMediaGroupObjects BuildGirlMediaGroup(engine::GameObject& girlScreen, engine::GameObject& installers);

}  // namespace tickle
