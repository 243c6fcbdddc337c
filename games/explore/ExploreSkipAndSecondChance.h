#pragma once
// The two ways out of a lost explore game that the end window offers: skipping the level for
// crystals, and a second chance (after a rewarded ad) that resumes the same game, same cards, with
// one more attempt, from the countdown and without the preview.

#include <functional>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"

namespace tickle {

class PopupManager;
class PlayfabManager;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;
class IExploreEndGameWindow;
class ExploreGameFlowManager;
class ExploreSequenceController;
class FaceWindowController;
class CurrenciesContainerService;
class ShopRootModel;
class GameTextController;
class GameAttemptsService;
struct SkipResult;
struct PlayfabCommunicationError;

// The pause window's settings button, shown again when play resumes.
class IGameSettingsShower {
 public:
  virtual ~IGameSettingsShower() = default;
  virtual void ShowSettings() = 0;
};

class ExploreGameSkipManager : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* ExploreKey = "skipExplore";
  static constexpr const char* BuyCurrencyMessageTemplateKey = "BuyCurrencyMessageTemplate";
  static constexpr const char* SkipExploreSuccessKey = "skipExploreSuccess";
  static constexpr const char* SpendItemName = "skipExploreGameLevel";

  // The popups and the backend client (required); the end window, balance, shop and the two
  // spending loggers when bound.
  void Inject(const engine::Resolver& r) override;
  // Asks; on yes charges through "skipLevel". Only code 0 with `isSuccess` counts as a skip; then
  // the success popup's OK switches the window to the explored result and runs `onSkipConfirmed`.
  void SkipGame(int crystalSkipPrice, std::function<void()> onSkipConfirmed);

 private:
  void OnSkipResult(int price, std::function<void()> onSkipConfirmed, const SkipResult& r);
  void OnSkipError(const PlayfabCommunicationError& error);
  void BuySkipHandler();

  PopupManager* popupManager = nullptr;
  IExploreEndGameWindow* endGameController = nullptr;
  CurrenciesContainerService* currencies = nullptr;
  PlayfabManager* playfabManager = nullptr;
  ShopRootModel* shopRootModel = nullptr;
  FacebookAnalyticsEventLogger* facebookAnalyticsEventLogger = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerAnalyticsEventLogger = nullptr;
};

class ExploreGameSecondChanceManager : public engine::IInjectable {
 public:
  // The flow manager, the row, the text and the attempts (required); the face window and the
  // pause window's settings when bound.
  void Inject(const engine::Resolver& r) override;
  void StartSecondChance();

 private:
  ExploreGameFlowManager* exploreGameFlowManager = nullptr;
  ExploreSequenceController* exploreSequenceController = nullptr;
  FaceWindowController* faceWindowController = nullptr;
  GameTextController* gameTextController = nullptr;
  IGameSettingsShower* gamePauseController = nullptr;
  GameAttemptsService* gameAttempts = nullptr;
};

}  // namespace tickle
