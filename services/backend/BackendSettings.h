#pragma once
// The backend's settings (engine/platform/Settings.h) and what is made from them.
//
//   "backend.transport"             "inprocess" (default) or "http"
//   "backend.host", "backend.port"  the HTTP backend (127.0.0.1, 48080)
//   "backend.titleId"               the backend title ("" accepts any on the in-process backend)
//   "backend.timeoutSeconds"        until an unanswered call fails (10)
//   "backend.database"              the in-process backend's file ("" : backend.sqlite3 in the data folder)
//   "backend.rules"                 the rules file ("" : the packaged resources/Backend/rules.json)
//   "backend.durability"            "normal" (default: every call survives a crash) or "full" (also power
//   loss) "backend.maintenance"           true puts the in-process backend into maintenance
//   "backend.maintenanceAllowList"  player ids let in during maintenance, separated by "|"
//   "backend.gameVersion"           the versions served, separated by "|" (unset: the rules' title data)
//   "signin.tokenKey", "signin.webClientId"  the Google id tokens' key (secret) and audience

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Result.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/HttpTransport.h"

namespace services::backend {

ClientConfig ClientConfigFromSettings();
HttpTransportConfig HttpTransportConfigFromSettings();
// The in-process backend's configuration, its database under `dataDir`; an error when the rules
// file cannot be used.
engine::Result<BackendConfig> BackendConfigFromSettings(const std::filesystem::path& dataDir);

// The transport the settings choose: an in-process backend opened on `dataDir`, or HTTP.
engine::Result<std::shared_ptr<ITransport>> MakeTransportFromSettings(const std::filesystem::path& dataDir);

}  // namespace services::backend
