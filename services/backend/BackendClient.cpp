/*
 * Sends typed backend calls through a transport and hands their answers back in the engine's
 * EarlyUpdate phase. A public method builds a JSON body and goes through Call, or straight to
 * Send, which files a Pending entry and passes the request on. Replies land in a locked Inbox from
 * any thread; OnFrame matches them to entries by id, applies delays and timeouts, and runs the
 * handlers. A sign-in has to succeed first, since it stores the ticket the other operations need.
 * Only the inbox is locked, so calls belong on the frame-loop thread.
 */
#include "services/backend/BackendClient.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/Engine.h"
#include "services/common/Crypto.h"

namespace services::backend {

// The HTTP part is left out for code 0, which is what a timed-out call carries, and the message is
// left out when empty.
std::string BackendError::GenerateErrorReport() const {
  std::string report = ErrorCodeName(error) + " (" + std::to_string(static_cast<int>(error)) + ")";
  if (httpCode != 0) report += ", HTTP " + std::to_string(httpCode);
  if (!errorMessage.empty()) report += ": " + errorMessage;
  return report;
}

// These member names are the ones ExecuteFunction reads back, so an injected script error and a
// received one take the same path.
Json ScriptError::ToJson() const {
  Json j = Json::object();
  j["Error"] = error;
  j["Message"] = message;
  j["StackTrace"] = stackTrace;
  return j;
}

// Replies that transports hand over from any thread, collected until the next frame.
struct BackendClient::Inbox {
  // Guards both fields below, which transports, OnFrame and the destructor all touch.
  std::mutex mutex;
  // Set once, by the destructor. From then on Put drops replies and a running OnFrame stops
  // calling handlers.
  bool closed = false;
  std::vector<std::pair<std::uint64_t, BackendReply>> replies;

  void Put(std::uint64_t id, BackendReply reply) {
    std::lock_guard lock(mutex);
    if (!closed) replies.emplace_back(id, std::move(reply));
  }
};

namespace {

// Reads optional members of an answer; a member of the wrong type makes the whole answer
// unreadable (`ok` false), an absent one keeps the default.
struct Reader {
  // Only a reference, so the JSON has to outlive the reader.
  const Json& j;
  // Stays false once cleared, so a parser can read all its members and check once at the end. Each
  // nested reader has a flag of its own, which the parser has to check as well.
  bool ok = true;

  template <class T>
  T Get(const char* key, T fallback = T{}) {
    if (!j.is_object()) {
      ok = false;
      return fallback;
    }
    auto it = j.find(key);
    // A JSON null counts as absent and gives the fallback without clearing `ok`.
    if (it == j.end() || it->is_null()) return fallback;
    try {
      // bool is tested first because it is an arithmetic type too. The explicit checks are needed
      // because the library would convert true to the number 1. A number of another kind still
      // passes: 3.7 read as an int gives 3.
      if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::exception();
      } else if constexpr (std::is_arithmetic_v<T>) {
        if (!it->is_number()) throw std::exception();
      } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) throw std::exception();
      }
      return it->template get<T>();
    } catch (...) {
      ok = false;
      return fallback;
    }
  }
  // A null result has two meanings: absent, with `ok` untouched, or of the wrong type, with `ok`
  // cleared. Callers therefore have to look at `ok` as well as the pointer.
  const Json* Object(const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!it->is_object()) {
      ok = false;
      return nullptr;
    }
    return &*it;
  }
  // Follows the same rule as Object: null for an absent member, null with `ok` cleared for a
  // member that is no array.
  const Json* Array(const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!it->is_array()) {
      ok = false;
      return nullptr;
    }
    return &*it;
  }
};

// A null `obj` stands for an absent member and succeeds with nothing added. On a value that is not
// text it stops, and the entries read so far stay in `out`, so the caller has to discard the
// result.
bool ReadStringMap(const Json* obj, std::map<std::string, std::string>& out) {
  if (!obj) return true;
  for (auto& [k, v] : obj->items()) {
    if (!v.is_string()) return false;
    out[k] = v.get<std::string>();
  }
  return true;
}

Json InfoParams(const InfoRequestParameters& p) {
  Json j = Json::object();
  j["GetTitleData"] = p.getTitleData;
  return j;
}

