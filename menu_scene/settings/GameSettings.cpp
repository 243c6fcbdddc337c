/*
 * Carries each open or close request for the settings panel and its description screen from the
 * controller to the model and on to the view. The model flips its visibility and raises a change
 * callback, the view plays the matching sequence, and the end of that sequence runs the model's
 * `done`, which lets the next request through. Model and view don't refer to each other; the
 * controller's Initialize links them. The animation installer binds empty sequences and fills them
 * a frame later from measured positions. It has to run before the settings installer, which binds
 * a sequence without steps for each id still missing.
 */
#include "menu_scene/settings/GameSettings.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "hub/panel/SequenceBinding.h"
#include "hub/panel/UserProfile.h"
#include "hub/rate/RateUs.h"
#include "media/audio/SoundControllers.h"
#include "media/subtitles/VideoSubtitles.h"
#include "media/video/VideoSound.h"
#include "online/backend/PlayfabManager.h"
#include "online/signin/GameVersion.h"
#include "online/signin/LogOutService.h"
#include "ui/localization/LocalizationService.h"
#include "ui/widgets/CustomDropdown.h"
#include "ui/widgets/Toggle.h"

namespace tickle {

namespace {
using Defs = GameSettingsDefinitions;
constexpr Log kInstallerLog{"GameSettingsInstaller"};

// What the installer made and the scene keeps: the switches' models and controllers, the version.
struct GameSettingsSwitches {
  // Declared before the controllers, which hold raw pointers to these models: members are
  // destroyed in reverse order, so the controllers go first.
  std::vector<std::unique_ptr<ToggleModel>> models;
  std::vector<std::unique_ptr<ToggleController>> controllers;
  std::unique_ptr<GameVersionService> version;
};
}  // namespace

// ---- model ----

void GameSettingsModel::Inject(const engine::Resolver& r) {
  r.Required(logOutService);
  sceneModulesLoaded = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded);
}

void GameSettingsModel::Initialize() {
  // Only a diagnostic: an empty id is logged and nothing else changes.
  loaded_ = sceneModulesLoaded->Subscribe(CustomDelegate([](const SignalArgs&) {
    if (PlayfabManager::PlayFabId().empty())
      CustomLogger::LogWarning("GameSettingsModel", "OnInitialized playfab id was empty after scene loaded");
  }));
}

void GameSettingsModel::SetPanelVisible(bool value) {
  // A request for the state already held must leave before the changing flag is raised, since no
  // animation would follow to clear it. Closing a closed panel compares false with false and
  // returns.
  if (value == isSettingPanelVisible) return;
  // Raised before the callback is called, because `done` may run inside that call; raised
  // afterwards, the flag would stay true and the controller would refuse every later request. With
  // no callback set, `done` runs here and the change ends at once.
  isSettingPanelChanging = true;
  isSettingPanelVisible = value;
  auto done = [this] { isSettingPanelChanging = false; };
  if (OnSettingsPanelVisibleChanged)
    OnSettingsPanelVisibleChanged(done, value);
  else
    done();
}

void GameSettingsModel::SetDescriptionVisible(bool value) {
  if (value == isSettingDescriptionScreenVisible) return;
  // The description screen has its own pair of flags, so a change of the panel neither blocks nor
  // completes one of the description screen.
  isDescriptionScreenChanging = true;
  isSettingDescriptionScreenVisible = value;
  auto done = [this] { isDescriptionScreenChanging = false; };
  if (OnSettingsDescriptionScreenVisibleChanged)
    OnSettingsDescriptionScreenVisibleChanged(done, value);
  else
    done();
}

void GameSettingsModel::RateUs() { engine::Application::OpenURL(StorePageAddress()); }

void GameSettingsModel::LogOut() { logOutService->LogOut(); }

// ---- view ----

