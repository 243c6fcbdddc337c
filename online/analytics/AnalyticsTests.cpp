/*
 * Drives the shared `AnalyticsEventLogger` by hand with fixed or editor-set values, so each event
 * can be checked from end to end. Injection supplies the logger and, where bound, the login
 * manager; `Start` then attempts the login. The event operations neither wait for the login nor
 * check its outcome, and they do nothing while the logger is null.
 */
#include "online/analytics/AnalyticsTests.h"

#include "core/logging/CustomLogger.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/backend/LoginManager.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

void AnalyticsTests::Inject(const engine::Resolver& resolver) {
  eventLogger = resolver.Resolve<AnalyticsEventLogger>();
  resolver.Optional(manger, loginManager);
}

void AnalyticsTests::Start() {
  // A missing login manager is reported with the same text as a refused login, so the log alone
  // does not tell them apart.
  if (!loginManager) {
    CustomLogger::Log("Fail on login");
    return;
  }
  // The callbacks capture nothing, so they stay valid if the login ends after this component is
  // gone.
  loginManager->Login([](const services::backend::LoginResult&) { CustomLogger::Log("Successfull login"); },
                      [](const std::string&) { CustomLogger::Log("Fail on login"); });
}

void AnalyticsTests::AdTest() {
  if (eventLogger) eventLogger->AdWasNotWatchedAfterProposal("example skip");
}
void AnalyticsTests::EnergyPanelClickedTest() {
  if (eventLogger) eventLogger->EnergyPanelClicked();
}
void AnalyticsTests::HardCurrencyPanelClickedTest() {
  if (eventLogger) eventLogger->HardCurrencyPanelClicked();
}
void AnalyticsTests::ItemPurchased() {
  if (!eventLogger) return;
  // Sends two events, one per currency code. Item names not set in the editor go out empty.
  eventLogger->ItemPurchased(item1Name, "SC");
  eventLogger->ItemPurchased(item2Name, "HC");
}
void AnalyticsTests::TimeUntilFirstPurchaseTest() {
  if (!eventLogger) return;
  // With the default of 500 this sends 500 and then 1000.
  eventLogger->TimeUntilFirstPurchase(TimeUntilFirstPurchase);
  eventLogger->TimeUntilFirstPurchase(TimeUntilFirstPurchase + 500);
}
void AnalyticsTests::UserAgreementReadTimeLogTest() {
  if (!eventLogger) return;
  // The field is 64-bit but this event takes 32, so the field plus 500 must stay within 2147483647
  // to arrive unchanged.
  eventLogger->UserAgreementReadTimeLog(static_cast<std::int32_t>(TimeUntilFirstPurchase));
  eventLogger->UserAgreementReadTimeLog(static_cast<std::int32_t>(TimeUntilFirstPurchase + 500));
}
void AnalyticsTests::EpisodeSelectedTest() {
  if (eventLogger) eventLogger->EpisodeSelected(episodeNumber);
}
void AnalyticsTests::ZoneSelectedTest() {
  if (!eventLogger) return;
  // The repeated 4 sends the same zone twice, giving three events in all.
  for (int zone : {3, 4, 4}) eventLogger->ZoneSelected(zone);
}
void AnalyticsTests::TutorialRepeat() {
  if (eventLogger) eventLogger->TutorialRepeat("test_tutorial1");
}
void AnalyticsTests::GetFreeCoinsClickedTest() {
  if (eventLogger) eventLogger->GetFreeCoinsClicked();
}

}  // namespace tickle
