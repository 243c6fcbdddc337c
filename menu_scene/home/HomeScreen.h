#pragma once
// The home screen: the carousel of episode tiles, its play button, and its controller, which
// the root engages and disengages. A tap on a side tile brings it to the centre; a tap on the
// centred tile (or Play) selects that episode.

#include <functional>
#include <memory>

#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "ui/snapscroll/SnapScrollBuilder.h"
#include "ui/snapscroll/SnapScrollTypes.h"

namespace tickle {

class GameSettingsController;

class IAnalyticsLogger;
class SnapScrollController;

// One tile: the girl's name, the episode number and, when open, the progress text and bar;
// a closed tile shows its lock instead.
class EpisodeTileView : public engine::Component, public ISnapScrollElement {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::CanvasGroup> alphaChangeGraphics;
  engine::Ref<engine::CanvasGroup> tileCanvasGroup;
  engine::Ref<engine::CanvasGroup> progressGroup;  // text, bar and feather of an open tile
  engine::Ref<engine::CanvasGroup> lockGroup;      // what a closed tile shows instead
  engine::Ref<engine::Text> tileEpisodeProgressText;
  engine::Ref<engine::Image> tileEpisodeProgressForegroundImage;
  engine::Ref<LocalizedText> girlNameText;
  engine::Ref<LocalizedText> infoEpisodeNumberText;

  void ChangeEpisodeVisibleHandler(bool visible);
  void ChangeTileEpisodeProgressTextHandler(const std::string& text);
  void ChangeEpisodeProgressImagesFillAmountHandler(float fill);
  LocalizedText* GetGirlName() { return girlNameText.Get(); }
  LocalizedText* GetEpisodeNumber() { return infoEpisodeNumberText.Get(); }

  void SetElementPosition(engine::Vector2 p) override;
  void SetElementSize(engine::Vector2 s) override;
  void SetElementDistanceToTarget(float d) override { distance = d; }
  void SetElementAlphaGraphicsVisibleState(bool state) override;
  void SetElementAlphaGraphicsAlphaColor(float a) override;
  engine::Vector2 GetElementPosition() override;
  engine::Vector2 GetElementSize() override;
  float GetElementDistanceToTarget() override { return distance; }
  int GetElementIndex() override;

 private:
  float distance = 0;
};

class HomeScreenView : public engine::Component, public engine::IInjectable {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;
  float spacing = 80;
  float sizeScaleModifier = 1.2f;

  // IAnalyticsLogger, "PlaySound", the screen's canvas group and its show and hide sequences.
  void Inject(const engine::Resolver& r) override;
  // Builds the carousel over the tiles.
  void Start() override;
  void Update() override;

  void OnClickLayoutElement(int layoutElementIndex);
  void OnPlayClick();
  void ManualScrolling(bool state);

  void ShowScreen(std::function<void()> OnShown);
  void HideScreen(std::function<void()> OnHidden);
  void EnableSnapScroll(bool enabled);
  int GetClosestLayoutElementIndex();
  SnapScrollController* Carousel() { return carousel_; }

  std::function<void()> OnSelectEpisode;

 private:
  void Click(const char* buttonName);

  IAnalyticsLogger* analyticsLogger = nullptr;
  CustomSignal* playSound = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
  AnimationTweenSequence* showSequence = nullptr;
  AnimationTweenSequence* hideSequence = nullptr;
  std::unique_ptr<SnapScrollBuilder> builder_;
  SnapScrollController* carousel_ = nullptr;
  bool carouselEnabled_ = false;
};

class HomeScreenController : public MenuSceneSubController, public engine::IInjectable {
 public:
  explicit HomeScreenController(MenuSceneRootController* root) : MenuSceneSubController(root) {}
  void Inject(const engine::Resolver& r) override;
  MenuSceneSubController* EngageController(std::function<void()> OnEngagingEnd) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;
  // The centred tile's episode: the girl screen when it can open, else a warning. An episode
  // the record lacks stays on the home screen.
  void EpisodeSelectedHandler();
  int SelectedEpisodeNumber() const { return selectedEpisodeNumber; }

  class HomeScreenRecovery;

 private:
  int selectedEpisodeNumber = 0;
  HomeScreenView* view = nullptr;
  HomeScreenModel* model = nullptr;
  // Leaving the screen closes the settings panel (when the scene has one).
  GameSettingsController* settings = nullptr;
};

class HomeScreenController::HomeScreenRecovery : public IHomeScreenRestorer, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(parent); }
  // The carousel is not moved.
  bool GirlScreenRecoveryProcess(int episodeNumber) override;

 private:
  HomeScreenController* parent = nullptr;
};

}  // namespace tickle