void GameSettingsView::Inject(const engine::Resolver& r) {
  // All but the backdrop, the raycaster and the event system are bound by the installer.
  userPanelObjects = r.Resolve<std::vector<engine::GameObject*>>(Defs::UserPanelObjects);
  closeButton = r.Resolve<engine::GameObject>(Defs::CloseSettingsButtonObj);
  settingsButton = r.Resolve<engine::GameObject>(Defs::SettingsButtonObj);
  backdrop = r.TryResolve<engine::GameObject>(Defs::SettingsBackdropObj);
  eventSystem = r.TryResolve<engine::EventSystem>("EventSystem");
  // Without a binding, the first event system found in the scene is used. If there is none, the
  // pointer stays null and the show and hide steps skip it.
  if (!eventSystem) {
    auto systems = engine::FindObjectsOfType<engine::EventSystem>(true);
    if (!systems.empty()) eventSystem = systems.front();
  }
  panelCanvas = r.Resolve<engine::CanvasGroup>(Defs::SettingsPanelCanvas);
  panelRaycaster = r.TryResolve<engine::Component>(Defs::SettingsPanelRaycastar);
  descriptionCanvas = r.Resolve<engine::CanvasGroup>(Defs::DescriptionCanvas);
  descriptionGroup = r.Resolve<engine::VerticalLayoutGroup>(Defs::DescriptionVerticalGroup);
  showPanel = r.Resolve<AnimationTweenSequence>(Defs::ShowSettingsPanelAnimationSequence);
  hidePanel = r.Resolve<AnimationTweenSequence>(Defs::HideSettingsPanelAnimationSequence);
  showDescription = r.Resolve<AnimationTweenSequence>(Defs::ShowDescriptionScreenAnimationSequence);
  hideDescription = r.Resolve<AnimationTweenSequence>(Defs::HideDescriptionScreenAnimationSequence);
  playSound = r.Resolve<CustomSignal>("PlaySound");
}

void GameSettingsView::Sound(const char* key) { playSound->Invoke({std::string(key)}); }

// A sequence has one end slot and each call replaces what it holds. The controller's changing
// check keeps a second request from arriving while the end of the first is still pending.
void GameSettingsView::PlayThen(AnimationTweenSequence* sequence, std::function<void()> then) {
  // The end action is set before the play, so an empty sequence that ends at once still ends it.
  sequence->OnAnimationEnd = [sequence, then] {
    sequence->OnAnimationEnd = nullptr;
    then();
  };
  sequence->Play(false);
}

void GameSettingsView::ChangeSettingsPanelVisible(std::function<void()> onAnimationEnd, bool isVisible) {
  isVisible ? ShowSettingsPanel(std::move(onAnimationEnd)) : HideSettingsPanel(std::move(onAnimationEnd));
}

void GameSettingsView::ChangeSettingsDescriptionScreenVisible(std::function<void()> onAnimationEnd,
                                                              bool isVisible) {
  isVisible ? ShowSettingsDescriptionScreen(std::move(onAnimationEnd))
            : HideSettingsDescriptionScreen(std::move(onAnimationEnd));
}

void GameSettingsView::ShowSettingsPanel(std::function<void()> onAnimationEnd) {
  if (eventSystem) {
    // The old state is read before the event system is switched on, and HideSettingsPanel puts it
    // back: disabled before the panel opened means disabled again after it closes. Two shows in a
    // row would record true as the state to restore, which the model's equal-value check rules
    // out.
    isEventSystemActivated = eventSystem->enabled();
    eventSystem->SetEnabled(true);
  }
  // Hidden at the start of the slide, not at its end, so the button can't be pressed again while
  // the panel comes in.
  settingsButton->SetActive(false);
  if (backdrop) backdrop->SetActive(true);
  // The last hide left the alpha at 0, so it has to be raised before the play or the slide would
  // not be seen.
  panelCanvas->SetAlpha(1);
  Sound("ShowPanel1Sound");
  PlayThen(showPanel, Bind(this, [onAnimationEnd](GameSettingsView* self) {
             // The panel takes input only once it has arrived, so no switch can be hit while it
             // moves. The close button comes last for the same reason, just before the model is
             // told that the change is over.
             if (self->panelRaycaster) self->panelRaycaster->SetEnabled(true);
             self->panelCanvas->SetInteractable(true);
             self->panelCanvas->SetBlocksRaycasts(true);
             self->closeButton->SetActive(true);
             if (onAnimationEnd) onAnimationEnd();
           }));
}