// Starting from an array makes an empty list go out as [] and not as null.
Json Keys(const std::vector<std::string>& keys) {
  Json a = Json::array();
  for (auto& k : keys) a.push_back(k);
  return a;
}

// A login without a player id or ticket is refused even if it is well formed, because Send takes
// an empty ticket to mean "not signed in".
bool ParseLogin(const Json& data, LoginResult& out) {
  Reader r{data};
  out.playerId = r.Get<std::string>("PlayerId");
  out.sessionTicket = r.Get<std::string>("SessionTicket");
  out.newlyCreated = r.Get<bool>("NewlyCreated");
  out.lastLoginTime = r.Get<std::int64_t>("LastLoginTime");
  if (const Json* info = r.Object("InfoResultPayload")) {
    Reader ir{*info};
    if (const Json* td = ir.Object("TitleData")) {
      // Set only when the answer has TitleData, so an empty map differs from title data that was
      // not returned.
      out.titleData.emplace();
      if (!ReadStringMap(td, *out.titleData)) return false;
    }
    // A wrong type inside the payload clears only this inner flag, so it has to be checked before
    // the reader goes out of scope.
    if (!ir.ok) return false;
  }
  return r.ok && !out.playerId.empty() && !out.sessionTicket.empty();
}

}  // namespace

// The inbox is shared so that it can outlive the client: transports hold it weakly, and OnFrame
// holds a copy while handlers run. The frame handler captures this, so the destructor has to
// disconnect it.
BackendClient::BackendClient(std::shared_ptr<ITransport> transport, ClientConfig config)
    : transport_(std::move(transport)), config_(std::move(config)), inbox_(std::make_shared<Inbox>()) {
  frame_ =
      engine::Engine::Get().Loop().AddPhaseHandler(engine::FramePhase::EarlyUpdate, [this] { OnFrame(); });
}

// Disconnects first so that no new frame reaches the client, then closes the inbox under its lock.
// Calls still pending are dropped without running their handlers.
BackendClient::~BackendClient() {
  frame_.Disconnect();
  std::lock_guard lock(inbox_->mutex);
  inbox_->closed = true;
  inbox_->replies.clear();
}

// Forgets the session on this side only. Calls already sent still finish and run their handlers,
// and a login among them would store a new session.
void BackendClient::ForgetAllCredentials() {
  sessionTicket_.clear();
  playerId_.clear();
}

// The sign-in wrappers call this before the caller's onSuccess, so that callback can start
// operations that need the session.
void BackendClient::KeepSession(const std::string& ticket, const std::string& playerId) {
  sessionTicket_ = ticket;
  playerId_ = playerId;
}

