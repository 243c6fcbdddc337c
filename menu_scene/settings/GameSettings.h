#pragma once
// The settings panel of the menu: five on/off switches (subtitles, music, item sounds, video
// sound, interface sounds) kept in the preference store under the switches' object names (1 on,
// 0 off, absent on), the language choice, the version, rate us, log out and the description
// screen that slides in beside the panel. `GameSettingsController` is the scene component whose
// operations the panel's buttons and switches call; the model keeps the visibility, the view
// plays the sequences of `GameSettingsAnimationInstaller`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "media/audio/StoredSoundSwitches.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tickle {

class AnimationTweenSequence;
class CustomDropdown;
class LocalizationService;
class LogOutService;
class ToggleController;
class ToggleModel;

struct GameSettingsDefinitions {
  static constexpr const char* ShowSettingsPanelAnimationSequence = "ShowSettingsPanelAnimationSequence";
  static constexpr const char* HideSettingsPanelAnimationSequence = "HideSettingsPanelAnimationSequence";
  static constexpr const char* ShowDescriptionScreenAnimationSequence =
      "ShowDescriptionScreenAnimationSequence";
  static constexpr const char* HideDescriptionScreenAnimationSequence =
      "HideDescriptionScreenAnimationSequence";
  static constexpr const char* UserPanelObjects = "UserPanelObjects";
  static constexpr const char* SettingsButtonObj = "SettingsButtonObj";
  static constexpr const char* CloseSettingsButtonObj = "CloseSettingsButtonObj";
  static constexpr const char* SettingsPanelCanvas = "SettingsPanelCanvas";
  static constexpr const char* SettingsPanelRaycastar = "SettingsPanelRaycastar";
  static constexpr const char* DescriptionCanvas = "DescriptionCanvas";
  static constexpr const char* DescriptionVerticalGroup = "DescriptionVerticalGroup";
  static constexpr const char* SettingsBackdropObj = "SettingsBackdropObj";
  // The switches' object names, which are their preference keys (shared with the game scenes'
  // pause window and read by every scene at its start).
  static constexpr const char* SubtitlesToggle = SoundSwitchKeys::Subtitles;
  static constexpr const char* MusicToggle = SoundSwitchKeys::Music;
  static constexpr const char* ItemsSoundToggle = SoundSwitchKeys::ItemsSound;
  static constexpr const char* VideoSoundToggle = SoundSwitchKeys::VideoSound;
  static constexpr const char* InterfaceSoundToggle = SoundSwitchKeys::InterfaceSound;
};

class GameSettingsModel : public engine::IInjectable, public engine::IInitializable {
 public:
  using Change = std::function<void(std::function<void()> onAnimationEnd, bool visible)>;

  // "SceneModulesLoaded" and the LogOutService (the installer binds a default for each).
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;

  void OpenSettingsPanel() { SetPanelVisible(true); }
  void CloseSettingsPanel() { SetPanelVisible(false); }
  void OpenDescriptionScreen() { SetDescriptionVisible(true); }
  void CloseDescriptionScreen() { SetDescriptionVisible(false); }
  void RateUs();
  void LogOut();

  bool IsSettingPanelVisible() const { return isSettingPanelVisible; }
  bool IsSettingDescriptionScreenVisible() const { return isSettingDescriptionScreenVisible; }
  bool IsSettingPanelChanging() const { return isSettingPanelChanging; }
  bool IsDescriptionScreenChanging() const { return isDescriptionScreenChanging; }

  Change OnSettingsPanelVisibleChanged, OnSettingsDescriptionScreenVisibleChanged;

 private:
  void SetPanelVisible(bool value);
  void SetDescriptionVisible(bool value);

  bool isSettingPanelVisible = false, isSettingDescriptionScreenVisible = false;
  bool isSettingPanelChanging = false, isDescriptionScreenChanging = false;
  CustomSignal* sceneModulesLoaded = nullptr;
  LogOutService* logOutService = nullptr;
  engine::Subscription loaded_;
};

class GameSettingsView : public engine::Object, public engine::IInjectable {
 public:
  // The objects and sequences by their ids, "EventSystem" and "PlaySound"; only the backdrop,
  // the panel's raycaster and the event system may be missing.
  void Inject(const engine::Resolver& resolver) override;

  void ChangeSettingsPanelVisible(std::function<void()> onAnimationEnd, bool isVisible);
  void ChangeSettingsDescriptionScreenVisible(std::function<void()> onAnimationEnd, bool isVisible);

