/*
 * Runs a content server inside the game's process when no base URL is configured, and hands its
 * address and access code to the rest of the game through the settings. Set-up, tear-down and the
 * handler lookup share one static state, in which a null server means that none is running.
 */
#include "app/ContentServices.h"

#include <memory>

#include "core/definitions/WebRequestsGeneral.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Debug.h"
#include "engine/platform/Settings.h"
#include "services/common/Crypto.h"
#include "services/content/ContentHttpServer.h"

namespace tickle {

namespace {
struct Embedded {
  std::unique_ptr<services::content::ContentHttpServer> server;
  // Tells a generated code from a configured one, so that tear-down clears only the former.
  bool madeCode = false;
};
Embedded& State() {
  static Embedded state;
  return state;
}
}  // namespace

engine::Result<void> SetUpContentServer() {
  auto& settings = engine::Settings::Get();
  // Marked before the early return, so the code of a server named in the settings is covered too.
  settings.MarkSecret(WebRequestsGeneral::kAccessCodeSetting);
  if (settings.Has(WebRequestsGeneral::kBaseUrlSetting)) return {};

  auto& state = State();
  std::string code = settings.GetString(WebRequestsGeneral::kAccessCodeSetting);
  if (code.empty()) {
    code = services::crypto::RandomHex(8);  // 16 letters and digits, for this run only
    settings.Set(WebRequestsGeneral::kAccessCodeSetting, code);
    state.madeCode = true;
  }
  services::content::ContentServerConfig config;
  config.contentDir = engine::ContentDir();
  config.accessCode = code;
  auto handler = services::content::ContentHandler::Create(config);
  if (!handler)
    return engine::Error("the content server cannot serve " + config.contentDir.string() + ": " +
                         handler.error());
  state.server = std::make_unique<services::content::ContentHttpServer>(
      std::shared_ptr<services::content::ContentHandler>(std::move(*handler)),
      services::content::ContentHttpConfig{});
  std::string error;
  if (!state.server->Start(&error)) {
    // A server that failed to start must not stay here, or the handler lookup would offer it and
    // tear-down would stop it.
    state.server.reset();
    return engine::Error("the content server cannot start: " + error);
  }
  // Set only once the server has started; from then on a second set-up call returns early.
  settings.Set(WebRequestsGeneral::kBaseUrlSetting, state.server->BaseUrl());
  engine::Debug::Log("tickle: content server on " + state.server->BaseUrl());
  return {};
}

void TearDownContentServer() {
  auto& state = State();
  if (!state.server) return;
  state.server->Stop();
  state.server.reset();
  auto& settings = engine::Settings::Get();
  // If this stayed, the next set-up would take the stopped server's address for a configured one
  // and start none.
  settings.ClearOverride(WebRequestsGeneral::kBaseUrlSetting);
  if (state.madeCode) settings.ClearOverride(WebRequestsGeneral::kAccessCodeSetting);
  state.madeCode = false;
}

// The server owns the handler, so the pointer must not be kept past tear-down.
services::content::ContentHandler* EmbeddedContentHandler() {
  return State().server ? &State().server->handler() : nullptr;
}

}  // namespace tickle
