/*
 * Keeps the last reported coin and crystal balances and refreshes them on request. A "needs
 * update" signal leads to UpdateCurrency, which asks PlayfabManager; the counts do not come back
 * through that call's callback but through the "received" signal, handled by
 * CurrencyBalanceReceived. loadingProgress_ links the two steps: 0 while a request is open, 1 once
 * it has ended. Inject must run before Initialize, which uses the resolved signals.
 */
#include "shop/economy/CurrenciesContainerService.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/Currencies.h"

namespace tickle {

namespace {
constexpr Log kLog{"CurrenciesContainerService"};
using Ids = CommonDefinitions::CustomSignalIDs;
}  // namespace

void CurrenciesContainerService::Inject(const engine::Resolver& r) {
  playfabManager_ = r.Resolve<PlayfabManager>();
  currenciesBalanceNeedsUpdateSignal_ = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate);
  currenciesBalanceRecievedSignal_ = r.Resolve<CustomSignal>(Ids::CurrenciesBalanceRecieved);
}

void CurrenciesContainerService::Initialize() {
  needsUpdate_ = currenciesBalanceNeedsUpdateSignal_->Subscribe(
      CustomDelegate::Of(this, &CurrenciesContainerService::UpdateCurrency));
  received_ = currenciesBalanceRecievedSignal_->Subscribe(
      CustomDelegate::Of(this, &CurrenciesContainerService::CurrencyBalanceReceived));
}

// CurrencyCodes also lists energy and real money, but no count is held for them here, so "EG" ends
// in the error. A result of -1 alone does not tell an unknown code from a balance not yet
// received.
int CurrenciesContainerService::GetCurrencyCountByCode(std::string_view currencyCode) const {
  if (currencyCode == CurrencyCodes::Soft) return softCurrencyCount_;
  if (currencyCode == CurrencyCodes::Hard) return hardCurrencyCount_;
  kLog.Error("GetCurrencyCountByCode failed, cuz wrong 'currencyCode' {0}", std::string(currencyCode));
  return -1;
}

void CurrenciesContainerService::UpdateCurrency(const SignalArgs&) {
  // Only the progress is reset. With 120 coins on record, callers keep reading 120 until a new
  // balance arrives.
  loadingProgress_ = 0;
  // Without a manager no answer can follow, so the module is completed here to let a waiting
  // loading screen go on.
  if (kLog.Missing("UpdateCurrency", {{"playfabManager", playfabManager_}})) {
    loadingProgress_ = 1;
    return;
  }
  // The counts arrive through "CurrenciesBalanceRecieved", which the client fires after success.
  playfabManager_->GetCurrencies(
      Bind(this,
           [](CurrenciesContainerService*, const PlayfabManager::CurrenciesModel&) {
             kLog.Message("UpdateCurrency currencies recieved.");
           }),
      Bind(this, [](CurrenciesContainerService* self, const PlayfabManager::LibraryError& error) {
        CustomLogger::LogWarning("CurrencyContainerService", "UpdateCurrency error: {0} .Error code: {1}",
                                 error.errorMessage, error.httpCode);
        // Balances unknown (or as before), but the scene goes on; the backend still decides.
        self->loadingProgress_ = 1;
      }));
}

// Also runs for balances that UpdateCurrency did not ask for. Both values are checked before
// either is stored, so an unusable payload cannot replace just one of the counts.
void CurrenciesContainerService::CurrencyBalanceReceived(const SignalArgs& args) {
  const int* soft = args.Get<int>(0);
  const int* hard = args.Get<int>(1);
  if (!soft || !hard) {
    kLog.Error("CurrencyBalanceReceived failed, cuz the payload is not [coins, crystals]!");
    return;
  }
  loadingProgress_ = 1;
  softCurrencyCount_ = *soft;
  hardCurrencyCount_ = *hard;
}

void InstallCurrenciesContainerService(engine::Container& container) {
  container.Bind<CurrenciesContainerService>().AsSingle().IfNotBound();
}

}  // namespace tickle
