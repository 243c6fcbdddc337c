/*
 * Builds the login scene and the menu scene in code. Each builder first makes the visible objects,
 * then adds installers to one "Installers" object and fills their public fields with references to
 * what it has made; the bindings are set up from those fields afterwards. The fields are filled
 * after AddComponent returns, so they must be complete before InstallBindings reads them. Both
 * scenes get their loading screen and scene starter from AddSceneSwitching, and the login scene
 * adds the sign-in, privacy, sound and analytics parts.
 */
#include "login_scene/LoginScene.h"

#include <memory>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/AddressablesManager.h"
#include "delivery/assets/Extractors.h"
#include "delivery/bundles/AssetBundleManager.h"
#include "delivery/bundles/BundlePackagesLoader.h"
#include "engine/media/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "login_scene/ConnectionAnimation.h"
#include "login_scene/LoginFlowManager.h"
#include "login_scene/PrivacyPolicy.h"
#include "login_scene/PrivacyPolicySnapScroll.h"
#include "login_scene/layout/LoginSceneLayout.h"
#include "media/audio/SoundConfig.h"
#include "media/audio/SoundControllers.h"
#include "online/ads/AdsInitializeService.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/signin/GameVersion.h"
#include "scene_switch/SceneLoading.h"
#include "scene_switch/SceneStarters.h"
#include "scene_switch/loading/layout/LoadingScreenLayout.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/layout/Ui.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

// The channels are 43, 27 and 46 out of 255, a dark violet; the menu scene paints its whole
// workspace with it.
const engine::Color kBackground = engine::Color::FromRgba32(0x2B, 0x1B, 0x2E);

// The scene's own settings objects, as its editor would have kept them.
class LoginSceneSettings : public engine::Component {
 public:
  // Installers are given the plain addresses of these members, so the settings object has to stay
  // in the scene for as long as they or the services they bind use them. Being a component ties
  // the members to the scene rather than to the builder's stack.
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  // Held by shared pointer, unlike its neighbours, and handed to the sound installer as such
  // instead of by address.
  std::shared_ptr<SoundConfig> interfaceSounds = std::make_shared<SoundConfig>("InterfaceSounds");
};

// The privacy window's installers, and its scroll drags that pause the snapping.
void InstallPrivacyWindow(engine::GameObject& installers, const PrivacyWindowObjects& privacy) {
  // The two installers work on the same rectangles: the text column is both the list whose blocks
  // are shown or hidden and the content that snaps, and the visible area is the window onto both.
  auto& policy = installers.AddComponent<PrivacyPolicyInstaller>();
  policy.windowCanvasGroup = privacy.window;
  policy.agreeButton = privacy.agree;
  policy.layoutGroupRect = privacy.layout;
  policy.containerFroTexts = privacy.texts;
  policy.visibleArea = privacy.visible;
  auto& column = installers.AddComponent<PrivacyPolicySnapScrollInstaller>();
  column.snapScrollElementsContentRect = privacy.texts;
  column.snapScrollPivotRect = privacy.pivot;
  column.snapScrollRectTransform = privacy.visible;
  column.scrollRect = privacy.scroll;
  column.snapScrollType = SnapScrollType::Vertical;
  column.spacing = 30;
  column.snapScrollMonoBehaviour = privacy.snapScroll;
  // The listeners keep a Ref and test it on each drag, so they do nothing when there is no snap
  // scroll to pause.
  engine::Ref<PrivacyPolicySnapScroll> snap(privacy.snapScroll);
  // Begin and end form a pair: without the end listener the scroll would stay in manual mode after
  // the first drag.
  privacy.scroll->onBeginDrag.AddListener([snap](engine::PointerEventData&) {
    if (snap) snap->ManualScrolling(true);
  });
  privacy.scroll->onEndDrag.AddListener([snap](engine::PointerEventData&) {
    if (snap) snap->ManualScrolling(false);
  });
}

}  // namespace

// ---- installers ----

bool LoginSceneInstaller::CheckDependencies() {
  constexpr Log kLog{"LoginSceneInstaller"};
  if (!connectingText) kLog.Error("CheckDependencies failed, cuz 'connectingText' is null");
  if (!bundleNumberText) kLog.Error("CheckDependencies failed, cuz 'bundleNumberText' is null");
  // The result does not stop the installation, so InstallBindings has to cope with either text
  // being absent.
  return true;
}

void LoginSceneInstaller::InstallBindings(engine::Container& c) {
  // Without the text no binding is made, and the view's optional lookup then finds nothing. The
  // condition limits this text to the connection view, so another class asking for a Text does not
  // receive it.
  if (auto* text = connectingText.Get())
    c.Bind<engine::Text>().FromInstance(text).WhenInjectedInto<ConnectionAnimationView>();
  // Read once here and captured as a pointer; it may be null, in which case the service is
  // constructed with null.
  engine::Text* version = bundleNumberText.Get();
  c.Bind<GameVersionService>()
      .FromMethod(
          [version](const engine::Resolver&) { return std::make_unique<GameVersionService>(version); })
      .AsSingle()
      .NonLazy();
  // This and the next three are not made at once. The flow below requires the ads service and the
  // animation controller, and that controller resolves its view and model in turn.
  c.Bind<AdsInitializeService>().AsSingle();
  c.Bind<ConnectionAnimationView>().AsSingle();
  c.Bind<ConnectionAnimationModel>().AsSingle();
  c.Bind<ConnectionAnimationController>().AsSingle();
  c.Bind<LoginFlowManager>().AsSingle().NonLazy();
}

