/*
 * Assembles a scene around the shop and the energy popup, then starts it with a routine. The
 * builder creates the canvases, the windows and an object full of installers, and hands the
 * installers pointers to settings kept in a component of the scene. The starter component takes
 * over at run time: it loads the texts, announces that the modules are loaded, waits for the
 * sign-in and the shop data, and may open one window by itself. Four buttons reach the same views
 * through references that are tested at each click.
 */
#include "shop/scene/ShopShowcaseScene.h"

#include <memory>
#include <string>

#include "core/definitions/CommonDefinitions.h"
#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "online/backend/PlayfabManagerInstaller.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "shop/energy/EnergyPopupBuilder.h"
#include "shop/window/ModalCanvasStack.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopInstallers.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/layout/Ui.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

const engine::Color kBackground = engine::Color::FromRgba32(0x2B, 0x1B, 0x2E);
const engine::Color kButton = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);

// Holds the configs by value for the installers, which keep only pointers to them. Living in a
// component, they outlast the function that builds the scene.
class ShopShowcaseSettings : public engine::Component {
 public:
  AutoRepeaterConfig autoRepeaterConfig;
  GoogleSignInLoginConfig googleConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
};

class ShopShowcaseSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    // Each id gets a cached signal of its own, so those who resolve the same id share one object
    // and can hear each other.
    for (const char* id :
         {"SceneModulesLoaded", "LocalizationLoaded", "PlaySound", "OnPlayfabLoginCompleted"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
  }
};

// Loads the tables, signs in when needed, asks for the balances and, for pictures, opens the part
// the setting names once the shop has its data.
class ShopShowcaseStarter : public engine::Component, public engine::IInjectable {
 public:
  // Filled in by the scene builder after the component is added; the routine tests both before
  // using them.
  engine::Ref<ShopRootView> shopView;
  engine::Ref<EnergyPopupView> energyView;

  void Inject(const engine::Resolver& r) override {
    // The scene's installers bind every one.
    r.Required(localization_, loader_);
    needsUpdate_ = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::CurrenciesBalanceNeedsUpdate);
    modulesLoaded_ = r.Resolve<CustomSignal>("SceneModulesLoaded");
  }

  // The tables are requested and the language is chosen before "SceneModulesLoaded" is invoked, so
  // its listeners run after both calls. The routine starts last because it can wait over many
  // frames.
  void Start() override {
    localization_->UpdateLocalization({"Shop.xlsx - Common", "EnergyPopup.xlsx - Common",
                                       "PopupMessages.xlsx - Common", "PopupMessages.xlsx - Buying",
                                       "PopupMessages.xlsx - Errors"});
    const std::string language = engine::Settings::Get().GetString("shopShowcase.language");
    // An empty setting leaves the current language as it is.
    if (!language.empty()) localization_->SetCurrentLanguageAbbriviature(language);
    modulesLoaded_->Invoke();
    StartRoutine(Run(this));
  }

 private:
  // A static routine that gets the component as a parameter: the pointer is copied into the
  // routine's own state and is used again after each wait.
  static engine::Routine Run(ShopShowcaseStarter* self) {
    auto client = PlayfabClientLibrary::Get();
    if (client && !client->IsClientLoggedIn()) {
      // Shared between the routine and both callbacks, so the flag stays valid whichever of them
      // lives longest. Success and failure both set it: a failed sign-in ends the wait too, and
      // the steps below still run.
      auto done = std::make_shared<bool>(false);
      services::backend::LoginWithCustomIdRequest request;
      request.customId = "shop-showcase-" + engine::SystemInfo::deviceUniqueIdentifier();
      client->LoginWithCustomId(
          request, [done](const services::backend::LoginResult&) { *done = true; },
          [done](const services::backend::BackendError&) { *done = true; });
      while (!*done) co_await engine::NextFrame();
    }
    // The balances and the reload are asked for after the sign-in wait, so with a client that had
    // to sign in, both follow the login's answer. The loop then checks the progress once per
    // frame; until it reaches 1 nothing is opened.
    self->needsUpdate_->Invoke();
    self->loader_->ReloadIfFailed();
    while (self->loader_->GetLoadProgress() < 1) co_await engine::NextFrame();
    const std::string show = engine::Settings::Get().GetString("shopShowcase.show");
    if (show == "energy" && self->energyView) self->energyView->OpenPopupClicked();
    // Maps the setting to the layout's tab numbers, which are 1, 3 and 4: "coins" gives 3. Any
    // other text, "energy" included, gives 0 and opens no tab.
    const int tab = show == "bestOffers" ? 1 : show == "coins" ? 3 : show == "crystals" ? 4 : 0;
    if (tab && self->shopView) self->shopView->OpenShopClicked(tab);
  }

  LocalizationService* localization_ = nullptr;
  CustomSignal* needsUpdate_ = nullptr;
  CustomSignal* modulesLoaded_ = nullptr;
  ShopBundlesDataLoader* loader_ = nullptr;
};

}  // namespace

