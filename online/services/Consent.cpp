/*
 * Holds start-up work back until one stored preference exists: early requests queue in an engine
 * module and run in Grant, later ones run on the spot. Grant does not write the preference, so its
 * caller stores it first.
 */
#include "online/services/Consent.h"

#include <vector>

#include "core/logging/CustomLogger.h"
#include "engine/Engine.h"
#include "engine/storage/PlayerPrefs.h"

namespace tickle {

namespace {

struct Waiting {
  std::vector<std::function<void()>> starts;
};

Waiting& List() { return engine::Engine::Get().Module<Waiting>(); }

}  // namespace

bool Consent::Given() { return engine::PlayerPrefs::HasKey("PrivacyPolicyAgreed"); }

void Consent::WhenGiven(std::function<void()> start) {
  if (!start) return;
  if (Given()) {
    start();
    return;
  }
  List().starts.push_back(std::move(start));
}

void Consent::Grant() {
  // A start may ask for another one: take the list first.
  std::vector<std::function<void()>> starts = std::move(List().starts);
  // A moved-from vector has no promised content, hence the explicit clear before new requests can
  // arrive.
  List().starts.clear();
  for (auto& start : starts) start();
}

bool Consent::Allows(std::string_view title, std::string_view what) {
  if (Given()) return true;
  CustomLogger::LogMessage(title, "{0} dropped, cuz the privacy policy is not accepted yet", what);
  return false;
}

}  // namespace tickle
