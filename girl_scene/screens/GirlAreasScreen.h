#pragma once
// The girl scene's first screen: four circles over the girl, one per body area, each cut into as
// many segments as the area has items and filled by the share of them the player owns. A tap on
// a circle opens that area's item circle; the back button leaves for the menu.
//
// The owned flags are one table shared with the item circle (SharedItemsLockInfo): a purchase
// there shows in these fills the next time this screen is engaged.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"
#include "girl_scene/root/GirlSceneSubController.h"
#include "girl_scene/screens/GirlAreasCircleSprites.h"
#include "hub/levels/LevelsInfo.h"
#include "ui/input/CustomButton.h"

namespace tickle {

class GirlAreasConfig;
class GirlSceneVideoPlayer;
class IAnalyticsLogger;
class MenuSceneLoadingManager;
class MusicController;

// The scene's one table of owned items (area -> flag per item in buying order); none until the
// levels info has arrived.
struct SharedItemsLockInfo {
  std::optional<ItemsLockInfo> table;
};

class GirlAreasModel : public engine::Object, public engine::IInjectable {
 public:
  // "GirlAreasForegroundsFillAmounts", GirlAreasConfig, GirlAreasCircleSprites,
  // SharedItemsLockInfo and "ItemsLockInfoReceived".
  void Inject(const engine::Resolver& r) override;

  // The circles' segment sprites from the configured item counts.
  void SetDivisionsTypeOnGirlAreaCircles();
  // Each ring's fill target = owned / items of its area (0 before the levels info).
  void UpdateGirlAreaForegroundCircle();
  // The flags of `area`: the shared table's, or 7 false flags before it arrived.
  std::vector<bool> LockFlags(GirlAreaName area) const;

  std::array<GirlAreaDivisionsType, 4> girlAreaDivisionsTypes{};
  engine::Event<int, std::shared_ptr<engine::Sprite>> ChangeGirlAreaBackgroundSprite,
      ChangeGirlAreaForegroundSprite;

 private:
  void OnItemsLockInfoReceived(const SignalArgs& args);

  FillAmountModels* girlAreaForegroundsFillAmounts = nullptr;
  GirlAreasConfig* girlAreasConfig = nullptr;
  GirlAreasCircleSprites* girlAreaCircleSprites = nullptr;
  SharedItemsLockInfo* itemsLockInfo = nullptr;
  CustomSignal* itemsLockInfoRecievedSignal = nullptr;
  engine::Subscription subscription_;
};

class GirlAreasScreenView : public ScreenView, public engine::IInjectable {
 public:
  engine::Ref<engine::CanvasGroup> girlAreasCanvasGroup;
  engine::Ref<engine::CanvasGroup> backToMenuButtonGroup;
  std::vector<engine::Ref<engine::Image>> girlAreasBackgroundCircleImages, girlAreasForegroundCircleImages;
  std::vector<engine::Ref<engine::GameObject>> girlAreasSuperItemParticles;
  engine::Ref<CustomButton> backToMenuButton;

  // The analytics logger (optional) and the two sequences; the back button's click.
  void Inject(const engine::Resolver& r) override;

  void SelectGirlArea(GirlAreaName girlAreaName);
  void BackToMenu();
  void ChangeGirlAreaBackgroundCirlceSprite(int index, std::shared_ptr<engine::Sprite> sprite);
  void ChangeGirlAreaForegroundCirlceSprite(int index, std::shared_ptr<engine::Sprite> sprite);
  void ShowScreen(std::function<void()> OnEngagingEnd) override;
  void HideScreen(std::function<void()> OnEngagingEnd) override;

  engine::Event<GirlAreaName> OnGirlAreaClicked;
  engine::Event<> OnBackToMenuClicked;

 private:
  void SetParticles(bool active);
  IAnalyticsLogger* analyticsLogger = nullptr;
  AnimationTweenSequence* showGirlAreasAnimationSequence = nullptr;
  AnimationTweenSequence* hideGirlAreasAnimationSequence = nullptr;
};

// One circle: its click selects its area.
class GirlAreaButton : public CustomButton {
 public:
  GirlAreaName girlArea = GirlAreaName::None;
  engine::Ref<GirlAreasScreenView> girlAreasScreenView;
  void Start() override;
};

class GirlAreasController : public GirlSceneSubControllerOf<GirlAreasScreenView>,
                            public engine::IInitializable {
 public:
  using GirlSceneSubControllerOf::GirlSceneSubControllerOf;
  void Inject(const engine::Resolver& r) override;
  // The model's sprites to the view; the circles' segments once the scene's modules are loaded.
  void Initialize() override;

  GirlSceneSubController* EngageController(std::function<void()> OnEngagingEnd, bool show) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;
  void SelectGirlArea(GirlAreaName girlArea);
  void BackToMenu();

 private:
  GirlAreasModel* model = nullptr;
  MenuSceneLoadingManager* menuSceneLoadingManager = nullptr;
  GirlSceneVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
  CustomSignal* playSound = nullptr;
  CustomSignal* sceneModulesLoaded = nullptr;
  std::vector<engine::Subscription> connections_, viewEvents_;
};

}  // namespace tickle