void BuildShopShowcaseScene(engine::Scene& scene) {
  // The backend answers only a client that names its version, as the login scene does.
  GameVersionService version(nullptr);
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  ui::Image(ui::Rect(ws, {.name = "Background", .anchors = ui::kStretch}), {.color = kBackground});

  engine::GameObject& owner = scene.CreateObject("ShopShowcase");
  // Created before the installers, which are given the addresses of its fields further down.
  auto& settings = owner.AddComponent<ShopShowcaseSettings>();
  auto& starter = owner.AddComponent<ShopShowcaseStarter>();

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<ShopShowcaseSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  localization.languageBasicFonts = &settings.basicFonts;
  localization.languageAdvancedFonts = &settings.advancedFonts;
  auto& backend = installers.AddComponent<PlayfabManagerInstaller>();
  backend.autoRepeaterConfig = &settings.autoRepeaterConfig;
  backend.googleEmailLoginConfig = &settings.googleConfig;

  // The energy popup has a canvas of its own above the shop's (whose touches are off while the
  // shop is closed), under the popups and the wait circle.
  ShopWindowObjects shop = BuildShopWindow(scene, canvas, installers);
  SceneCanvasObjects energyCanvas = AddWorkspaceCanvas(scene, canvas, "EnergyPopupCanvas", 60);
  EnergyPopupObjects energy = BuildEnergyPopup(energyCanvas.workspace->gameObject(), installers);
  // Needs both windows' canvases, so it follows their builders. The order in this list matters
  // only between equal sorting orders, as the stack sorts the canvases itself.
  installers.AddComponent<ModalCanvasStackInstaller>().canvases = {shop.canvas.canvas, energyCanvas.canvas};
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);
  // The starter was added before the windows existed, so its references are set here.
  starter.shopView = shop.rootView;
  starter.energyView = energy.view;

  // The buttons capture these references, not the bare pointers, so a click on a button whose view
  // is gone is ignored.
  engine::Ref<ShopRootView> shopView(shop.rootView);
  engine::Ref<EnergyPopupView> energyView(energy.view);
  struct Entry {
    const char* caption;
    int tab;  // 0: the energy popup; 2: the shop button's toggle
  };
  // 0 and 2 can serve as special codes because the shop's own tabs are numbered 1, 3 and 4. A tab
  // numbered 2 would clash with the toggle.
  const Entry entries[] = {{"Shop", 2}, {"Coins", 3}, {"Crystals", 4}, {"Energy", 0}};
  for (int i = 0; i < 4; ++i) {
    const int tab = entries[i].tab;
    // Buttons 280 wide at steps of 320 leave gaps of 40: they start at x 360, 680, 1000 and 1320,
    // and the last ends at 1600 of the 1920.
    ui::TextButton(ws, {.name = std::string(entries[i].caption) + "Button",
                        .anchors = ui::Area({360.f + i * 320.f, 480, 280, 120}, {1920, 1080}),
                        .color = kButton,
                        .caption = {.text = entries[i].caption, .fontSize = 48}})
        .button.onClick.AddPersistentListener([shopView, energyView, tab] {
          // `tab` is captured by value, as the table of entries ends with this function. The three
          // conditions exclude one another, so a click opens at most one window.
          if (tab == 0 && energyView) energyView->OpenPopupClicked();
          if (tab == 2 && shopView) shopView->ShopButtonClicked();
          if (tab > 2 && shopView) shopView->OpenShopClicked(tab);
        });
  }
}

}  // namespace tickle
