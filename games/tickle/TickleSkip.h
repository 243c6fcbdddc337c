#pragma once
// The skip of a lost tickle level for crystals: a question at the level's price, the charge through
// "skipLevel", the crystal shop when the balance is short, and on a paid skip the item's win clip
// before the end window shows the level as won.

#include <functional>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "games/tickle/TickleEndGameWindow.h"

namespace tickle {

class PopupManager;
class PlayfabManager;
class ItemsSoundController;
class TickleGameVideoPlayer;
class TickleGameVideoSkipController;
class CurrenciesContainerService;
class CircleWaitController;
class ShopRootModel;
class FacebookAnalyticsEventLogger;
class AppsFlyerAnalyticsEventLogger;
struct SkipResult;
struct PlayfabCommunicationError;

class TickleGameSkipManager : public engine::Object,
                              public engine::IInjectable,
                              public ITickleGameSkipManager {
 public:
  static constexpr const char* SkipKey = "SkipKey";
  static constexpr const char* BuyCurrencyMessageTemplateKey = "BuyCurrencyMessageTemplate";
  static constexpr const char* SkipSuccessKey = "skipLevelSuccess";
  static constexpr const char* SpendItemName = "skipTickleGameLevel";

  // The popups and the backend client (required); the rest when bound.
  void Inject(const engine::Resolver& r) override;
  // Asks; on yes charges through "skipLevel". Only code 0 with `isSuccess` counts as a skip; then
  // the success popup's OK plays the win clip and runs `onSkipConfirmed`.
  void SkipGame(const TickleEndGameWindowConfig& config, std::function<void()> onSkipConfirmed) override;
  // Plays the win clip, then hands `config` to the end window.
  void BuySkipHandler(const TickleEndGameWindowConfig& config);

 private:
  void OnSkipResult(const TickleEndGameWindowConfig& config, const std::function<void()>& onSkipConfirmed,
                    const SkipResult& r);
  void OnSkipError(const PlayfabCommunicationError& error);
  void ShowEndWindow(const TickleEndGameWindowConfig& config);

  PlayfabManager* playfabManager = nullptr;
  PopupManager* popupManager = nullptr;
  // Looked up at first use: the end window reaches this skipper in turn.
  engine::Lazy<ITickleEndGameWindow> endGameController;
  ItemsSoundController* itemsSoundController = nullptr;
  TickleGameVideoPlayer* videoPlayer = nullptr;
  TickleGameVideoSkipController* videoSkipController = nullptr;
  CurrenciesContainerService* currencies = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  ShopRootModel* shopRootModel = nullptr;
  FacebookAnalyticsEventLogger* facebookAnalyticsEventLogger = nullptr;
  AppsFlyerAnalyticsEventLogger* appsFlyerAnalyticsEventLogger = nullptr;
};

}  // namespace tickle
