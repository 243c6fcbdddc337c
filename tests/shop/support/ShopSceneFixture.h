#pragma once
// The shop showcase scene against the backend stand-in: a fresh engine and logger, the stand-in
// on a temporary database (its rules tunable per test) behind the in-process transport, which
// records every request and can fail the server functions a test names, and a client signed in
// before the scene loads. Every wait is bounded in game time.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendService.h"
#include "services/backend/Rules.h"
#include "tests/core/support/LoggerFixture.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {

class ShopTransport : public services::backend::ITransport {
 public:
  explicit ShopTransport(std::shared_ptr<services::backend::ITransport> inner) : inner_(std::move(inner)) {}
  void Send(services::backend::BackendRequest request,
            std::function<void(services::backend::BackendReply)> onReply) override;
  // Server-function requests of `function` that reached the transport, in order.
  int Calls(const std::string& function) const;
  std::vector<services::backend::Json> Arguments(const std::string& function) const;
  // Calls of these server functions or operations come back as a dropped connection (on a
  // later frame).
  std::set<std::string> failing;

 private:
  std::shared_ptr<services::backend::ITransport> inner_;
  std::vector<services::backend::BackendRequest> sent_;
};

class ShopSceneFixture : public LoggerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Changes to the packaged rules, before the backend opens.
  virtual void TuneRules(services::backend::Rules&) {}

  // Loads the showcase (with `extra` run on the scene after its builder) and waits until the
  // balances and the shop data are in.
  void LoadShowcase(std::function<void(engine::Scene&)> extra = {});
  bool TickUntil(const std::function<bool()>& done, double seconds = 20);

  template <class T>
  T* Resolve(std::string_view id = {}) {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  engine::GameObject* Find(const std::string& path);
  PopupManager& Popups() { return *Resolve<PopupManager>(); }
  // The text the popup shows now ("" when none).
  std::string PopupText();
  // Presses a button at the centre of where it is drawn.
  void Tap(engine::RectTransform& rect);
  void TapButton(const std::string& path);
  // Whether a graphic would be seen: active, and every canvas group above it not transparent.
  static bool Visible(const engine::GameObject& object);
  // Renders the screen into a PNG under the build folder; the file's path.
  std::filesystem::path Screenshot(const std::string& name);

  std::shared_ptr<services::backend::BackendService> backend;
  std::shared_ptr<ShopTransport> transport;
  std::shared_ptr<services::backend::BackendClient> client;
  engine::testing::TempDir backendDir;
};

}  // namespace tickle::testing
