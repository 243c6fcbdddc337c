/*
 * Builds the login scene and the smaller menu scene in code: first the visible objects, then an
 * owner object with the settings, then the installers that bind the services to those objects. Raw
 * pointers made in the first two steps are handed to the installers, so the order matters and the
 * scene must keep the objects alive. LoginSceneInstaller binds the login flow and the texts it
 * touches. Both scenes finish with AddSceneSwitching, which adds the loading screen and the
 * starter that watches for services to be ready.
 */
#include "online/loginscene/LoginScene.h"

#include <memory>

#include "content/assets/AddressablesManager.h"
#include "content/assets/Extractors.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/bundles/BundlePackagesLoader.h"
#include "content/loading/layout/LoadingScreenLayout.h"
#include "content/scenes/SceneLoading.h"
#include "content/scenes/SceneStarters.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/logging/CustomLogger.h"
#include "core/signals/CustomSignal.h"
#include "engine/media/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "media/audio/SoundConfig.h"
#include "media/audio/SoundControllers.h"
#include "online/ads/AdsInitializeService.h"
#include "online/analytics/AmplitudeInstallers.h"
#include "online/analytics/AnalyticsEventLoggerInstaller.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/loginscene/ConnectionAnimation.h"
#include "online/loginscene/LoginFlowManager.h"
#include "online/loginscene/PrivacyPolicy.h"
#include "online/loginscene/PrivacyPolicySnapScroll.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/signin/GameVersion.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

const engine::Color kBackground = engine::Color::FromRgba32(0x2B, 0x1B, 0x2E);
const engine::Color kCard = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
const engine::Color kInk = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
const engine::Color kAccent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
// Black at 60 percent opacity, so the scene stays faintly visible behind the card.
const engine::Color kDim = engine::Color(0, 0, 0, 0.6f);

// The scene's own settings objects, as its editor would have kept them.
class LoginSceneSettings : public engine::Component {
 public:
  // Installers receive the addresses of these members, except the shared interfaceSounds. They
  // must therefore stay in place while the scene's services use them, which being part of a
  // component on the owner object gives them.
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleEmailLoginConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  std::shared_ptr<SoundConfig> interfaceSounds = std::make_shared<SoundConfig>("InterfaceSounds");
};

// Plain pointers into the built window, used to wire the installers. The scene owns the objects,
// so the pointers hold only while it lives.
struct PrivacyObjects {
  engine::CanvasGroup* window = nullptr;
  engine::Button* agree = nullptr;
  engine::LayoutGroup* layout = nullptr;
  engine::RectTransform* texts = nullptr;
  engine::RectTransform* visible = nullptr;
  engine::RectTransform* pivot = nullptr;
  engine::ScrollRect* scroll = nullptr;
  PrivacyPolicySnapScroll* snapScroll = nullptr;
};