// Files the call and sends it. The handler does not run from here, even for a call that fails at
// once: such a call gets its reply filled in and waits for OnFrame like the others. Callers can
// thus rely on returning before their callback runs.
void BackendClient::Send(std::string_view operation, Json body, std::string functionName,
                         std::string requestId, std::function<void(const BackendReply&)> handler) {
  const auto& t = engine::Engine::Get().Time();
  Pending p;
  p.id = nextId_++;
  p.sentFrame = t.frameCount;
  // A call made in frame 100 is answered in frame 101 at the earliest.
  p.notBeforeFrame = t.frameCount + 1;
  p.notBeforeTime = t.unscaledTime;
  p.timeoutAt = t.unscaledTime + config_.requestTimeoutSeconds;
  // For a transport on the wall clock, the timeout has to pass in real time as well as in engine
  // time, so a fast-running engine clock cannot cut off a real request. Otherwise the clock's
  // epoch is used, which has already passed, and engine time alone decides.
  p.wallTimeoutAt = transport_->OnWallClock()
                        ? std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(config_.requestTimeoutSeconds))
                        : std::chrono::steady_clock::time_point{};
  p.handler = std::move(handler);

  auto fail = [&](ErrorCode code, std::string message) {
    p.hasReply = true;
    p.reply = BackendReply::Failure(code, std::move(message));
  };

  std::optional<Fault> fault = faults_.Take(std::string(operation), functionName);
  if (fault) {
    // The later frame wins: at frame 100 a latency of 0 frames keeps 101, and one of 5 gives 105.
    // The delay in seconds is a separate condition, and both have to be met.
    p.notBeforeFrame = std::max<std::int64_t>(p.notBeforeFrame, t.frameCount + fault->latencyFrames);
    p.notBeforeTime = t.unscaledTime + fault->latencySeconds;
    p.dropAnswer = fault->dropAnswer;
  }

  bool needsSession = !IsSignInOperation(operation);
  // The missing session is checked before the injected errors, so it decides the result even when
  // a fault is set for the call.
  if (needsSession && sessionTicket_.empty()) {
    fail(ErrorCode::NotAuthenticated, "Must be signed in to call this operation");
  } else if (fault && fault->transportError) {
    fail(ErrorCode::ConnectionError, "Injected transport error");
  } else if (fault && fault->scriptError && operation == op::kExecuteFunction) {
    // A script error travels as a successful reply with an Error member. ExecuteFunction then
    // reports it through onSuccess with `error` set, and not through onError.
    Json data = Json::object();
    data["FunctionName"] = functionName;
    data["Revision"] = 0;
    data["Error"] = ScriptError{"ScriptError", "Injected script error", ""}.ToJson();
    p.hasReply = true;
    p.reply = BackendReply::Success(std::move(data));
  }

  // Taken before the move, since `p` must not be read after it.
  std::uint64_t id = p.id;
  bool send = !p.hasReply;
  pending_.push_back(std::move(p));
  // The reply is already in the entry, so the transport is not involved.
  if (!send) return;

  BackendRequest request;
  request.operation = std::string(operation);
  request.titleId = config_.titleId;
  // A sign-in goes out without a ticket even while an older session is still held.
  request.sessionTicket = needsSession ? sessionTicket_ : std::string();
  request.requestId = std::move(requestId);
  request.clientVersion = config_.clientVersion;
  request.body = std::move(body);
  // The transport's callback holds no pointer to the client. A reply that comes after the client
  // is gone finds no inbox and is dropped.
  std::weak_ptr<Inbox> inbox = inbox_;
  transport_->Send(std::move(request), [inbox, id](BackendReply reply) {
    if (auto in = inbox.lock()) in->Put(id, std::move(reply));
  });
}

