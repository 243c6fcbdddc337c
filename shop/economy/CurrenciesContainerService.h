#pragma once
// The player's coin ("SC") and crystal ("HC") balances as the backend last reported them, so that
// purchases can show the current count without asking. It decides nothing: the backend owns the
// balances and checks every purchase.
//
// Refreshes on "CurrenciesBalanceNeedsUpdate" (progress drops to 0, the old counts stay) and takes
// every "CurrenciesBalanceRecieved" [coins, crystals], whoever fired it (progress 1). A loadable
// module: a scene's loading screen waits for the first balance. A failed read completes the
// module with the counts it had (-1 before any balance), so that no loading screen waits for good.

#include <string>
#include <string_view>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"

namespace tickle {

class PlayfabManager;

class CurrenciesContainerService : public engine::Object,
                                   public engine::IInjectable,
                                   public engine::IInitializable,
                                   public ILoadable {
 public:
  // PlayfabManager and the two balance signals.
  void Inject(const engine::Resolver& resolver) override;
  // Subscribes to both signals.
  void Initialize() override;

  // The coin balance for "SC", the crystal balance for "HC" (exact comparison); -1 before the
  // first balance, and -1 with an error line for any other code.
  int GetCurrencyCountByCode(std::string_view currencyCode) const;
  int SoftCurrencyCount() const { return softCurrencyCount_; }
  int HardCurrencyCount() const { return hardCurrencyCount_; }

  float GetLoadProgress() override { return loadingProgress_; }
  std::string GetModuleName() override { return "CurrencyContainerService"; }

  // "CurrenciesBalanceNeedsUpdate": the payload is ignored.
  void UpdateCurrency(const SignalArgs& args);
  // "CurrenciesBalanceRecieved": [coins, crystals].
  void CurrencyBalanceReceived(const SignalArgs& args);

 private:
  PlayfabManager* playfabManager_ = nullptr;
  CustomSignal* currenciesBalanceNeedsUpdateSignal_ = nullptr;
  CustomSignal* currenciesBalanceRecievedSignal_ = nullptr;
  engine::Subscription needsUpdate_, received_;
  float loadingProgress_ = 0;
  int softCurrencyCount_ = -1;
  int hardCurrencyCount_ = -1;
};

// Binds the service once in the scene's container (a default: a scene's own binding wins).
void InstallCurrenciesContainerService(engine::Container& container);

}  // namespace tickle
