#pragma once
// The maintenance gate: asks the backend ("getIsUserAllowedToMaintain", with its retries)
// whether this player may enter the game now. Exactly one of the two handlers runs, once, on a
// later frame: `canAccessHandler` when allowed; `cannotAccessHandler` with the refusal's reason
// ("technicalWorks") when the backend says no, or with the error's message key when the call
// failed (so a network failure can be told apart from a refusal).

#include <functional>
#include <string>

#include "engine/di/Container.h"
#include "online/backend/PlayfabCommunicationError.h"

namespace tickle {

class PlayfabManager;

class MaintainGameAccessError : public PlayfabCommunicationError {
 public:
  static constexpr std::string_view kDefaultReason = "technicalWorks";

  // Code 0, no key or detail.
  MaintainGameAccessError() = default;
  // The error's code, key and detail.
  explicit MaintainGameAccessError(const PlayfabCommunicationError& error)
      : PlayfabCommunicationError(error) {}

  const std::string& Reason() const { return reason; }
  void SetReason(std::string value) { reason = std::move(value); }

 private:
  std::string reason = std::string(kDefaultReason);
};

class CanAccessGameOnMaintainHelper : public engine::IInjectable {
 public:
  // PlayfabManager, looked up at the first question (the backend client holds this helper).
  void Inject(const engine::Resolver& resolver) override;

  // Virtual so that a scene switch can be tested against a gate of the test's choosing.
  virtual void GetCanAccessGame(std::function<void()> canAccessHandler,
                                std::function<void(const MaintainGameAccessError&)> cannotAccessHandler);

 private:
  engine::Lazy<PlayfabManager> playfabManager;
};

}  // namespace tickle