void LoginSceneCustomSignalsInstaller::InstallBindings(engine::Container& c) {
  using Ids = CommonDefinitions::CustomSignalIDs;
  // Three bindings of one type are told apart by their id alone. The login flow looks up
  // SceneModulesLoaded this way, so an id dropped from this list would make it treat the modules
  // as loaded.
  for (auto id : {Ids::OnPlayfabLoginCompleted, Ids::SceneModulesLoaded, Ids::LocalizationLoaded})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
}

// ---- the scene ----

void BuildLoginScene(engine::Scene& scene) {
  // The canvas comes first because the layout, the privacy window, the popups and the overlap
  // layer are all built on it.
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  LoginSceneObjects layout = BuildLoginSceneLayout(canvas);
  PrivacyWindowObjects privacy = BuildPrivacyWindow(scene, canvas);
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);

  auto& settings = scene.CreateObject("LoginSceneSettings").AddComponent<LoginSceneSettings>();
  // Set here, ahead of the backend installer, which receives the address of this configuration
  // further down.
  settings.googleEmailLoginConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();

  // The outside services that start with the game (kept across scene loads).
  engine::GameObject& services = scene.CreateObject("OutsideServices");
  services.AddComponent<FacebookInitializeManager>();
  services.AddComponent<AppsFlyerInitializeManager>();

  // The interface sounds of the buttons and popups ("PlaySound").
  engine::GameObject& audio = scene.CreateObject("Audio");
  // The source sits on a child object and the controller on the parent; the installer below is
  // given both.
  auto& interfaceSource = audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  auto& interfaceSounds = audio.AddComponent<InterfaceSoundController>();

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<LoginSceneCustomSignalsInstaller>();
  // The bundle stack (with the readers of packaged tables the sound tables are loaded with).
  installers.AddComponent<BasicLoadersInstaller>();
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& sounds = installers.AddComponent<InterfaceSoundInstaller>();
  sounds.controller = &interfaceSounds;
  sounds.interfaceAudioSource = &interfaceSource;
  sounds.soundsConfig = settings.interfaceSounds;
  installers.AddComponent<FirebaseInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  installers.AddComponent<AmplitudeEventsStorageInstaller>();
  installers.AddComponent<AmplitudeAnalyticsInstaller>();
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  // The backend gets addresses and not copies, so a later change to the settings object is visible
  // through them.
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  // Game-design analytics, sent in batches; what is still queued goes when the scene ends.
  installers.AddComponent<AnalyticsEventLoggerInstaller>();
  InstallPrivacyWindow(installers, privacy);
  auto& login = installers.AddComponent<LoginSceneInstaller>();
  // These two texts come from the layout built above; they are the references that
  // CheckDependencies tests.
  login.connectingText = layout.connectingText;
  login.bundleNumberText = layout.bundleNumberText;
  // Of the two scenes built here, this one alone installs the packages loader and has the starter
  // watch it.
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  // Every later switch needs the package lists: the screen stays up until their header is confirmed.
  AddSceneSwitching(scene, canvas, installers, /*menuLoader=*/true).Watch<BundlePackagesLoader>();
}

SceneStarterInstaller& AddSceneSwitching(engine::Scene& scene, SceneCanvasObjects& canvas,
                                         engine::GameObject& installers, bool menuLoader) {
  // The localisation service is watched here but not installed here: the caller must add
  // LocalizationServiceInstaller itself, as both builders do.
  AddLoadingScreen(scene, canvas, installers);
  installers.AddComponent<AddressablesManagerInstaller>();
  installers.AddComponent<SceneLoadingManagersInstaller>().menuLoader = menuLoader;
  auto& starter = installers.AddComponent<SceneStarterInstaller>();
  starter.Watch<LocalizationService>();
  // Returning the starter's installer lets the login scene chain a further Watch, while the menu
  // scene ignores the result.
  return starter;
}

void BuildMenuScene(engine::Scene& scene) {
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  // The stretch anchors make the background fill the workspace at whatever size it has.
  ui::Image(ui::Rect(*canvas.workspace, {.name = "Background", .anchors = ui::kStretch}),
            {.color = kBackground});
  // The login scene's settings class is reused for its two font sets; its other members keep their
  // defaults and are not handed to an installer here.
  auto& settings = scene.CreateObject("MenuSceneSettings").AddComponent<LoginSceneSettings>();
  engine::GameObject& installers = scene.CreateObject("Installers");
  // The menu scene binds the same signal ids afresh for its own container.
  installers.AddComponent<LoginSceneCustomSignalsInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  AddSceneSwitching(scene, canvas, installers, /*menuLoader=*/false);
}

}  // namespace tickle