void GameSettingsView::HideSettingsPanel(std::function<void()> onAnimationEnd) {
  // The reverse order of the show: input goes off before the slide starts, while the alpha, the
  // backdrop and the settings button wait for its end, so the panel stays visible on its way out.
  if (panelRaycaster) panelRaycaster->SetEnabled(false);
  panelCanvas->SetInteractable(false);
  panelCanvas->SetBlocksRaycasts(false);
  closeButton->SetActive(false);
  Sound("HidePanel1Sound");
  PlayThen(hidePanel, Bind(this, [onAnimationEnd](GameSettingsView* self) {
             self->panelCanvas->SetAlpha(0);
             if (self->backdrop) self->backdrop->SetActive(false);
             self->settingsButton->SetActive(true);
             if (self->eventSystem) self->eventSystem->SetEnabled(self->isEventSystemActivated);
             if (onAnimationEnd) onAnimationEnd();
           }));
}

void GameSettingsView::ShowSettingsDescriptionScreen(std::function<void()> onAnimationEnd) {
  // With the close button gone, the panel can't be closed from under the description screen;
  // HideSettingsDescriptionScreen brings the button back when its animation ends.
  closeButton->SetActive(false);
  descriptionCanvas->SetAlpha(1);
  // Unlike the panel, this screen takes input from the first frame of its slide, and it keeps it
  // until the hide animation has ended.
  descriptionCanvas->SetInteractable(true);
  descriptionCanvas->SetBlocksRaycasts(true);
  Sound("ShowPanel2Sound");
  RelayoutNextFrame(*this, descriptionGroup);
  PlayThen(showDescription, Bind(this, [onAnimationEnd](GameSettingsView* self) {
             // Pushed out of the screen, the panel is not drawn until it comes back.
             self->panelCanvas->SetAlpha(0);
             if (onAnimationEnd) onAnimationEnd();
           }));
  // These objects disappear as the slide begins and return only at the end of the hide, so they
  // are out of view during both animations.
  for (auto* o : *userPanelObjects) o->SetActive(false);
}

void GameSettingsView::HideSettingsDescriptionScreen(std::function<void()> onAnimationEnd) {
  // Showing the description screen ended with the panel at alpha 0. It slides back within the same
  // sequence, so it must be visible before the play.
  panelCanvas->SetAlpha(1);
  Sound("HidePanel2Sound");
  PlayThen(hideDescription, Bind(this, [onAnimationEnd](GameSettingsView* self) {
             for (auto* o : *self->userPanelObjects) o->SetActive(true);
             self->descriptionCanvas->SetAlpha(0);
             self->descriptionCanvas->SetInteractable(false);
             self->descriptionCanvas->SetBlocksRaycasts(false);
             self->closeButton->SetActive(true);
             if (onAnimationEnd) onAnimationEnd();
           }));
}

// ---- controller ----

void GameSettingsController::Inject(const engine::Resolver& r) {
  r.Required(model, view);
  // Without a localization service, Start leaves the language dropdown as it is and the rest of
  // the panel still works.
  r.Optional(localization);
  playSound = r.Resolve<CustomSignal>("PlaySound");
}

void GameSettingsController::Initialize() {
  GameSettingsView* v = view;
  // The slot holds a single function, so assigning it replaces an earlier listener. The lambda
  // keeps the view alone, and `done` has to reach the end of the view's animation, or the model
  // would count as changing from then on.
  model->OnSettingsPanelVisibleChanged = [v](std::function<void()> done, bool visible) {
    v->ChangeSettingsPanelVisible(std::move(done), visible);
  };
  model->OnSettingsDescriptionScreenVisibleChanged = [v](std::function<void()> done, bool visible) {
    v->ChangeSettingsDescriptionScreenVisible(std::move(done), visible);
  };
}

void GameSettingsController::Start() {
  // The list is placed below its label, so it waits for the layout.
  auto* dropdown = languageDropdown.Get();
  if (!dropdown || !localization) return;
  // Set up before the subscription below, so a change the setup itself might raise isn't taken for
  // a choice by the player.
  dropdown->Setup(localization->CurrentLanguageAbbriviature());
  LocalizationService* l = localization;
  // A known abbreviation switches every text, is stored and goes to the backend.
  language_ = dropdown->OnElementChanged.Subscribe(
      [l](const std::string& abbreviation) { l->SetCurrentLanguageAbbriviature(abbreviation); });
}

void GameSettingsController::Click(const char* sound) { playSound->Invoke({std::string(sound)}); }

