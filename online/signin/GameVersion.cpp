#include "online/signin/GameVersion.h"

#include <cctype>

#include "core/logging/CustomLogger.h"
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
  if (digits == 0 || digits > 18) return std::nullopt;
  std::string_view rest = text.substr(digits);
  if (rest.size() < 4 || rest.substr(0, 2) != " (" || rest.back() != ')') return std::nullopt;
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
  constexpr std::string_view kTitle = "GameVersionChecker";
  const std::string& client = PlayfabManager::GAME_VERSION();
  CustomLogger::LogMessage(kTitle, "CompareGameVersion, 'clientGameVersion' is " + client);
  auto mine = ParseClientVersion(client);
  if (!mine) {
    CustomLogger::LogError(kTitle, "CompareGameVersion failed, cuz the client version '" + client +
                                       "' is not of the form 'code (name)'!");
    return false;
  }
  for (const std::string& entry : gameVersions) {
    auto listed = ParseClientVersion(entry);
    if (listed && *listed == *mine) {
      CustomLogger::LogMessage(kTitle, "CompareGameVersion success at " + entry);
      return true;
    }
  }
  return false;
}

}  // namespace tickle
