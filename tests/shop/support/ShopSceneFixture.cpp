/*
 * Runs the shop scene against a backend service on a temporary database, through a transport that
 * keeps the requests and can drop replies. SetUp builds from the inside out, rules, service,
 * transport and client, and ends with a sign-in, so LoadShowcase starts with an account in place.
 * TearDown goes the other way, engine first. Waiting means ticking the game until a condition
 * holds or its limit of game seconds is used up, so a reply that never comes fails the test
 * instead of hanging it.
 */
#include "tests/shop/support/ShopSceneFixture.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "services/backend/InProcessTransport.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/scene/ShopShowcaseScene.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "tests/support/Pictures.h"

namespace tickle::testing {

namespace backend = services::backend;

void ShopTransport::Send(backend::BackendRequest request,
                         std::function<void(backend::BackendReply)> onReply) {
  // Recorded before the failure check, so dropped requests show up in Calls and Arguments too. A
  // copy is kept because the request itself is moved on below.
  sent_.push_back(request);
  const std::string function = request.body.value("FunctionName", "");
  // One set serves both kinds of name: "refillEnergy" matches the function inside an execute
  // request, while an operation's name fails all requests of that operation.
  if ((request.operation == backend::op::kExecuteFunction && failing.count(function)) ||
      failing.count(request.operation)) {
    // The request still reaches the inner transport, so the backend may carry it out; only the
    // reply is replaced. The caller sees the failure at the moment when the answer would have
    // come.
    inner_->Send(std::move(request), [onReply](backend::BackendReply) {
      onReply(backend::BackendReply::Failure(backend::ErrorCode::ConnectionError, "dropped by the test"));
    });
    return;
  }
  inner_->Send(std::move(request), std::move(onReply));
}

int ShopTransport::Calls(const std::string& function) const {
  return static_cast<int>(Arguments(function).size());
}

// A call without a parameter adds a null value instead of being left out, so the length equals the
// number of calls, which Calls depends on.
std::vector<backend::Json> ShopTransport::Arguments(const std::string& function) const {
  std::vector<backend::Json> out;
  for (const auto& r : sent_)
    if (r.operation == backend::op::kExecuteFunction && r.body.value("FunctionName", "") == function)
      out.push_back(r.body.value("FunctionParameter", backend::Json()));
  return out;
}

void ShopSceneFixture::SetUp() {
  LoggerFixture::SetUp();
  // This state belongs to the process and outlives a test, so it is cleared here and again at the
  // end of TearDown.
  PlayfabManager::ResetProcessState();
  std::string error;
  auto rules = backend::Rules::Load(engine::testing::ResourcesDir() / "Backend" / "rules.json", &error);
  ASSERT_TRUE(rules) << error;
  // The last chance to change the rules: they go into the config below, and the account is created
  // under them at sign-in.
  TuneRules(*rules);
  backend::BackendConfig config;
  config.databasePath = backendDir.path() / "backend.sqlite3";
  config.rules = *rules;
  config.durability = backend::Database::Durability::Normal;
  // The backend takes its time from the test's clock. The lambda captures `this`, which holds
  // because TearDown drops the backend while the fixture is alive.
  config.now = [this] { return clock().Now(); };
  config.passwordHashIterations = 1000;
  config.gameVersion = "";
  auto service = backend::BackendService::Open(config, &error);
  ASSERT_TRUE(service) << error;
  backend = std::shared_ptr<backend::BackendService>(std::move(service));
  transport = std::make_shared<ShopTransport>(std::make_shared<backend::InProcessTransport>(backend));
  client = std::make_shared<backend::BackendClient>(transport);
  PlayfabClientLibrary::Set(client);

  // A failed sign-in reports its error but leaves this flag false, so the wait also runs out its
  // default 20 seconds of game time and fails.
  bool signedIn = false;
  backend::LoginWithCustomIdRequest request;
  request.customId = "shop-test";
  client->LoginWithCustomId(
      request, [&](const backend::LoginResult&) { signedIn = true; },
      [&](const backend::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
  ASSERT_TRUE(TickUntil([&] { return signedIn; }));
}

void ShopSceneFixture::TearDown() {
  // The engine goes first, while the client its scene objects may use is still there. The rest
  // follows from user to used: client, transport, backend.
  engine::Engine::Reset();
  PlayfabClientLibrary::Reset();
  client.reset();
  transport.reset();
  backend.reset();
  PlayfabManager::ResetProcessState();
  LoggerFixture::TearDown();
}

void ShopSceneFixture::LoadShowcase(std::function<void(engine::Scene&)> extra) {
  engine::Screen::SetSize(1920, 1080);
  // `extra` is captured by copy, because the builder is stored and runs when the scene is loaded.
  engine::Scenes().RegisterScene(kShopShowcaseSceneName, [extra](engine::Scene& scene) {
    BuildShopShowcaseScene(scene);
    if (extra) extra(scene);
  });
  engine::Scenes().LoadScene(kShopShowcaseSceneName);
  // Resolve gives null for what it cannot find, so both pointers are checked on each frame. A
  // failed balance read also ends with progress 1, so the wait by itself does not prove that the
  // counts are known.
  ASSERT_TRUE(TickUntil([this] {
    auto* loader = Resolve<ShopBundlesDataLoader>();
    auto* balances = Resolve<CurrenciesContainerService>();
    return loader && balances && loader->GetLoadProgress() == 1 && balances->GetLoadProgress() == 1;
  })) << "the scene never had its balances and shop data";
}

bool ShopSceneFixture::TickUntil(const std::function<bool()>& done, double seconds) {
  // The condition is tested before the first tick, so one that already holds costs no frame, and
  // once more at the end for one met by the last tick.
  for (double t = 0; t < seconds && !done(); t += 1.0 / 60) Tick(1.0 / 60);
  return done();
}

engine::GameObject* ShopSceneFixture::Find(const std::string& path) {
  return engine::Scenes().GetActiveScene().Find(path);
}

std::string ShopSceneFixture::PopupText() {
  auto& p = Popups();
  if (!p.IsShown()) return "";
  switch (p.ShownKind()) {
    case PopupKind::Info:
      return p.popupInfoMessageText ? p.popupInfoMessageText->text() : "";
    case PopupKind::Dialog:
      return p.popupDialogMessageText ? p.popupDialogMessageText->text() : "";
    case PopupKind::Buy:
      return p.popupBuyText ? p.popupBuyText->text() : "";
    default:
      return "";
  }
}

void ShopSceneFixture::Tap(engine::RectTransform& rect) {
  engine::Vector3 c[4];
  rect.GetWorldCorners(c);
  // Corners 0 and 2 are opposite, so their mean is the centre: (100, 50) and (300, 90) give (200,
  // 70).
  const engine::Vector2 p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  engine::Input::PointerDown(0, p);
  // The frame between down and up lets the press be seen before its release; the one after lets
  // the click take effect before Tap returns.
  Tick();
  engine::Input::PointerUp(0, p);
  Tick();
}

void ShopSceneFixture::TapButton(const std::string& path) {
  engine::GameObject* object = Find(path);
  ASSERT_NE(object, nullptr) << path;
  Tap(*object->GetComponent<engine::RectTransform>());
}

bool ShopSceneFixture::Visible(const engine::GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  // The groups are tested one by one, their alphas not multiplied. A single one below 0.99 is
  // enough to hide the object, so a fade has to be nearly over.
  for (const engine::GameObject* g = &object; g; g = g->parent())
    if (auto* group = g->GetComponent<engine::CanvasGroup>(); group && group->alpha() < 0.99f) return false;
  return true;
}

std::filesystem::path ShopSceneFixture::Screenshot(const std::string& name) {
  const std::filesystem::path folder = engine::testing::PictureDir("shop");
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer renderer(960, 540);
  EXPECT_TRUE(renderer.ok()) << renderer.error();
  renderer.Render();
  const std::filesystem::path file = folder / (name + ".png");
  EXPECT_TRUE(renderer.SavePng(file)) << file;
  return file;
}

}  // namespace tickle::testing
