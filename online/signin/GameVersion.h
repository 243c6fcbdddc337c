#pragma once
// The client version: the app's version code and version name as "<code> (<name>)", such as
// "31 (1.2.0)". GameVersionService builds it when the login scene starts and hands it to the
// backend client (PlayfabManager::GAME_VERSION, sent with every request from then on);
// GameVersionChecker compares it with the versions the backend's title data allows, field by
// field (code and name).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace tickle {

struct ClientVersion {
  long long code = 0;
  std::string name;
  bool operator==(const ClientVersion&) const = default;
};

// "<code> (<name>)": decimal digits, one blank, the name in parentheses (surrounding blanks are
// ignored); nothing for any other text.
std::optional<ClientVersion> ParseClientVersion(std::string_view text);

class GameVersionService {
 public:
  // Builds the version string, writes it into `bundleVersionText` (may be null) and sets it as the
  // backend client's version.
  explicit GameVersionService(engine::Text* bundleVersionText);

  // Disables the version text.
  void HideBundleText();
  const std::string& BundleNumber() const { return bundleNumber; }

 private:
  engine::Ref<engine::Text> bundleVersionText;
  std::string bundleNumber;
};

class GameVersionChecker {
 public:
  // Whether one of `gameVersions` names this client's version (code and name); entries that are
  // not versions are passed over.
  bool CompareGameVersion(const std::vector<std::string>& gameVersions) const;
};

}  // namespace tickle