// Works in three steps: match the replies to their entries, take out the entries that are due,
// then run the handlers. Replies are matched before timeouts are tested, so an answer that arrives
// in the frame of its timeout still counts.
void BackendClient::OnFrame() {
  // Swapping keeps the lock short. Holding it while handlers run would deadlock if a handler sent
  // a request that the transport answered at once through Put.
  std::vector<std::pair<std::uint64_t, BackendReply>> arrived;
  {
    std::lock_guard lock(inbox_->mutex);
    arrived.swap(inbox_->replies);
  }
  for (auto& [id, reply] : arrived) {
    for (auto& p : pending_) {
      // A second reply to the same call is skipped here. A reply whose call has already finished
      // matches no entry and is lost with `arrived`.
      if (p.id != id || p.hasReply) continue;
      // A lost answer is ignored; the call then fails by its timeout.
      if (!p.dropAnswer) {
        p.hasReply = true;
        p.reply = std::move(reply);
      }
      break;
    }
  }

  const auto& t = engine::Engine::Get().Time();
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small tolerance keeps a rounding error in the summed time from costing another frame.
    bool ready = it->hasReply && t.frameCount > it->sentFrame && t.frameCount >= it->notBeforeFrame &&
                 t.unscaledTime + 1e-9 >= it->notBeforeTime;
    // Only a call without a reply can time out. With a timeout of 30 seconds and an injected delay
    // of 60, an answer that came in time is still delivered at 60.
    bool timedOut = !it->hasReply && t.frameCount > it->sentFrame && t.unscaledTime + 1e-9 >= it->timeoutAt &&
                    std::chrono::steady_clock::now() >= it->wallTimeoutAt;
    if (ready || timedOut) {
      if (timedOut) {
        it->reply = BackendReply::Failure(ErrorCode::RequestTimedOut, "No answer within the timeout");
        // No HTTP answer was received, so there is no status to report.
        it->reply.code = 0;
      }
      // Due entries move to a local list because a handler may call Send, which appends to
      // pending_ and would invalidate this iteration. They keep the order in which the calls were
      // made, and a call made by a handler is looked at in the next frame at the earliest.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // A handler may destroy this client; what is left of the run is then dropped.
  auto inbox = inbox_;
  for (auto& p : due) {
    {
      // The lock is released before the handler runs, because the destructor takes the same mutex.
      // From here on the loop uses only locals, which stay valid when the client is destroyed.
      std::lock_guard lock(inbox->mutex);
      if (inbox->closed) return;
    }
    p.handler(p.reply);
  }
}

// Wraps Send for operations with a typed result. A failed reply goes to onError as it is, and an
// answer that `parse` refuses goes there as JsonParseError with the reply's own code. Either
// callback may be empty. The function name and request id are left empty, as only ExecuteFunction
// has them.
template <class T>
void BackendClient::Call(std::string_view operation, Json body, Success<T> onSuccess, Failure onError,
                         std::function<bool(const Json&, T&)> parse) {
  Send(operation, std::move(body), "", "",
       [onSuccess = std::move(onSuccess), onError = std::move(onError),
        parse = std::move(parse)](const BackendReply& reply) {
         if (!reply.Ok()) {
           if (onError) onError(BackendError{reply.code, reply.errorCode, reply.errorMessage});
           return;
         }
         // A fresh result for each reply; what a failing parser has filled in is thrown away with
         // it.
         T result{};
         if (!parse(reply.data, result)) {
           if (onError)
             onError(BackendError{reply.code, ErrorCode::JsonParseError, "The answer could not be read"});
           return;
         }
         if (onSuccess) onSuccess(result);
       });
}

// --- Sign-in ---

void BackendClient::LoginWithAndroidDeviceId(const LoginWithAndroidDeviceIdRequest& request,
                                             Success<LoginResult> onSuccess, Failure onError) {
  // The four logins share one pattern: a body with the credentials and the wanted extras,
  // ParseLogin for the answer, and a wrapper that stores the session before the caller hears of
  // it.
  Json body = Json::object();
  body["AndroidDeviceId"] = request.androidDeviceId;
  body["AndroidDevice"] = request.androidDevice;
  body["CreateAccount"] = request.createAccount;
  body["TitleId"] = config_.titleId;
  body["InfoRequestParameters"] = InfoParams(request.infoRequestParameters);
  Call<LoginResult>(
      op::kLoginWithAndroidDeviceId, std::move(body),
      [this, onSuccess = std::move(onSuccess)](const LoginResult& r) {
        KeepSession(r.sessionTicket, r.playerId);
        if (onSuccess) onSuccess(r);
      },
      std::move(onError), ParseLogin);
}

void BackendClient::LoginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> onSuccess,
                                      Failure onError) {
  Json body = Json::object();
  body["CustomId"] = request.customId;
  body["CreateAccount"] = request.createAccount;
  body["TitleId"] = config_.titleId;
  body["InfoRequestParameters"] = InfoParams(request.infoRequestParameters);
  Call<LoginResult>(
      op::kLoginWithCustomId, std::move(body),
      [this, onSuccess = std::move(onSuccess)](const LoginResult& r) {
        // Reached only after a readable, successful answer, so a failed login leaves an earlier
        // session in place.
        KeepSession(r.sessionTicket, r.playerId);
        if (onSuccess) onSuccess(r);
      },
      std::move(onError), ParseLogin);
}

void BackendClient::LoginWithUsername(const LoginWithUsernameRequest& request, Success<LoginResult> onSuccess,
                                      Failure onError) {
  // Sends no CreateAccount member, unlike the other logins; new accounts with a username go
  // through RegisterUser.
  Json body = Json::object();
  body["Username"] = request.username;
  body["Password"] = request.password;
  body["TitleId"] = config_.titleId;
  body["InfoRequestParameters"] = InfoParams(request.infoRequestParameters);
  Call<LoginResult>(
      op::kLoginWithUsername, std::move(body),
      [this, onSuccess = std::move(onSuccess)](const LoginResult& r) {
        KeepSession(r.sessionTicket, r.playerId);
        if (onSuccess) onSuccess(r);
      },
      std::move(onError), ParseLogin);
}

void BackendClient::LoginWithGoogleIdToken(const LoginWithGoogleIdTokenRequest& request,
                                           Success<LoginResult> onSuccess, Failure onError) {
  // The token is passed on as given, without being examined here.
  Json body = Json::object();
  body["IdToken"] = request.idToken;
  body["CreateAccount"] = request.createAccount;
  body["TitleId"] = config_.titleId;
  body["InfoRequestParameters"] = InfoParams(request.infoRequestParameters);
  Call<LoginResult>(
      op::kLoginWithGoogleIdToken, std::move(body),
      [this, onSuccess = std::move(onSuccess)](const LoginResult& r) {
        KeepSession(r.sessionTicket, r.playerId);
        if (onSuccess) onSuccess(r);
      },
      std::move(onError), ParseLogin);
}