// The privacy window on a canvas of its own, above the scene and below the popups: a dimmed
// backdrop, the card with the title, the scrolling policy text and the accept button.
PrivacyObjects BuildPrivacyWindow(engine::Scene& scene, SceneCanvasObjects& sceneCanvas) {
  PrivacyObjects out;
  SceneCanvasObjects canvas = AddWorkspaceCanvas(scene, sceneCanvas, "PrivacyPolicyCanvas", 50);
  engine::GameObject& ws = canvas.workspace->gameObject();
  engine::RectTransform& window = CreateStretched(ws, "PrivacyPolicyWindow");
  out.window = &window.gameObject().AddComponent<engine::CanvasGroup>();
  // Hidden until the controller shows it.
  out.window->SetAlpha(0);
  // Zero alpha hides only the drawing. Without these two calls the invisible window would still
  // take the clicks meant for the scene behind it.
  out.window->SetInteractable(false);
  out.window->SetBlocksRaycasts(false);
  CreateStretched(window.gameObject(), "Backdrop").gameObject().AddComponent<engine::Image>().SetColor(kDim);

  // The card holds the title, the text view and the button at fixed places. It has no layout
  // group: the workspace fitter rescales the heights of a column's children by the canvas
  // scale, which on any screen but 1920 x 1080 would push the button out of the card.
  const engine::Rect cardArea{310, 90, 1300, 900};
  engine::RectTransform& card = CreateInArea(window.gameObject(), "Card", cardArea);
  AddPanel(card, kCard);
  const engine::Vector2 cardSize{cardArea.width, cardArea.height};
  // Positions are relative to the card. The button spans 50 to 160, the text view 190 to 760 and
  // the title 780 to 870, so they do not overlap within the height of 900. Changing one height
  // means checking its neighbours. The button is centred: 450 + 400 + 450 = 1300.
  const engine::Rect titleArea{60, 780, 1180, 90}, viewArea{60, 190, 1180, 570}, agreeArea{450, 50, 400, 110};
  AddLabel<LocalizedText>(card.gameObject(), "Title", titleArea, cardSize, "PrivacyPolicyTitle|Bold", 56,
                          kInk);

  engine::RectTransform& view = CreateInArea(card.gameObject(), "TextsView", viewArea, cardSize);
  view.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 0.03f));
  // The mask cuts off text that scrolls beyond the view; without it the column would draw over the
  // title and the button.
  view.gameObject().AddComponent<engine::RectMask2D>();
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.SetHorizontal(false);
  engine::RectTransform& viewport = CreateStretched(view.gameObject(), "Viewport");
  scroll.SetViewport(&viewport);
  // The text column lays its blocks out itself, downward from the top, each as tall as its text.
  engine::RectTransform& content = engine::CreateUIObject(viewport.gameObject(), "Texts");
  // Anchored to both top corners with its pivot on the top edge, the column takes the viewport's
  // full width and grows downward. Its height starts at 0 because the blocks get their real
  // heights only later.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  scroll.SetContent(&content);
  // The pivot is a sibling of the text column, not its child, so it stays at the top of the
  // viewport while the column scrolls.
  engine::RectTransform& pivot = engine::CreateUIObject(viewport.gameObject(), "SnapPivot");
  pivot.SetAnchors({0, 1}, {1, 1});
  pivot.SetPivot({0.5f, 1});
  pivot.SetSizeDelta({0, 0});
  out.snapScroll = &view.gameObject().AddComponent<PrivacyPolicySnapScroll>();
  engine::Ref<PrivacyPolicySnapScroll> snap(out.snapScroll);
  // The snap scroll is told when a drag begins and ends, so it can tell the player's scrolling
  // from its own. The reference is checked because the listener could be called after the
  // component is gone.
  scroll.onBeginDrag.AddListener([snap](engine::PointerEventData&) {
    if (snap) snap->ManualScrolling(true);
  });
  scroll.onEndDrag.AddListener([snap](engine::PointerEventData&) {
    if (snap) snap->ManualScrolling(false);
  });
  out.texts = &content;
  out.visible = &viewport;
  out.pivot = &pivot;
  out.scroll = &scroll;
  // The numbers are only starting heights: the size fitter added to each block replaces them with
  // the height of the wrapped text, which differs between languages.
  const std::pair<const char*, float> blocks[] = {{"PrivacyPolicyIntro", 60},
                                                  {"PrivacyPolicyData", 160},
                                                  {"PrivacyPolicyAnalytics", 110},
                                                  {"PrivacyPolicyAds", 110}};
  for (auto [key, height] : blocks) {
    engine::RectTransform& block = engine::CreateUIObject(content.gameObject(), key);
    block.SetAnchors({0.5f, 1}, {0.5f, 1});
    block.SetPivot({0.5f, 1});
    // A width of 1120 centred in the 1180 wide view leaves 30 on each side. The width is fixed so
    // that the text wraps and only the height has to follow it.
    block.SetSizeDelta({1120, height});
    auto& text = block.gameObject().AddComponent<LocalizedText>();
    // The key and the style go in as one string, as in "PrivacyPolicyIntro|Regular"; the title and
    // the button use "|Bold" in the same way.
    text.SetText(std::string(key) + "|Regular");
    text.SetFontSize(40);
    text.SetColor(kInk);
    text.SetAlignment(engine::TextAnchor::UpperLeft);
    text.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    // The text takes no pointer hits of its own, so a drag that starts on a word is left to the
    // view behind it.
    text.SetRaycastTarget(false);
    // The block is as tall as its text; the window switches both off while out of view.
    block.gameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    block.gameObject().AddComponent<PrivacyPolicyElement>();
  }

  LocalizedText* caption = nullptr;
  out.agree = &AddTextButton<LocalizedText>(card.gameObject(), "AgreeButton", agreeArea, cardSize, kAccent,
                                            "PrivacyPolicyAgree|Bold", 48, {}, &caption);
  return out;
}

}  // namespace

