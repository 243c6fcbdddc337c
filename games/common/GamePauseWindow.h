#pragma once
// The pause window of the game scenes: a pause button opens a window that stops the game's time
// (engine and tweens) and offers resume, restart, a repeat of the game's tutorial and quit, with
// the four sound toggles. Pausing is announced on "OnGamePause" (true when paused). At the start
// of a scene the installer presses the pause button and then the resume button once, as soon as
// the videos are ready, through the touch router.
//
// Time-scale rule: pausing sets both time scales to 0; every way out (resume, a restart the
// backend accepted, quit, the tutorial) sets them back to 1. While paused the scene's gesture
// recogniser is held, so nothing touched on the dimmed screen is judged; an end of play that
// comes while paused lifts the pause (without announcing it), so the end window comes in and
// takes its buttons.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "games/common/GameSceneLoading.h"
#include "ui/widgets/Toggle.h"

namespace tickle {

class CustomButton;
class LocalizedText;
class TickleActionRecognition;
class IAnalyticsLogger;
class AnalyticsEventLogger;
class AbstractVideoStateController;

// Repeats the game's tutorial from the pause window. `onCancelled` runs when the player declines
// it (the window is then usable again); otherwise the tutorial's scene replaces this one.
class IGameTutorialRepeater {
 public:
  virtual ~IGameTutorialRepeater() = default;
  virtual void RepeatTutorial(GameMode mode, std::function<void()> onCancelled) = 0;
};

class GamePauseView : public engine::Object, public engine::IInjectable {
 public:
  GamePauseView(engine::CanvasGroup* settingsCanvasGroup, engine::Image* settingsButtonImg)
      : settingsCanvasGroup(settingsCanvasGroup), settingsButtonImg(settingsButtonImg) {}
  // "PlaySound".
  void Inject(const engine::Resolver& r) override;

  // The click sound; the window shown (state) or hidden, the pause button's image the other way;
  // then OnGamePaused(state).
  void SetActiveSettings(bool state);
  // Shows the pause button's image again (the window stays as it is).
  void ShowSettings();
  // Hides the window and the pause button's image without a pause change.
  void HideSettings();
  void StartTutorial() { OnGameTutorialClicked.Fire(); }
  void RestartLevel() { OnGameRestartClicked.Fire(); }
  void QuitLevel() { OnGameQuitClicked.Fire(); }

  engine::Event<bool> OnGamePaused;
  engine::Event<> OnGameTutorialClicked, OnGameRestartClicked, OnGameQuitClicked;

 private:
  void SetButtonImage(bool enabled);
  engine::Ref<engine::CanvasGroup> settingsCanvasGroup;
  engine::Ref<engine::Image> settingsButtonImg;
  CustomSignal* playSoundSignal = nullptr;
};

class GamePauseModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  // `isLevelExplored`: the flag of the level carried into the scene, handed on to a restart.
  explicit GamePauseModel(bool isLevelExplored = false) : isLevelExplored_(isLevelExplored) {}
  // IGameSceneLoading and "OnGamePause" (required); the analytics loggers, the tutorial
  // repeater and the gesture recogniser when bound.
  void Inject(const engine::Resolver& r) override;
  // Builds the level signature, "E1Z2I3_Tickle_H" for example.
  void Initialize() override;

  void OnGamePaused(bool isPaused);
  void OnStartGameTutorial();
  void OnGameRestart();
  void QuitLevelHandler();
  // Play ended: a pause still on is lifted (time runs, gestures are no longer held) without a
  // pause change on "OnGamePause".
  void OnGameEnded();

  const std::string& LevelSignature() const { return levelSignature; }
  bool IsInteractable() const { return isInteractable; }
  bool IsPaused() const { return isPaused_; }

 private:
  static void SetTimeScale(float scale);
  void HoldGestures(bool paused);

  std::string levelSignature;
  bool isInteractable = true;
  bool isLevelExplored_ = false;
  IGameSceneLoading* gameQuitController = nullptr;
  IAnalyticsLogger* analyticsLogger = nullptr;
  IGameTutorialRepeater* tutorialStarterController = nullptr;
  AnalyticsEventLogger* eventLogger = nullptr;
  CustomSignal* onGamePause = nullptr;
  engine::Lazy<TickleActionRecognition> gestureRecognition_;
  bool isPaused_ = false;
};

class GamePauseController : public engine::Component,
                            public engine::IInjectable,
                            public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  void ShowSettings();
  void HideSettings();
  // The toggles' on and off targets.
  void MusicOn() { Raise(OnChangeMusicState, true); }
  void MusicOff() { Raise(OnChangeMusicState, false); }
  void ItemsSoundOn() { Raise(OnChangeItemsSoundState, true); }
  void ItemsSoundOff() { Raise(OnChangeItemsSoundState, false); }
  void VideoSoundOn() { Raise(OnChangeVideoSoundState, true); }
  void VideoSoundOff() { Raise(OnChangeVideoSoundState, false); }
  void InterfaceSoundOn() { Raise(OnChangeInterfaceSoundState, true); }
  void InterfaceSoundOff() { Raise(OnChangeInterfaceSoundState, false); }

  std::function<void(bool)> OnChangeMusicState, OnChangeItemsSoundState, OnChangeVideoSoundState,
      OnChangeInterfaceSoundState;

 private:
  static void Raise(const std::function<void(bool)>& event, bool state) {
    if (event) event(state);
  }
  GamePauseView* view = nullptr;
  GamePauseModel* model = nullptr;
  CustomSignal* OnGameEndedSignal = nullptr;
  std::vector<engine::Subscription> subscriptions_;
};

class GamePauseInstaller : public engine::MonoInstaller {
 public:
  static constexpr const char* tickleTutorialKey = "tickleTutorial";
  static constexpr const char* exploreTutorialKey = "exploreTutorial";

  engine::Ref<engine::CanvasGroup> pauseCanvasGroup;
  engine::Ref<CustomButton> pauseButton, restartButton, tutorialButton, resumeButton, quitButton;
  engine::Ref<engine::RectTransform> toggleButtonsContent;
  engine::Ref<GamePauseController> controller;
  LocalizedText* tutorialLocalizedText = nullptr;
  // Waited for before the start-up touches; either may be absent.
  AbstractVideoStateController* faceVideoStateController = nullptr;
  AbstractVideoStateController* gameVideoStateController = nullptr;
  // The sound switches; each may be absent.
  std::function<void(bool)> musicSwitch, interfaceSoundSwitch, videoSoundSwitch, itemsSoundSwitch;
  bool isLevelExplored = false;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;

  // The toggles made from the children of `toggleButtonsContent`, in order.
  const std::vector<std::unique_ptr<ToggleModel>>& ToggleModels() const { return toggleModels_; }

 private:
  void BindGamePauseMVC(engine::Container& c);
  void BindPauseWindowToggles();
  static engine::Routine CreateFakeExclusiveTouchArea(GamePauseInstaller* self);

  engine::Image* pauseButtonImg = nullptr;
  engine::Container* container_ = nullptr;
  std::unique_ptr<GamePauseView> view_;
  std::vector<std::unique_ptr<ToggleModel>> toggleModels_;
  std::vector<std::unique_ptr<ToggleController>> toggleControllers_;
};

}  // namespace tickle