void BackendClient::RegisterUser(const RegisterUserRequest& request, Success<RegisterUserResult> onSuccess,
                                 Failure onError) {
  // Registering also signs the player in. No InfoRequestParameters are sent, so title data has to
  // be fetched separately afterwards.
  Json body = Json::object();
  body["DisplayName"] = request.displayName;
  body["Username"] = request.username;
  body["Email"] = request.email;
  body["Password"] = request.password;
  body["TitleId"] = config_.titleId;
  Call<RegisterUserResult>(
      op::kRegisterUser, std::move(body),
      [this, onSuccess = std::move(onSuccess)](const RegisterUserResult& r) {
        KeepSession(r.sessionTicket, r.playerId);
        if (onSuccess) onSuccess(r);
      },
      std::move(onError),
      [](const Json& data, RegisterUserResult& out) {
        // As in ParseLogin, the player id and ticket have to be present. An absent Username is
        // accepted and read as empty text.
        Reader r{data};
        out.playerId = r.Get<std::string>("PlayerId");
        out.sessionTicket = r.Get<std::string>("SessionTicket");
        out.username = r.Get<std::string>("Username");
        return r.ok && !out.playerId.empty() && !out.sessionTicket.empty();
      });
}

// --- Player operations ---

void BackendClient::UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                               Success<UpdateUserTitleDisplayNameResult> onSuccess,
                                               Failure onError) {
  Json body = Json::object();
  body["DisplayName"] = request.displayName;
  Call<UpdateUserTitleDisplayNameResult>(op::kUpdateUserTitleDisplayName, std::move(body),
                                         std::move(onSuccess), std::move(onError),
                                         [](const Json& data, UpdateUserTitleDisplayNameResult& out) {
                                           Reader r{data};
                                           // An answer without the name succeeds with empty text;
                                           // a name of another type fails the call.
                                           out.displayName = r.Get<std::string>("DisplayName");
                                           return r.ok;
                                         });
}

void BackendClient::GetTitleData(const GetTitleDataRequest& request, Success<GetTitleDataResult> onSuccess,
                                 Failure onError) {
  Json body = Json::object();
  body["Keys"] = Keys(request.keys);
  Call<GetTitleDataResult>(op::kGetTitleData, std::move(body), std::move(onSuccess), std::move(onError),
                           [](const Json& data, GetTitleDataResult& out) {
                             Reader r{data};
                             const Json* d = r.Object("Data");
                             // `ok` is tested first, because a null `d` may also mean that Data
                             // had the wrong type. An absent Data gives an empty map and succeeds.
                             return r.ok && ReadStringMap(d, out.data);
                           });
}

void BackendClient::GetUserData(const GetUserDataRequest& request, Success<GetUserDataResult> onSuccess,
                                Failure onError) {
  Json body = Json::object();
  body["Keys"] = Keys(request.keys);
  Call<GetUserDataResult>(op::kGetUserData, std::move(body), std::move(onSuccess), std::move(onError),
                          [](const Json& data, GetUserDataResult& out) {
                            Reader r{data};
                            const Json* d = r.Object("Data");
                            if (!r.ok) return false;
                            if (d) {
                              for (auto& [k, v] : d->items()) {
                                // Each record gets its own reader. An absent Value or LastUpdated
                                // becomes empty text or 0, but one record with a wrong type makes
                                // the whole answer unreadable.
                                Reader vr{v};
                                UserDataRecord rec;
                                rec.value = vr.Get<std::string>("Value");
                                rec.lastUpdated = vr.Get<std::int64_t>("LastUpdated");
                                if (!vr.ok) return false;
                                out.data[k] = rec;
                              }
                            }
                            return true;
                          });
}