// ---- installers ----

bool LoginSceneInstaller::CheckDependencies() {
  // Each missing reference gets its own log line, and the result is true even then.
  // InstallBindings copes with a missing connecting text by leaving that binding out.
  constexpr std::string_view kTitle = "LoginSceneInstaller";
  if (!owner) CustomLogger::LogError(kTitle, "CheckDependencies failed, cuz 'owner' is null");
  if (!connectingText)
    CustomLogger::LogError(kTitle, "CheckDependencies failed, cuz 'connectingText' is null");
  if (!bundleNumberText)
    CustomLogger::LogError(kTitle, "CheckDependencies failed, cuz 'bundleNumberText' is null");
  return true;
}

void LoginSceneInstaller::InstallBindings(engine::Container& c) {
  // The text is bound for ConnectionAnimationView alone. Without that condition, any other class
  // asking for an engine::Text would be given this label.
  if (auto* text = connectingText.Get())
    c.Bind<engine::Text>().FromInstance(text).WhenInjectedInto<ConnectionAnimationView>();
  // The plain pointer is read now and captured by value, so the factory does not depend on this
  // installer when it runs. It may be null and is passed on as it is.
  engine::Text* version = bundleNumberText.Get();
  c.Bind<GameVersionService>()
      .FromMethod(
          [version](const engine::Resolver&) { return std::make_unique<GameVersionService>(version); })
      .AsSingle()
      .NonLazy();
  c.Bind<AdsInitializeService>().AsSingle();
  c.Bind<ConnectionAnimationView>().AsSingle();
  c.Bind<ConnectionAnimationModel>().AsSingle();
  c.Bind<ConnectionAnimationController>().AsSingle();
  // NonLazy has the flow created with the container, although no binding here asks for it; a lazy
  // one would wait for a first request.
  c.Bind<LoginFlowManager>().AsSingle().NonLazy();
}

void LoginSceneCustomSignalsInstaller::InstallBindings(engine::Container& c) {
  using Ids = CommonDefinitions::CustomSignalIDs;
  // All three signals have the same type, so the id is what tells them apart. Each id has one
  // cached instance, which lets sender and listener meet on the same object.
  for (auto id : {Ids::OnPlayfabLoginCompleted, Ids::SceneModulesLoaded, Ids::LocalizationLoaded})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
}

// ---- the scene ----

