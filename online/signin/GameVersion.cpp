/*
 * Builds the client's version text, shares it with the backend client and checks it against a list
 * of permitted versions. `GameVersionService` has to be constructed before the check, because
 * `GameVersionChecker` reads the text back from `PlayfabManager`. Both sides of the comparison go
 * through `ParseClientVersion`.
 */
#include "online/signin/GameVersion.h"

#include <cctype>

#include "core/logging/Log.h"
#include "engine/platform/SystemInfo.h"
#include "online/backend/PlayfabManager.h"

namespace tickle {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<ClientVersion> ParseClientVersion(std::string_view text) {
  text = Trim(text);
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  // Eighteen digits always fit in a `long long`, so `std::stoll` below cannot throw for a number
  // out of range.
  if (digits == 0 || digits > 18) return std::nullopt;
  std::string_view rest = text.substr(digits);
  // The shortest accepted rest is four characters, such as " (a)".
  if (rest.size() < 4 || rest.substr(0, 2) != " (" || rest.back() != ')') return std::nullopt;
  // Drops the blank and both parentheses: for "31 (1.2.0)" the rest " (1.2.0)" has 8 characters,
  // and the 5 from index 2 are "1.2.0".
  std::string_view name = rest.substr(2, rest.size() - 3);
  if (name.empty() || name.find_first_of("()") != std::string_view::npos) return std::nullopt;
  ClientVersion v;
  v.code = std::stoll(std::string(text.substr(0, digits)));
  v.name = std::string(name);
  return v;
}

GameVersionService::GameVersionService(engine::Text* text) : bundleVersionText(text) {
  bundleNumber =
      std::to_string(engine::SystemInfo::versionCode()) + " (" + engine::SystemInfo::versionName() + ")";
  if (text) text->SetText(bundleNumber);
  PlayfabManager::SetGameVersion(bundleNumber);
}

void GameVersionService::HideBundleText() {
  if (auto* text = bundleVersionText.Get()) text->SetEnabled(false);
}

bool GameVersionChecker::CompareGameVersion(const std::vector<std::string>& gameVersions) const {
  constexpr Log kLog{"GameVersionChecker"};
  const std::string& client = PlayfabManager::GAME_VERSION();
  kLog.Message("CompareGameVersion, 'clientGameVersion' is {0}", client);
  auto mine = ParseClientVersion(client);
  if (!mine) {
    kLog.Error("CompareGameVersion failed, cuz the client version '{0}' is not of the form 'code (name)'!",
               client);
    // An unreadable client version matches nothing, not even an entry with the identical text.
    return false;
  }
  for (const std::string& entry : gameVersions) {
    auto listed = ParseClientVersion(entry);
    // Compares parsed fields, so "031 (1.2.0)" matches "31 (1.2.0)".
    if (listed && *listed == *mine) {
      kLog.Message("CompareGameVersion success at {0}", entry);
      return true;
    }
  }
  return false;
}

}  // namespace tickle
