/*
 * Sends raw backend requests over a transport, without the client library, and logs the answers
 * with credentials hidden. Send returns an Exchange at once; the Login and ReadAfterLogging
 * coroutines wait until it holds a reply, then parse its text. The reply may come on another
 * thread, so the Exchange guards it with a mutex. A shared count of running routines lets a caller
 * see when the work is over. The transport must be set first, and the reads need the ticket that
 * OnLoginSucceeded stores.
 */
#include "online/diagnostics/CustomApiCall.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <set>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/platform/Settings.h"
#include "online/backend/PlayfabManager.h"
#include "services/backend/BackendProtocol.h"

namespace tickle {

namespace backend = services::backend;
using engine::json::Json;

namespace {

// Keys are matched exactly, case included, which is why both "Password" and "password" are listed.
// A new credential field has to be added here to stay out of the log.
const std::set<std::string>& CredentialNames() {
  static const std::set<std::string> names = {"SessionTicket",   "EntityToken", "X-Authorization", "CustomId",
                                              "AndroidDeviceId", "Password",    "password",        "Username",
                                              "IdToken",         "UserDeviceId"};
  return names;
}

// 100-nanosecond ticks of local time counted from the start of year 1.
long long LocalTicks() {
  auto& clock = engine::Engine::Get().Clock();
  auto now = clock.Now();
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  constexpr long long kEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks from year 1
  // The UTC offset is turned into microseconds and added, then the sum is multiplied by 10, since
  // a microsecond is 10 ticks. One second after the epoch at offset 0 gives kEpochTicks +
  // 10000000.
  return kEpochTicks + (sinceEpoch + static_cast<long long>(clock.UtcOffsetSeconds(now)) * 1000000LL) * 10;
}

}  // namespace

// Works on its own copy, so Login can log the redacted answer and still read the ticket from the
// original. A listed key hides its whole value, even an object; other values are searched to any
// depth, and plain ones come back unchanged.
Json RedactCredentials(Json value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (CredentialNames().count(it.key()))
        it.value() = "(hidden)";
      else
        it.value() = RedactCredentials(std::move(it.value()));
    }
  } else if (value.is_array()) {
    for (auto& element : value) element = RedactCredentials(std::move(element));
  }
  return value;
}

// One request and its reply, handed over from whichever thread the transport answers on.
// Counts a routine of the component as under way for as long as it lives.
struct CustomApiCall::Busy {
  // Held as a local of the routine, so the count drops on every way out, an early co_return
  // included.
  explicit Busy(int& count) : count_(count) { ++count_; }
  ~Busy() { --count_; }
  // A copy would lower the count a second time.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  int& count_;
};

struct CustomApiCall::Exchange {
  std::mutex mutex;
  // Empty until the answer is in; Done() tests for that.
  std::optional<backend::BackendReply> reply;
  bool Done() {
    std::lock_guard lock(mutex);
    return reply.has_value();
  }
  // The reply as the HTTP path writes it.
  std::string AnswerText();
};

// The wait holds a plain pointer and is awaited as a named object: g++ 12 destroys temporaries of
// a co_await expression twice, which would release an owning capture early. The routine keeps
// the exchange alive.
engine::WaitUntil CustomApiCall::Answered(Exchange* exchange) {
  return engine::WaitUntil([exchange] { return exchange->Done(); });
}

void CustomApiCall::Awake() {
  // A title id set beforehand is kept.
  if (titleId.empty()) titleId = PlayfabManager::TITLE_ID();
}

std::shared_ptr<CustomApiCall::Exchange> CustomApiCall::Send(const std::string& operation, Json body,
                                                             const std::string& ticket) {
  auto exchange = std::make_shared<Exchange>();
  // Without a transport the exchange is answered at once with a failure, so the waiting routine
  // needs no separate path: its wait ends and it handles this like any other reply.
  if (!transport_) {
    engine::Debug::LogError("CustomApiCall: no transport to send " + operation);
    std::lock_guard lock(exchange->mutex);
    exchange->reply = backend::BackendReply::Failure(backend::ErrorCode::ConnectionError, "No transport");
    return exchange;
  }
  backend::BackendRequest request;
  request.operation = operation;
  request.titleId = titleId;
  request.sessionTicket = ticket;
  request.clientVersion = PlayfabManager::GAME_VERSION();
  request.body = std::move(body);
  // The callback shares ownership of the exchange, so a late reply still has somewhere to go after
  // the routine is gone.
  transport_->Send(std::move(request), [exchange](backend::BackendReply reply) {
    std::lock_guard lock(exchange->mutex);
    exchange->reply = std::move(reply);
  });
  return exchange;
}

std::string CustomApiCall::Exchange::AnswerText() {
  std::lock_guard lock(mutex);
  return reply ? engine::json::Dump(backend::ReplyToJson(*reply)) : std::string();
}

engine::Routine CustomApiCall::Login(std::function<void(std::string)> onSuccess) {
  Busy busy(pending_);
  Json body = Json::object();
  body["CustomId"] = engine::Settings::Get().GetString(kCustomIdSetting);
  body["CreateAccount"] = true;
  body["TitleId"] = titleId;
  auto exchange = Send(std::string(backend::op::kLoginWithCustomId), std::move(body), {});
  auto answered = Answered(exchange.get());
  co_await answered;
  auto parsed = engine::json::Parse(exchange->AnswerText());
  // This and the later early exits leave onSuccess uncalled; a caller notices only that the
  // routine is over and no ticket came.
  if (!parsed) co_return;
  // Logged before the checks below, so an answer without a ticket can still be seen.
  engine::Debug::Log(engine::json::Dump(RedactCredentials(*parsed)));
  LoginResponse response;
  if (!engine::json::Read(*parsed, response) || !response.data.is_object()) co_return;
  auto ticket = response.data.find("SessionTicket");
  if (ticket == response.data.end() || !ticket->is_string()) co_return;
  if (onSuccess) onSuccess(ticket->get<std::string>());
}

// The strings are taken by value because the coroutine outlives the call: references to the
// callers' temporaries would dangle after the wait.
engine::Routine CustomApiCall::ReadAfterLogging(std::string startText, std::string operation) {
  Busy busy(pending_);
  engine::Debug::Log(startText + std::to_string(LocalTicks()));
  auto exchange = Send(operation, Json::object(), sessionTicket);
  auto answered = Answered(exchange.get());
  co_await answered;
  auto parsed = engine::json::Parse(exchange->AnswerText());
  engine::Debug::Log(parsed ? engine::json::Dump(RedactCredentials(*parsed))
                            : std::string("(unreadable answer)"));
}

engine::Routine CustomApiCall::GetUserInventory() {
  // Not a coroutine itself: it hands on the routine of ReadAfterLogging, which does the counting.
  return ReadAfterLogging("Starting get user inventory at: ", std::string(backend::op::kGetUserInventory));
}

engine::Routine CustomApiCall::GetUserData() {
  return ReadAfterLogging("Starting get user data at: ", std::string(backend::op::kGetUserData));
}

void CustomApiCall::OnLoginSucceeded(const std::string& ticket) {
  // Stored before the reads are started, because each of them sends this ticket. They do not wait
  // for one another, so their answers may be logged in a different order.
  sessionTicket = ticket;
  StartRoutine(GetUserInventory());
  StartRoutine(GetUserData());
  StartRoutine(GetUserInventory());
  StartRoutine(GetUserData());
}

}  // namespace tickle
