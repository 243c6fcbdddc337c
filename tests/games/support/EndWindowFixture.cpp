/*
 * Puts a game's end window into a scene of its own and drives it frame by frame. SetUp signs in
 * and provides the ad service, and BuildWindow then registers and loads the scene, fills the
 * localization and starts recording sounds. The scene's installer binds the signals and the test's
 * doubles that the window resolves. FramesUntil and Sounds work on the scene that BuildWindow left
 * running, so they belong after it.
 */
#include "tests/games/support/EndWindowFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/Offscreen.h"
#include "online/ads/AdsControllersInstaller.h"
#include "online/ads/AdsInitializeService.h"
#include "online/ads/AdsManager.h"
#include "online/services/ServiceClients.h"
#include "tests/support/Pictures.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {

namespace {

// The signals and the bind function must be filled in while the scene is being built, before the
// container calls InstallBindings.
class EndWindowServices : public engine::MonoInstaller {
 public:
  std::vector<std::string> signals;
  std::function<void(engine::Container&)> bind;
  void InstallBindings(engine::Container& c) override {
    for (const char* id : {"LocalizationLoaded", "PlaySound"}) c.Bind<CustomSignal>().WithId(id).AsCached();
    for (const auto& id : signals) c.Bind<CustomSignal>().WithId(id).AsCached();
    // A test may leave bind empty, and calling an empty std::function would throw.
    if (bind) bind(c);
    AdsControllersInstaller::Install(c);
  }
};

}  // namespace

void EndWindowFixture::SetUp() {
  OnlineFixture::SetUp();
  // BuildWindow and TearDown load other scenes, and the owner object has to outlive those changes.
  engine::DontDestroyOnLoad(owner->gameObject());
  ServiceClients::SetAds(ads = std::make_shared<services::ads::AdService>(services::ads::AdsConfig{}));
  SignIn();
}

void EndWindowFixture::TearDown() {
  // The window's scene is left first, so its objects go while the online services they use still
  // exist. The scene "Empty" is registered by BuildWindow.
  engine::Scenes().LoadScene("Empty");
  Tick();
  OnlineFixture::TearDown();
}

void EndWindowFixture::BuildWindow(const Window& window) {
  engine::Scenes().RegisterScene("Empty", [](engine::Scene& s) { s.CreateObject("Nothing"); });
  // The window is captured by value because this builder is stored and runs only when the scene is
  // loaded.
  engine::Scenes().RegisterScene(window.scene, [this, window](engine::Scene& s) {
    SceneCanvasObjects canvas = BuildSceneCanvas(s);
    auto& installers = s.CreateObject("Installers");
    auto& services = installers.AddComponent<EndWindowServices>();
    services.signals = window.signals;
    services.bind = window.bind;
    auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
    localization.languageBasicFonts = &basicFonts;
    localization.languageAdvancedFonts = &advancedFonts;
    window.build(canvas.workspace->gameObject(), installers);
    if (window.popups) {
      popupObjects = BuildPopupCanvas(s, canvas);
      BuildOverlapCanvas(s, canvas);
    }
  });
  engine::Scenes().LoadScene(window.scene);
  for (int i = 0; i < 4; ++i) Frame();  // the container starts, the sequences are filled
  if (auto* localization = Resolve<LocalizationService>())
    localization->UpdateLocalization({window.localizationTable});
  if (window.adsReady) {
    AdsInitializeService init;
    ASSERT_TRUE(init.Initialize());
    ASSERT_TRUE(FramesUntil([&] { return Resolve<AdsManager>()->GetIsSomeAdReady(); }, 10));
  }
  // Recording starts last, so sounds fired during the start of the scene are not counted.
  sounds.fires.clear();
  if (auto* playSound = Resolve<CustomSignal>("PlaySound")) sounds.Watch(*playSound);
}

bool EndWindowFixture::FramesUntil(const std::function<bool()>& done, double seconds) {
  // Ten seconds allow 600 frames. The condition is tested before each frame and once more after
  // the last, so a condition that already holds costs no frame.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

int EndWindowFixture::Sounds(const std::string& key) const {
  int n = 0;
  // A fire whose first argument is not a string is passed over.
  for (const auto& f : sounds.fires)
    if (auto* s = f.Get<std::string>(0); s && *s == key) ++n;
  return n;
}

void EndWindowFixture::SavePicture(const char* name, engine::Color background) {
  engine::OffscreenRenderer renderer(960, 540);
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  renderer.Render(background);
  ASSERT_TRUE(renderer.SavePng(engine::testing::PictureDir("games") / name).ok());
}

}  // namespace tickle::testing
