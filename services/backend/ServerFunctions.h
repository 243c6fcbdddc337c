#pragma once
// The server functions, run by the backend inside the transaction of their request. Internal to
// the backend; the game calls them by name through BackendClient::ExecuteFunction.

#include <functional>
#include <map>
#include <string>

#include "services/backend/BackendProtocol.h"
#include "services/backend/PlayerStore.h"

namespace services::backend {

// A refused call: the function's changes are rolled back and the answer carries the code and key.
struct Refusal {
  int code;
  std::string key;
  std::string detail;
};

struct FunctionContext {
  Database& db;
  PlayerStore& store;
  const Json* args;  // nullptr when the call carries no argument object
  bool allowedDuringMaintenance = true;
};

using ServerFunction = std::function<Json(FunctionContext&)>;

// Every server function by name.
const std::map<std::string, ServerFunction>& ServerFunctions();

// The three error fields every result starts with.
Json ResultHeader(int code = 0, const std::string& key = "", const std::string& detail = "");

}  // namespace services::backend
