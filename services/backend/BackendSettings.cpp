/*
 * Turns the process-wide settings into the structs that configure the client, the HTTP transport
 * and the backend. MakeTransportFromSettings builds on the others: it picks the transport by name
 * and, for the in-process kind, also opens the backend that the transport will own. A setting that
 * is not present leaves a default in place. An unusable rules file or database comes back as an
 * error with its reason.
 */
#include "services/backend/BackendSettings.h"

#include "engine/Engine.h"
#include "engine/platform/Settings.h"
#include "services/backend/InProcessTransport.h"
#include "services/signin/GoogleSignIn.h"

namespace services::backend {

namespace {
engine::Settings& S() { return engine::Settings::Get(); }

// Empty parts are dropped and nothing is trimmed: "a||b|" gives "a" and "b", and an empty text
// gives an empty list.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty()) out.push_back(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}
}  // namespace

ClientConfig ClientConfigFromSettings() {
  ClientConfig c;
  c.titleId = S().GetString("backend.titleId");
  // The struct's own value is passed as the fallback. The HTTP transport reads the same key, so
  // one setting governs both timeouts.
  c.requestTimeoutSeconds = S().GetDouble("backend.timeoutSeconds", c.requestTimeoutSeconds);
  return c;
}

HttpTransportConfig HttpTransportConfigFromSettings() {
  HttpTransportConfig c;
  c.host = S().GetString("backend.host", c.host);
  c.port = static_cast<int>(S().GetInt("backend.port", 48080));
  c.timeoutSeconds = S().GetDouble("backend.timeoutSeconds", c.timeoutSeconds);
  return c;
}

engine::Result<BackendConfig> BackendConfigFromSettings(const std::filesystem::path& dataDir) {
  BackendConfig c;
  std::string db = S().GetString("backend.database");
  // A path from the settings is used as it stands; only the default file is placed under dataDir.
  c.databasePath = db.empty() ? dataDir / kDefaultDatabaseFileName : std::filesystem::path(db);
  std::string rulesPath = S().GetString("backend.rules");
  std::string error;
  auto rules =
      Rules::Load(rulesPath.empty() ? Rules::DefaultPath() : std::filesystem::path(rulesPath), &error);
  if (!rules) return engine::Error(error);
  c.rules = std::move(*rules);
  c.titleId = S().GetString("backend.titleId");
  // Any value other than exactly "full" selects Normal.
  c.durability = S().GetString("backend.durability", "normal") == "full" ? Database::Durability::Full
                                                                         : Database::Durability::Normal;
  c.now = [] { return engine::Engine::Get().Clock().Now(); };
  c.idTokenKey = signin::SharedTokenKey();
  c.idTokenAudience = S().GetString("signin.webClientId");
  // Has keeps "not set" apart from false: an explicit false still overrides the rules' flag, while
  // a missing key leaves the optional empty.
  if (S().Has("backend.maintenance")) c.maintenance = S().GetBool("backend.maintenance");
  c.maintenanceAllowList = SplitBars(S().GetString("backend.maintenanceAllowList"));
  if (S().Has("backend.gameVersion")) c.gameVersion = S().GetString("backend.gameVersion");
  return c;
}

engine::Result<std::shared_ptr<ITransport>> MakeTransportFromSettings(const std::filesystem::path& dataDir) {
  std::string kind = S().GetString("backend.transport", "inprocess");
  if (kind == "http")
    return std::shared_ptr<ITransport>(std::make_shared<HttpTransport>(HttpTransportConfigFromSettings()));
  // Checked before the backend is configured, so an unknown name opens no database.
  if (kind != "inprocess")
    return engine::Error("backend.transport must be \"inprocess\" or \"http\", not \"" + kind + "\"");
  auto config = BackendConfigFromSettings(dataDir);
  if (!config) return engine::Error(config.error());
  std::string error;
  auto backend = BackendService::Open(std::move(*config), &error);
  if (!backend) return engine::Error(error);
  return std::shared_ptr<ITransport>(
      std::make_shared<InProcessTransport>(std::shared_ptr<BackendService>(std::move(backend))));
}

}  // namespace services::backend