void BuildLoginScene(engine::Scene& scene) {
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  CreateStretched(ws, "Background").gameObject().AddComponent<engine::Image>().SetColor(kBackground);
  // The label is centred across the layout, 560 + 800 + 560 = 1920. It starts empty and disabled,
  // and is handed to the connection animation through LoginSceneInstaller.
  auto& connecting = AddLabel(ws, "ConnectingText", {560, 120, 800, 100}, {1920, 1080}, "", 56);
  connecting.SetEnabled(false);
  // The area ends at 1320 + 580 = 1900, and the right alignment keeps the text 20 from the screen
  // edge however long it is.
  auto& version = AddLabel(ws, "BundleVersionText", {1320, 20, 580, 60}, {1920, 1080}, "", 32,
                           engine::Color(1, 1, 1, 0.6f), engine::TextAnchor::MiddleRight);

  // These three builders share the scene canvas made above, so BuildSceneCanvas has to run before
  // them.
  PrivacyObjects privacy = BuildPrivacyWindow(scene, canvas);
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);

  engine::GameObject& ownerObject = scene.CreateObject("LoginSceneOwner");
  // A bare component is enough for an owner: it gives services that are not components something
  // to run routines on. The login flow's retry wait runs here and so ends with the scene.
  auto& owner = ownerObject.AddComponent<engine::Component>();
  auto& settings = ownerObject.AddComponent<LoginSceneSettings>();
  // The client id is filled in before the backend installer gets the address of this config below.
  settings.googleEmailLoginConfig.WebClientId = GoogleSignInLoginConfig::DefaultWebClientId();

  // The outside services that start with the game (kept across scene loads).
  engine::GameObject& services = scene.CreateObject("OutsideServices");
  services.AddComponent<FacebookInitializeManager>();
  services.AddComponent<AppsFlyerInitializeManager>();

  // The interface sounds of the buttons and popups ("PlaySound").
  engine::GameObject& audio = scene.CreateObject("Audio");
  auto& interfaceSource = audio.AddChild("InterfaceAudioSource").AddComponent<engine::AudioSource>();
  auto& interfaceSounds = audio.AddComponent<InterfaceSoundController>();

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<LoginSceneCustomSignalsInstaller>();
  // The bundle stack (with the readers of packaged tables the sound tables are loaded with).
  installers.AddComponent<BasicLoadersInstaller>().owner = &owner;
  installers.AddComponent<SoundsExtractorInstaller>();
  auto& sounds = installers.AddComponent<InterfaceSoundInstaller>();
  // The controller, its audio source and the sound table are separate objects; this installer is
  // the one place where they are brought together.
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
  backend.owner = &owner;
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleEmailLoginConfig;
  // Game-design analytics, sent in batches; what is still queued goes when the scene ends.
  installers.AddComponent<AnalyticsEventLoggerInstaller>().owner = &owner;
  auto& policy = installers.AddComponent<PrivacyPolicyInstaller>();
  policy.owner = &owner;
  // From here to the snap scroll, the pointers collected by BuildPrivacyWindow are passed on. The
  // text column and the viewport go to both installers, which must work on the same pair, while
  // the pivot and the scroll view go to the second alone.
  policy.windowCanvasGroup = privacy.window;
  policy.agreeButton = privacy.agree;
  policy.layoutGroupRect = privacy.layout;
  policy.containerFroTexts = privacy.texts;
  policy.visibleArea = privacy.visible;
  auto& policyScroll = installers.AddComponent<PrivacyPolicySnapScrollInstaller>();
  policyScroll.owner = &owner;
  policyScroll.snapScrollElementsContentRect = privacy.texts;
  policyScroll.snapScrollPivotRect = privacy.pivot;
  policyScroll.snapScrollRectTransform = privacy.visible;
  policyScroll.scrollRect = privacy.scroll;
  // Vertical matches the scroll view, whose horizontal movement was switched off when it was
  // built.
  policyScroll.snapScrollType = SnapScrollType::Vertical;
  policyScroll.spacing = 30;
  policyScroll.snapScrollMonoBehaviour = privacy.snapScroll;
  auto& login = installers.AddComponent<LoginSceneInstaller>();
  login.owner = &owner;
  login.connectingText = &connecting;
  login.bundleNumberText = &version;
  installers.AddComponent<BundlePackagesLoaderInstaller>();
  // Every later switch needs the package lists: the screen stays up until their header is confirmed.
  AddSceneSwitching(scene, canvas, installers, owner, /*menuLoader=*/true).Watch<BundlePackagesLoader>();
}

// Both scenes call this after their own installers. The starter is returned so that a scene can
// add more to watch: the menu scene waits for LocalizationService alone, the login scene for
// BundlePackagesLoader as well.
SceneStarterInstaller& AddSceneSwitching(engine::Scene& scene, SceneCanvasObjects& canvas,
                                         engine::GameObject& installers, engine::Component& owner,
                                         bool menuLoader) {
  AddLoadingScreen(scene, canvas, installers, owner);
  installers.AddComponent<AddressablesManagerInstaller>();
  // The flag is true for the login scene, whose flow asks for the menu, and false for the menu
  // scene itself.
  installers.AddComponent<SceneLoadingManagersInstaller>().menuLoader = menuLoader;
  auto& starter = installers.AddComponent<SceneStarterInstaller>();
  starter.Watch<LocalizationService>();
  return starter;
}

void BuildMenuScene(engine::Scene& scene) {
  // Only a background, the language texts and scene switching are set up here; there is no
  // sign-in, sound or popup canvas.
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  CreateStretched(canvas.workspace->gameObject(), "Background")
      .gameObject()
      .AddComponent<engine::Image>()
      .SetColor(kBackground);
  engine::GameObject& ownerObject = scene.CreateObject("MenuSceneOwner");
  auto& owner = ownerObject.AddComponent<engine::Component>();
  // The settings type of the login scene is reused, but only its two font tables are passed on
  // here.
  auto& settings = ownerObject.AddComponent<LoginSceneSettings>();
  engine::GameObject& installers = scene.CreateObject("Installers");
  // The menu scene has a container of its own, so the same signals are bound again here.
  installers.AddComponent<LoginSceneCustomSignalsInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  AddSceneSwitching(scene, canvas, installers, owner, /*menuLoader=*/false);
}

}  // namespace tickle
