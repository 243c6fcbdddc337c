#pragma once
// The finish-episode window: opened when the episode's win video has played to its end, it names
// the episode, shows its earned stars against the maximum and offers the next episode (not in the
// last one), the episode's collection, or staying in the girl scene. One press acts per scene load.

#include <functional>
#include <string>

#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "girl_scene/videos/IntroduceVideos.h"
#include "ui/localization/LocalizationTypes.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {

class GirlSceneVideoPlayer;
class LocalizationService;
class MenuSceneLoadingManager;
class MusicController;

// The earned stars of an episode, as the stars counter holds them; -1 when it does not know.
class IEpisodeStarsSource {
 public:
  virtual ~IEpisodeStarsSource() = default;
  virtual int GetEpisodeStarsCount(int episodeNumber) const = 0;
};

class FinishEpisodeWindowModel : public engine::Object,
                                 public engine::IInjectable,
                                 public engine::IInitializable {
 public:
  static constexpr const char* finishEpisodeKey = "finishEpisode";
  FinishEpisodeWindowModel(engine::GameObject* nextEpisodeButtonObj, engine::GameObject* continueButtonObj)
      : nextEpisodeButtonObj(nextEpisodeButtonObj), continueButtonObj(continueButtonObj) {}

  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  void UpdateStars(int currentStarsCount, int maxStarsCount);
  void SetWindowVisible(bool value);
  bool IsWindowVisible() const { return isWindowVisible; }
  const std::string& EarnedStars() const { return earnedStars; }
  // Creates the menu's recovery carrier: the girl screen of the next episode, or of this one with
  // its collection on the armpits area.
  void PrepareToLoadMenuScene(bool toCollection);

  void NextEpisodeHandler() { LeaveFor(false); }
  void ToCollectionHandler() { LeaveFor(true); }
  void ContinueHandler();

  std::function<void(bool)> OnWindowVisibleStateChanged;
  std::function<void(const std::string&)> OnEarnedStarsChanged;
  std::function<void(const LocalizedMessage&)> OnWinEpisodeTextChanged;

 private:
  void LeaveFor(bool toCollection);
  void StarsInfoReceived(const SignalArgs& args);

  bool isWindowVisible = false;
  std::string earnedStars;
  LocalizedMessage winEpisodeText;
  bool isInterectable = true;
  engine::Ref<engine::GameObject> nextEpisodeButtonObj, continueButtonObj;
  MenuSceneLoadingManager* menuSceneLoadingManager = nullptr;
  GirlSceneVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
  IEpisodeStarsSource* starsController = nullptr;
  CustomSignal* levelsStarsInfoRecievedSignal = nullptr;
  CustomSignal* sceneModulesLoadedSignal = nullptr;
  engine::Subscription starsSubscription_, loadedSubscription_;
};

class FinishEpisodeWindowView : public engine::IInjectable {
 public:
  FinishEpisodeWindowView(engine::Text* earnedStarsText, LocalizedText* winEpisodeText,
                          engine::CanvasGroup* windowGroup)
      : earnedStarsText(earnedStarsText), winEpisodeText(winEpisodeText), windowGroup(windowGroup) {}
  void Inject(const engine::Resolver& r) override;

  void WindowVisibleStateChangeHandler(bool visible);
  void EarnedStarsCountChangeHandler(const std::string& text);
  void WinEpisodeTextChangeHandler(const LocalizedMessage& message);
  // The buttons: the click sound, then the model.
  void NextEpisodeClicked() { Click(OnNextEpisodeClicked); }
  void ToCollectionClicked() { Click(OnToCollectionClicked); }
  void ContinueClicked() { Click(OnContinueClicked); }

  std::function<void()> OnNextEpisodeClicked, OnToCollectionClicked, OnContinueClicked;

 private:
  void Click(const std::function<void()>& handler);

  engine::Ref<engine::Text> earnedStarsText;
  engine::Ref<LocalizedText> winEpisodeText;
  engine::Ref<engine::CanvasGroup> windowGroup;
  AnimationTweenSequence* showFinishEpisodeWindowTweenSequence = nullptr;
  AnimationTweenSequence* hideFinishEpisodeWindowTweenSequence = nullptr;
  CustomSignal* playSoundSignal = nullptr;
  LocalizationService* localizationService = nullptr;
};

class FinishEpisodeWindowController : public IFinishEpisodeWindow,
                                      public engine::IInjectable,
                                      public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(view, model); }
  void Initialize() override;
  void ShowWindow() override { model->SetWindowVisible(true); }

 private:
  FinishEpisodeWindowView* view = nullptr;
  FinishEpisodeWindowModel* model = nullptr;
};

class FinishEpisodeWindowInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::Button> nextEpisodeButton, toCollectionButton, continueButton;
  engine::Ref<engine::Text> earnedStarsCountText;
  engine::Ref<LocalizedText> winEpisodeText;
  engine::Ref<engine::CanvasGroup> windowGroup;  // the whole window: shown, hidden, taking touches
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

// The window's two sequences, built from the layout as it stands when the installer runs. The
// show drops the card in with its underside, fills the two ribbons and their shadows, pops the
// congratulations ("GameWinSound" as it starts) and the star, and brings the candies down from
// above; then the content fades in. The hide shrinks the card, sends the candies down and fades
// the window out.
class FinishEpisodeWindowAnimationsInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::RectTransform> windowRect, starRect, backgroundCandiesRect, foregroundCandiesRect,
      windowDownsideRect, congratulationsTextRect, leftRibbonLineRect, rightRibbonLineRect;
  engine::Ref<engine::CanvasGroup> backgroundCanvasGroup, downsideCanvasGroup;
  engine::Ref<engine::Image> leftRibbonImage, rightRibbonImage, leftRibbonShadowImage, rightRibbonShadowImage;
  std::vector<engine::Ref<engine::Graphic>> allAlphaGraphics;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

// Builds the window (hidden) on the girl scene's `workspace` and its two installers on `installers`.
void BuildFinishEpisodeWindow(engine::GameObject& workspace, engine::GameObject& installers);

}  // namespace tickle