void BackendClient::UpdateUserData(const UpdateUserDataRequest& request,
                                   Success<UpdateUserDataResult> onSuccess, Failure onError) {
  Json body = Json::object();
  // Built as an object from the start, so an update that only removes keys sends {} for Data and
  // not null.
  Json data = Json::object();
  for (auto& [k, v] : request.data) data[k] = v;
  body["Data"] = std::move(data);
  body["KeysToRemove"] = Keys(request.keysToRemove);
  Call<UpdateUserDataResult>(op::kUpdateUserData, std::move(body), std::move(onSuccess), std::move(onError),
                             [](const Json& data, UpdateUserDataResult& out) {
                               Reader r{data};
                               // An answer without a version reads as 0.
                               out.dataVersion = r.Get<std::uint32_t>("DataVersion");
                               return r.ok;
                             });
}

void BackendClient::GetUserInventory(Success<GetUserInventoryResult> onSuccess, Failure onError) {
  Call<GetUserInventoryResult>(op::kGetUserInventory, Json::object(), std::move(onSuccess),
                               std::move(onError), [](const Json& data, GetUserInventoryResult& out) {
                                 Reader r{data};
                                 if (const Json* inv = r.Array("Inventory")) {
                                   for (auto& item : *inv) {
                                     // An item with absent members is kept with empty values,
                                     // while an item that is not an object or has a wrong type
                                     // fails the whole inventory.
                                     Reader ir{item};
                                     ItemInstance ii;
                                     ii.itemId = ir.Get<std::string>("ItemId");
                                     ii.itemInstanceId = ir.Get<std::string>("ItemInstanceId");
                                     ii.purchaseDate = ir.Get<std::int64_t>("PurchaseDate");
                                     if (!ir.ok) return false;
                                     out.inventory.push_back(std::move(ii));
                                   }
                                 }
                                 if (const Json* vc = r.Object("VirtualCurrency")) {
                                   for (auto& [k, v] : vc->items()) {
                                     // Stricter than Reader, which takes any number: a balance
                                     // sent as 12.0 is refused here, and 12 is accepted.
                                     if (!v.is_number_integer()) return false;
                                     out.virtualCurrency[k] = v.get<int>();
                                   }
                                 }
                                 if (const Json* rt = r.Object("VirtualCurrencyRechargeTimes")) {
                                   for (auto& [k, v] : rt->items()) {
                                     Reader vr{v};
                                     VirtualCurrencyRechargeTime t;
                                     t.secondsToRecharge = vr.Get<int>("SecondsToRecharge");
                                     t.rechargeMax = vr.Get<int>("RechargeMax");
                                     if (!vr.ok) return false;
                                     // Keyed by the currency's code, like the balances. The two
                                     // maps are read independently, so a currency may appear in
                                     // only one of them.
                                     out.virtualCurrencyRechargeTimes[k] = t;
                                   }
                                 }
                                 return r.ok;
                               });
}

void BackendClient::ExecuteFunction(const ExecuteFunctionRequest& request,
                                    Success<ExecuteFunctionResult> onSuccess, Failure onError) {
  Json body = Json::object();
  body["FunctionName"] = request.functionName;
  // Left out when not given, so a function can tell no parameter from one that is null.
  if (request.functionParameter) body["FunctionParameter"] = *request.functionParameter;
  body["GenerateEvent"] = request.generateEvent;
  if (request.specificRevision) body["SpecificRevision"] = *request.specificRevision;
  // A caller's own id is sent unchanged, so a repeated call can carry the same id; otherwise each
  // call gets a new one. The id also comes back in the result.
  std::string requestId = request.requestId.empty() ? crypto::RandomUuid() : request.requestId;
  // Uses Send directly because faults are looked up by function name, and because the handler
  // needs the name and request id, which a parser for Call does not receive.
  Send(op::kExecuteFunction, std::move(body), request.functionName, requestId,
       [onSuccess = std::move(onSuccess), onError = std::move(onError), requestId,
        name = request.functionName](const BackendReply& reply) {
         if (!reply.Ok()) {
           if (onError) onError(BackendError{reply.code, reply.errorCode, reply.errorMessage});
           return;
         }
         ExecuteFunctionResult out;
         Reader r{reply.data};
         // The requested name stands in when the answer does not give one.
         out.functionName = r.Get<std::string>("FunctionName", name);
         out.revision = r.Get<int>("Revision");
         out.requestId = requestId;
         // Copied without a type check, since a function may return any JSON value.
         if (reply.data.is_object() && reply.data.contains("FunctionResult"))
           out.functionResult = reply.data["FunctionResult"];
         // A script that failed on the server still counts as an answered call: onSuccess runs,
         // and the caller has to look at `error` before using the result.
         if (const Json* e = r.Object("Error")) {
           Reader er{*e};
           out.error = ScriptError{er.Get<std::string>("Error"), er.Get<std::string>("Message"),
                                   er.Get<std::string>("StackTrace")};
           // Carries the inner reader's failure to the outer flag, which is the one checked below.
           if (!er.ok) r.ok = false;
         }
         if (!r.ok) {
           if (onError)
             onError(BackendError{reply.code, ErrorCode::JsonParseError, "The answer could not be read"});
           return;
         }
         if (onSuccess) onSuccess(out);
       });
}

