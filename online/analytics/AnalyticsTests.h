#pragma once
// A diagnostic component that fires game-design events with sample values from public
// operations a debug screen's buttons can call. When it starts it signs in through the scene's
// `LoginManager` and logs "Successfull login" or "Fail on login".

#include <cstdint>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"

namespace tickle {

class AnalyticsEventLogger;
class LoginManager;
class PlayfabManager;

class AnalyticsTests : public engine::Component, public engine::IInjectable {
 public:
  // Editor-set sample values.
  std::int64_t TimeUntilFirstPurchase = 500;
  int episodeNumber = 1;
  std::string item1Name;
  std::string item2Name;

  // Takes `AnalyticsEventLogger`, and where bound `PlayfabManager` and `LoginManager`.
  void Inject(const engine::Resolver& resolver) override;
  void Start() override;

  void AdTest();  // "example skip"
  void EnergyPanelClickedTest();
  void HardCurrencyPanelClickedTest();
  void ItemPurchased();                 // item1Name with "SC", then item2Name with "HC"
  void TimeUntilFirstPurchaseTest();    // the field, then the field + 500
  void UserAgreementReadTimeLogTest();  // the field, then the field + 500
  void EpisodeSelectedTest();           // episodeNumber
  void ZoneSelectedTest();              // 3, 4, 4
  void TutorialRepeat();                // "test_tutorial1"
  void GetFreeCoinsClickedTest();

 private:
  AnalyticsEventLogger* eventLogger = nullptr;
  PlayfabManager* manger = nullptr;
  LoginManager* loginManager = nullptr;
};

}  // namespace tickle