void GameSettingsController::OpenSettingsPanel() {
  // The click is played before the check, so a press during an animation is heard although it
  // changes nothing.
  Click("Custom1ClickSound");
  if (!model->IsSettingPanelChanging()) model->OpenSettingsPanel();
}
void GameSettingsController::CloseSettingsPanel() {
  Click("Custom1ClickSound");
  if (!model->IsSettingPanelChanging()) model->CloseSettingsPanel();
}
void GameSettingsController::OpenSettingsDescriptionScreen() {
  Click("DefaultClickSound");
  // Asks only about the description screen's own change; a panel still sliding does not hold this
  // request back.
  if (!model->IsDescriptionScreenChanging()) model->OpenDescriptionScreen();
}
void GameSettingsController::CloseSettingsDescriptionScreen() {
  Click("DefaultClickSound");
  if (!model->IsDescriptionScreenChanging()) model->CloseDescriptionScreen();
}
void GameSettingsController::RateUs() { model->RateUs(); }
void GameSettingsController::LogOut() { model->LogOut(); }

}  // namespace tickle

namespace tickle {

// ---- installers ----

bool GameSettingsInstaller::CheckDependencies() {
  // The list of user panel objects is tested only when every reference above it is present. If it
  // is empty, the comma expression logs the error and yields true, which the negation turns into a
  // failed check; with two objects, empty() is false and nothing is logged. The raycaster and the
  // backdrop are left out because the panel works without them.
  return !kInstallerLog.FirstMissing("CheckDependencies",
                                     {{"controller", controller},
                                      {"settingsButtonObj", settingsButtonObj},
                                      {"closeSettingsBigButtonObj", closeSettingsBigButtonObj},
                                      {"toggleButtonsContent", toggleButtonsContent},
                                      {"settingsPanelCanvas", settingsPanelCanvas},
                                      {"detailedDescriptionScreenCanvas", detailedDescriptionScreenCanvas},
                                      {"descriptionVerticalLayoutGroup", descriptionVerticalLayoutGroup},
                                      {"languageDropdown", languageDropdown},
                                      {"gameVersionText", gameVersionText}}) &&
         !(userPanelObjects.empty() &&
           (kInstallerLog.Error("CheckDependencies 'userPanelObjects' is null or empty!"), true));
}

void GameSettingsInstaller::InstallBindings(engine::Container& c) {
  c.Bind<engine::GameObject>().WithId(Defs::SettingsButtonObj).FromInstance(settingsButtonObj.Get());
  c.Bind<engine::GameObject>()
      .WithId(Defs::CloseSettingsButtonObj)
      .FromInstance(closeSettingsBigButtonObj.Get());
  // Bound only when set, which is why the view looks up this id and the raycaster's with
  // TryResolve.
  if (backdrop) c.Bind<engine::GameObject>().WithId(Defs::SettingsBackdropObj).FromInstance(backdrop.Get());
  if (settingsPanelRaycaster)
    c.Bind<engine::Component>()
        .WithId(Defs::SettingsPanelRaycastar)
        .FromInstance(settingsPanelRaycaster.Get());
  c.Bind<engine::CanvasGroup>().WithId(Defs::SettingsPanelCanvas).FromInstance(settingsPanelCanvas.Get());
  c.Bind<engine::CanvasGroup>()
      .WithId(Defs::DescriptionCanvas)
      .FromInstance(detailedDescriptionScreenCanvas.Get());
  c.Bind<engine::VerticalLayoutGroup>()
      .WithId(Defs::DescriptionVerticalGroup)
      .FromInstance(descriptionVerticalLayoutGroup.Get());
  // The container gets its own copy of the list, so later changes to the installer's vector don't
  // reach the view.
  c.Bind<std::vector<engine::GameObject*>>()
      .WithId(Defs::UserPanelObjects)
      .FromInstance(std::make_unique<std::vector<engine::GameObject*>>(userPanelObjects))
      .AsSingle();
  c.Bind<GameSettingsView>().AsSingle();
  c.Bind<GameSettingsModel>().AsSingle();
  // What the panel falls back on when the scene's earlier installers bound none: a sound signal
  // and a loaded signal nobody hears, the log-out, and sequences without steps (a play of one
  // ends in the next frame).
  c.Bind<CustomSignal>().WithId("PlaySound").AsCached().IfNotBound();
  c.Bind<CustomSignal>()
      .WithId(std::string(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded))
      .AsCached()
      .IfNotBound();
  c.Bind<LogOutService>().AsSingle().IfNotBound();
  // Each id is checked by itself: a scene that bound only the two panel sequences keeps those and
  // gets empty ones for the description screen.
  for (const char* id :
       {Defs::ShowSettingsPanelAnimationSequence, Defs::HideSettingsPanelAnimationSequence,
        Defs::ShowDescriptionScreenAnimationSequence, Defs::HideDescriptionScreenAnimationSequence})
    if (!c.HasBinding<AnimationTweenSequence>(id)) BindSequence(c, id);
  // Handed over here because the controller's Start reads it, and Start leaves the language choice
  // alone when it is empty.
  controller->languageDropdown = languageDropdown;
  c.Bind<GameSettingsController>().FromInstance(controller.Get());
  // The controller is a component that already exists rather than one the container builds, so its
  // injection is queued explicitly.
  c.QueueForInject(*controller.Get());

  // The switches act on the scene's real controllers, those it has; then the stored states apply.
  engine::Ref<GameSettingsController> ref(controller.Get());
  engine::RectTransform* content = toggleButtonsContent.Get();
  engine::Text* version = gameVersionText.Get();
  // Nothing here asks for the switches, so the binding is NonLazy to have them made anyway. The
  // single result owns the models, the controllers and the version service, which keeps them alive
  // along with it.
  c.Bind<GameSettingsSwitches>()
      .FromMethod([ref, content, version](const engine::Resolver& r) {
        auto switches = std::make_unique<GameSettingsSwitches>();
        GameSettingsController* settings = ref.Get();
        // The method runs after this installer has returned, so the controller is looked up again
        // through its reference; if it is gone, the result stays empty.
        if (!settings) return switches;
        // The callbacks are connected before any switch is made, so a stored state applied by a
        // switch finds its target. A scene without a music controller leaves OnChangeMusicState
        // empty, and the controller's Raise then ignores the music switch.
        if (auto* subtitles = r.TryResolve<VideoSubtitlesController>())
          settings->OnChangeSubtitlesState = [subtitles](bool on) { subtitles->ChangeSubtitlesState(on); };
        if (auto* music = r.TryResolve<MusicController>())
          settings->OnChangeMusicState = [music](bool on) { music->ChangeMusicState(on); };
        if (auto* items = r.TryResolve<ItemsSoundController>())
          settings->OnChangeItemsSoundState = [items](bool on) { items->ChangeItemsSoundState(on); };
        if (auto* video = r.TryResolve<VideoSoundController>())
          settings->OnChangeVideoSoundState = [video](bool on) { video->ChangeVideoSoundState(on); };
        if (auto* sounds = r.TryResolve<InterfaceSoundController>())
          settings->OnChangeInterfaceSoundState = [sounds](bool on) {
            sounds->ChangeInterfaceSoundState(on);
          };
        engine::GameObject& row = content->gameObject();
        for (std::size_t i = 0; i < row.childCount(); ++i) {
          engine::GameObject* child = row.GetChild(i);
          auto* toggle = child ? child->GetComponent<ToggleView>() : nullptr;
          // Children without a toggle, such as a label or a spacer, are passed over, so the row
          // can hold other things between the switches.
          if (!toggle) continue;
          // The object's name is the preference key, so renaming a switch in the scene makes it
          // read another entry. If nothing is stored under the name, the switch starts on.
          const std::string& key = child->name();
          const bool on = StoredSoundSwitchState(key, MissingSoundSwitch::On);
          switches->models.push_back(std::make_unique<ToggleModel>(key));
          // The controller gets the address of the model itself, not of its slot in the vector, so
          // the pointer stays valid when the vector grows.
          switches->controllers.push_back(
              std::make_unique<ToggleController>(toggle, switches->models.back().get(), on));
        }
        switches->version = std::make_unique<GameVersionService>(version);
        return switches;
      })
      .AsSingle()
      .NonLazy();
}

bool GameSettingsAnimationInstaller::CheckDependencies() {
  constexpr Log log{"GameSettingsAnimationInstaller"};
  return !log.FirstMissing("CheckDependencies",
                           {{"settingsPanelRect", settingsPanelRect},
                            {"detailedDescriptionScreenRect", detailedDescriptionScreenRect}});
}

namespace {
// Gives the four sequences their moves, worked out from where the layout has put the two
// rectangles. The references are passed by value because the routine outlives the call that
// started it, and they are checked after the wait because their objects may be gone by then.
engine::Routine FillAfterLayout(engine::Ref<AnimationTweenSequence> hidePanel,
                                engine::Ref<AnimationTweenSequence> showPanel,
                                engine::Ref<AnimationTweenSequence> hideDescription,
                                engine::Ref<AnimationTweenSequence> showDescription,
                                engine::Ref<engine::RectTransform> panel,
                                engine::Ref<engine::RectTransform> description) {
  // Widths and positions are read a frame later, once the layout has run; read at once, they could
  // still be unsettled and every target below would be off.
  co_await engine::NextFrame();
  if (!panel || !description || !hidePanel || !showPanel || !hideDescription || !showDescription) co_return;
  const engine::Vector2 p = panel->anchoredPosition(), d = description->anchoredPosition();
  const float pw = panel->rect().width, dw = description->rect().width;
  auto* parent = panel->gameObject().parent()
                     ? panel->gameObject().parent()->GetComponent<engine::RectTransform>()
                     : nullptr;
  // The width of the parent rectangle, or 1920 when the panel has no parent or the parent has no
  // rectangle.
  const float Pw = parent ? parent->rect().width : 1920;
  // The panel's hidden place is its own width plus a margin of 200 to the right. With p.x = -40
  // and pw = 600, a.x is 760, which is 800 away from the resting place.
  const engine::Vector2 a{p.x + pw + 200, p.y};
  // The description screen's hidden place. With d.x = 0, dw = 1400, pw = 600 and p.x = -40, b.x is
  // 0 + 1400 - 600 - 80 = 720.
  const engine::Vector2 b{d.x + dw - pw + 2 * p.x, d.y};
  // Where the panel goes while the description screen is open: with a parent 1920 wide and the
  // same panel, x is -(1920 - 600 - 40) = -1280. The height stays the same, so the move is purely
  // sideways.
  const engine::Vector2 aside{-(Pw - pw + p.x), p.y};
  using Model = AnchoredPositionTweenModel;
  const auto linear = engine::Ease::Linear;
  // Each model takes the destination first and the start second: hiding goes from p to a, showing
  // from a to p. Swapping the two would make the panel jump to the far end and run backwards.
  hidePanel->AddTweenModel(std::make_shared<Model>(*panel, a, p, 0.2f, linear), AnimationAddingType::Append);
  showPanel->AddTweenModel(std::make_shared<Model>(*panel, p, a, 0.2f, linear), AnimationAddingType::Append);
  hideDescription->AddTweenModel(std::make_shared<Model>(*description, b, d, 0.5f, linear),
                                 AnimationAddingType::Append);
  // Joined to the step before it rather than appended, so both rectangles move together and the
  // sequence lasts 0.5 seconds, not 1.
  hideDescription->AddTweenModel(std::make_shared<Model>(*panel, p, aside, 0.5f, linear),
                                 AnimationAddingType::Join);
  showDescription->AddTweenModel(std::make_shared<Model>(*description, d, b, 0.5f, linear),
                                 AnimationAddingType::Append);
  showDescription->AddTweenModel(std::make_shared<Model>(*panel, aside, p, 0.5f, linear),
                                 AnimationAddingType::Join);
  // Out of sight until shown.
  panel->SetAnchoredPosition(a);
  description->SetAnchoredPosition(b);
}
}  // namespace

void GameSettingsAnimationInstaller::InstallBindings(engine::Container& c) {
  // The sequences are bound at once so that the view can resolve them during injection, and the
  // routine later fills these same objects. Until then they have no steps, and playing one moves
  // nothing.
  auto* hidePanel = BindSequence(c, Defs::HideSettingsPanelAnimationSequence);
  auto* showPanel = BindSequence(c, Defs::ShowSettingsPanelAnimationSequence);
  auto* hideDescription = BindSequence(c, Defs::HideDescriptionScreenAnimationSequence);
  auto* showDescription = BindSequence(c, Defs::ShowDescriptionScreenAnimationSequence);
  StartRoutine(FillAfterLayout(hidePanel, showPanel, hideDescription, showDescription, settingsPanelRect,
                               detailedDescriptionScreenRect));
}

}  // namespace tickle