void BackendClient::GetAccountInfo(Success<GetAccountInfoResult> onSuccess, Failure onError) {
  Call<GetAccountInfoResult>(op::kGetAccountInfo, Json::object(), std::move(onSuccess), std::move(onError),
                             [](const Json& data, GetAccountInfoResult& out) {
                               Reader r{data};
                               const Json* info = r.Object("AccountInfo");
                               // The AccountInfo object is required, while its members are
                               // optional: a missing object fails the call, and a missing Username
                               // only reads as empty.
                               if (!r.ok || !info) return false;
                               Reader ir{*info};
                               auto& a = out.accountInfo;
                               a.playerId = ir.Get<std::string>("PlayerId");
                               a.created = ir.Get<std::int64_t>("Created");
                               a.username = ir.Get<std::string>("Username");
                               a.titleDisplayName = ir.Get<std::string>("TitleDisplayName");
                               a.customIdLinked = ir.Get<bool>("CustomIdLinked");
                               a.googleLinked = ir.Get<bool>("GoogleLinked");
                               return ir.ok;
                             });
}

void BackendClient::GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                               Success<GetLeaderboardAroundPlayerResult> onSuccess,
                                               Failure onError) {
  // The body names no player; the request is tied to one only through the session ticket that Send
  // adds.
  Json body = Json::object();
  body["StatisticName"] = request.statisticName;
  body["MaxResultsCount"] = request.maxResultsCount;
  Call<GetLeaderboardAroundPlayerResult>(op::kGetLeaderboardAroundPlayer, std::move(body),
                                         std::move(onSuccess), std::move(onError),
                                         [](const Json& data, GetLeaderboardAroundPlayerResult& out) {
                                           Reader r{data};
                                           if (const Json* lb = r.Array("Leaderboard")) {
                                             for (auto& e : *lb) {
                                               Reader er{e};
                                               PlayerLeaderboardEntry entry;
                                               entry.playerId = er.Get<std::string>("PlayerId");
                                               entry.displayName = er.Get<std::string>("DisplayName");
                                               entry.position = er.Get<int>("Position");
                                               entry.statValue = er.Get<int>("StatValue");
                                               if (!er.ok) return false;
                                               // Entries stay in the order of the answer and are
                                               // not sorted by Position here.
                                               out.leaderboard.push_back(std::move(entry));
                                             }
                                           }
                                           return r.ok;
                                         });
}

void BackendClient::SetProfileLanguage(const SetProfileLanguageRequest& request,
                                       Success<EmptyResult> onSuccess, Failure onError) {
  Json body = Json::object();
  body["Language"] = request.language;
  // The answer's content is ignored, so the reply's status alone decides between onSuccess and
  // onError.
  Call<EmptyResult>(op::kSetProfileLanguage, std::move(body), std::move(onSuccess), std::move(onError),
                    [](const Json&, EmptyResult&) { return true; });
}

void BackendClient::RegisterForAndroidPush(const RegisterForAndroidPushRequest& request,
                                           Success<EmptyResult> onSuccess, Failure onError) {
  // Needs a session like the other player operations, so the device token can be registered only
  // after a sign-in.
  Json body = Json::object();
  body["DeviceToken"] = request.deviceToken;
  body["SendPushNotificationConfirmation"] = request.sendPushNotificationConfirmation;
  body["ConfirmationMessage"] = request.confirmationMessage;
  Call<EmptyResult>(op::kRegisterForAndroidPush, std::move(body), std::move(onSuccess), std::move(onError),
                    [](const Json&, EmptyResult&) { return true; });
}

}  // namespace services::backend