 private:
  void ShowSettingsPanel(std::function<void()> onAnimationEnd);
  void HideSettingsPanel(std::function<void()> onAnimationEnd);
  void ShowSettingsDescriptionScreen(std::function<void()> onAnimationEnd);
  void HideSettingsDescriptionScreen(std::function<void()> onAnimationEnd);
  void Sound(const char* key);
  static void PlayThen(AnimationTweenSequence* sequence, std::function<void()> then);

  bool isEventSystemActivated = false;
  std::vector<engine::GameObject*>* userPanelObjects = nullptr;
  engine::GameObject* closeButton = nullptr;
  engine::GameObject* settingsButton = nullptr;
  engine::GameObject* backdrop = nullptr;
  engine::Component* eventSystem = nullptr;
  engine::CanvasGroup* panelCanvas = nullptr;
  engine::Component* panelRaycaster = nullptr;
  engine::CanvasGroup* descriptionCanvas = nullptr;
  engine::Component* descriptionGroup = nullptr;
  AnimationTweenSequence *showPanel = nullptr, *hidePanel = nullptr, *showDescription = nullptr,
                         *hideDescription = nullptr;
  CustomSignal* playSound = nullptr;
};

class GameSettingsController : public engine::Component,
                               public engine::IInjectable,
                               public engine::IInitializable {
 public:
  // The language dropdown, set up once the layout has run.
  engine::Ref<CustomDropdown> languageDropdown;

  void Inject(const engine::Resolver& resolver) override;
  // The view's change operations to the model's events.
  void Initialize() override;
  void Start() override;

  void OpenSettingsPanel();
  void CloseSettingsPanel();
  void OpenSettingsDescriptionScreen();
  void CloseSettingsDescriptionScreen();
  void SubtitlesOn() { Raise(OnChangeSubtitlesState, true); }
  void SubtitlesOff() { Raise(OnChangeSubtitlesState, false); }
  void MusicOn() { Raise(OnChangeMusicState, true); }
  void MusicOff() { Raise(OnChangeMusicState, false); }
  void ItemsSoundOn() { Raise(OnChangeItemsSoundState, true); }
  void ItemsSoundOff() { Raise(OnChangeItemsSoundState, false); }
  void VideoSoundOn() { Raise(OnChangeVideoSoundState, true); }
  void VideoSoundOff() { Raise(OnChangeVideoSoundState, false); }
  void InterfaceSoundOn() { Raise(OnChangeInterfaceSoundState, true); }
  void InterfaceSoundOff() { Raise(OnChangeInterfaceSoundState, false); }
  void RateUs();
  void LogOut();

  std::function<void(bool)> OnChangeSubtitlesState, OnChangeMusicState, OnChangeItemsSoundState,
      OnChangeVideoSoundState, OnChangeInterfaceSoundState;

 private:
  static void Raise(const std::function<void(bool)>& e, bool state) {
    if (e) e(state);
  }
  void Click(const char* sound);

  GameSettingsModel* model = nullptr;
  GameSettingsView* view = nullptr;
  LocalizationService* localization = nullptr;
  CustomSignal* playSound = nullptr;
  engine::Subscription language_;
};

class GameSettingsInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<GameSettingsController> controller;
  engine::Ref<engine::Component> settingsPanelRaycaster;  // may be empty
  std::vector<engine::GameObject*> userPanelObjects;
  engine::Ref<engine::GameObject> settingsButtonObj, closeSettingsBigButtonObj;
  engine::Ref<engine::GameObject> backdrop;  // the dimmed menu behind the panel; may be empty
  engine::Ref<engine::RectTransform> toggleButtonsContent;
  engine::Ref<engine::CanvasGroup> settingsPanelCanvas, detailedDescriptionScreenCanvas;
  engine::Ref<engine::VerticalLayoutGroup> descriptionVerticalLayoutGroup;
  engine::Ref<engine::Text> gameVersionText;
  engine::Ref<CustomDropdown> languageDropdown;

  bool CheckDependencies() override;
  // Runs after the scene's signal, backend, sound and settings-animation installers: what they
  // bound is used, and a default is bound for each one missing.
  void InstallBindings(engine::Container& container) override;
};

// Runs the wait for the settled layout itself (its object is the scene's installers, never
// deactivated).
class GameSettingsAnimationInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::RectTransform> settingsPanelRect, detailedDescriptionScreenRect;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// The settings button, the panel and its description screen as the menu lays them out, wired to
// a new controller, with both installers on `installers`.
struct GameSettingsObjects {
  GameSettingsController* controller = nullptr;
  GameSettingsInstaller* installer = nullptr;
};
GameSettingsObjects BuildGameSettings(engine::GameObject& workspace, engine::GameObject& installers,
                                      std::vector<engine::GameObject*> userPanelObjects);

}  // namespace tickle
