#pragma once
// A diagnostic component that talks to the backend's client paths directly, without the client
// library: it signs a test account in by custom id and reads that player's inventory and player
// data, writing the raw answers to the engine console. Answers are written with every credential
// (session tickets, entity tokens, login ids, device ids, passwords) replaced by "(hidden)".
//
// It speaks through a backend transport (in process, or HTTP on loopback), the same requests the
// HTTP path carries: "LoginWithCustomID", "GetUserInventory" and "GetUserData". Replies may come
// on a transport thread; the routines wait for them frame by frame.
//
// Settings: "backend.titleId" (the title) and "diagnostics.customApiCall.customId" (the test
// account's custom id, a secret).

#include <functional>
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "services/backend/Transport.h"

namespace tickle {

// Every member whose name is a credential, at any depth, with its value replaced by "(hidden)".
engine::json::Json RedactCredentials(engine::json::Json value);

class CustomApiCall : public engine::Component {
 public:
  static constexpr const char* kCustomIdSetting = "diagnostics.customApiCall.customId";

  // The sign-in answer: of its data only the session ticket is read.
  struct LoginResponse {
    engine::json::Json code;
    std::string status;
    engine::json::Json data;
    static auto JsonFields() {
      using engine::json::Field;
      return std::tuple{Field("code", &LoginResponse::code), Field("status", &LoginResponse::status),
                        Field("data", &LoginResponse::data)};
    }
  };

  std::string titleId;
  std::string sessionTicket;

  // The transport every request goes through; kept shared.
  void SetTransport(std::shared_ptr<services::backend::ITransport> transport) {
    transport_ = std::move(transport);
  }

  // Signs the test account in ({"CustomId", "CreateAccount": true, "TitleId"}) and passes the
  // session ticket to `onSuccess`; an answer that does not parse leaves it uncalled.
  engine::Routine Login(std::function<void(std::string)> onSuccess);
  engine::Routine GetUserInventory();
  engine::Routine GetUserData();
  // Keeps the ticket and starts: inventory, user data, inventory, user data.
  void OnLoginSucceeded(const std::string& ticket);

  // Number of its sign-in and read routines still under way.
  int Pending() const { return pending_; }

 protected:
  void Awake() override;

 private:
  struct Exchange;
  struct Busy;
  static engine::WaitUntil Answered(Exchange* exchange);
  // Sends one request; the exchange holds its reply once it has come.
  std::shared_ptr<Exchange> Send(const std::string& operation, engine::json::Json body,
                                 const std::string& ticket);
  engine::Routine ReadAfterLogging(std::string startText, std::string operation);

  std::shared_ptr<services::backend::ITransport> transport_;
  int pending_ = 0;
};

}  // namespace tickle
