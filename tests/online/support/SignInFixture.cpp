#include "tests/online/support/SignInFixture.h"

#include <chrono>
#include <thread>

#include "core/definitions/CommonDefinitions.h"
#include "engine/storage/PlayerPrefs.h"
#include "online/backend/PlayfabUserLanguageSetterService.h"
#include "online/backend/UserAccountInfoStorage.h"
#include "online/services/FacebookInitializeManager.h"
#include "online/services/PushNotificationsManager.h"
#include "online/services/ServiceClients.h"
#include "online/signin/CanAccessGameOnMaintainHelper.h"
#include "online/signin/GameVersion.h"
#include "online/signin/GoogleSignInLoginConfig.h"
#include "online/signin/LoginTypeSelectHelper.h"

namespace tickle::testing {

namespace backend = services::backend;

void SignInFixture::SetUp() {
  // The base goes first because the steps below use its temporary directory, event logger and
  // retry settings.
  OnlineFixture::SetUp();
  // A backend of its own that accepts the sign-in stand-in's tokens.
  backend::BackendConfig config = Config();
  // A separate file keeps this backend's data apart from that of the one the base has just opened.
  config.databasePath = backendDir / "signin.sqlite3";
  config.idTokenKey = services::signin::SharedTokenKey();
  std::string error;
  auto service = backend::BackendService::Open(std::move(config), &error);
  ASSERT_TRUE(service) << error;
  this->backend = std::shared_ptr<backend::BackendService>(std::move(service));
  // The base's transport and client are replaced too, so recorded requests and direct calls now
  // concern the new backend.
  transport =
      std::make_shared<RecordingTransport>(std::make_shared<backend::InProcessTransport>(this->backend));
  UseTransport(transport);

  services::signin::GoogleSignInStandInConfig googleConfig;
  googleConfig.tokenKey = services::signin::SharedTokenKey();
  google = std::make_shared<services::signin::GoogleSignIn>(googleConfig);
  ServiceClients::SetGoogleSignIn(google);
  UserAccountInfoStorage::ResetForTests();

  using Ids = CommonDefinitions::CustomSignalIDs;
  // These signals belong to the second container. The inherited Signal() resolves from the first
  // one, so a test watching the sign-in flow must resolve them from signin.
  for (auto id : {Ids::EnergyBalanceRecieved, Ids::CurrenciesBalanceRecieved, Ids::StarsBalanceRecieved,
                  Ids::OnPlayfabLoginCompleted, Ids::UserAccountInfoUpdated, Ids::EpisodeSpecialItemLoaded})
    signin.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
  signin.Bind<AnalyticsEventLogger>().FromInstance(&eventLogger);
  // The factory method reads retryConfig when the container creates the object, not when this
  // binding is made.
  signin.Bind<AutoRepeaterFabric>()
      .FromMethod(
          [this](const engine::Resolver&) { return std::make_unique<AutoRepeaterFabric>(retryConfig); })
      .AsSingle();
  signin.Bind<CanAccessGameOnMaintainHelper>().AsSingle();
  signin.Bind<LoginTypeSelectHelper>().AsSingle();
  signin.Bind<GameVersionChecker>().AsSingle();
  signin.Bind<PushNotificationsManager>().AsSingle();
  signin.Bind<PlayfabUserLanguageSetterService>().AsSingle();
  signin.Bind<UserAccountInfoStorage>().AsSingle();
  signin.Bind<PlayfabManager>().AsSingle();
  signin.Start();
  client_ = signin.Resolve<PlayfabManager>();
  ASSERT_NE(client_, nullptr);
  client_->Initialize(AutoRepeaterFabric(retryConfig));
}

void SignInFixture::TearDown() {
  // The services in this container are shut down before the clients and the backend they rely on
  // are released.
  signin.Shutdown();
  ServiceClients::Reset();
  google.reset();
  FacebookInitializeManager::ResetForTests();
  OnlineFixture::TearDown();
}

SignInFixture::LoginOutcome SignInFixture::Login(double seconds) {
  // The callbacks share ownership of the outcome, so one that arrives after this method has
  // returned still writes to live memory.
  auto out = std::make_shared<LoginOutcome>();
  client_->Login([out](const backend::LoginResult& r) { out->successes.push_back(r); },
                 [out](const std::string& e) { out->failures.push_back(e); });
  EXPECT_TRUE(TickWithSignIn([&] { return out->Calls() > 0; }, seconds)) << "the sign-in never answered";
  // The condition never holds, so this runs a full second of game time, about ten frames, in which
  // a duplicate callback would be added to the outcome.
  TickWithSignIn([] { return false; }, 1);
  return *out;
}

bool SignInFixture::TickWithSignIn(const std::function<bool()>& done, double seconds) {
  // With the default of 30 s this makes about 300 frames and so at least 300 ms of real time for
  // the other thread.
  for (double t = 0; t < seconds && !done(); t += 0.1) {
    // The Google sign-in answers on a thread of its own, in real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Tick(0.1);
  }
  return done();
}

int SignInFixture::StoredLoginType() const {
  // A new helper is used instead of the container's instance, so the answer does not depend on
  // state held in that instance.
  return static_cast<int>(LoginTypeSelectHelper().GetPreferredLoginType());
}

}  // namespace tickle::testing
