/*
 * Builds backend replies and moves them, along with request bodies, between C++ values, JSON trees
 * and text. Success and Failure make a reply, ReplyToText or ReplyToJson writes it out, and
 * ReplyFromText reads it back, turning malformed text into a JsonParseError reply. Request text
 * goes through a parser that stops at a nesting limit. The functions share no state; the text
 * writers call each other recursively and fall back on the JSON library for values they do not
 * handle themselves.
 */
#include "services/backend/BackendProtocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace services::backend {

std::string ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Success:
      return "Success";
    case ErrorCode::Unknown:
      return "Unknown";
    case ErrorCode::ConnectionError:
      return "ConnectionError";
    case ErrorCode::RequestTimedOut:
      return "RequestTimedOut";
    case ErrorCode::JsonParseError:
      return "JsonParseError";
    case ErrorCode::InvalidParams:
      return "InvalidParams";
    case ErrorCode::AccountNotFound:
      return "AccountNotFound";
    case ErrorCode::InvalidUsernameOrPassword:
      return "InvalidUsernameOrPassword";
    case ErrorCode::UsernameNotAvailable:
      return "UsernameNotAvailable";
    case ErrorCode::EmailAddressNotAvailable:
      return "EmailAddressNotAvailable";
    case ErrorCode::NotAuthenticated:
      return "NotAuthenticated";
    case ErrorCode::InvalidTitleId:
      return "InvalidTitleId";
    case ErrorCode::InvalidIdToken:
      return "InvalidIdToken";
    case ErrorCode::FunctionNotFound:
      return "FunctionNotFound";
    case ErrorCode::RequestIdConflict:
      return "RequestIdConflict";
    case ErrorCode::MissingRequestId:
      return "MissingRequestId";
    case ErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case ErrorCode::UnknownOperation:
      return "UnknownOperation";
    case ErrorCode::InvalidDisplayName:
      return "InvalidDisplayName";
    case ErrorCode::InvalidEmailAddress:
      return "InvalidEmailAddress";
    case ErrorCode::InvalidPassword:
      return "InvalidPassword";
    case ErrorCode::InvalidUsername:
      return "InvalidUsername";
  }
  // Reached by values without an enumerator, which can occur because ReplyFromText casts whatever
  // number the answer holds; such a code is named by its decimal digits.
  return std::to_string(static_cast<int>(code));
}

bool IsSignInOperation(std::string_view operation) {
  return operation == op::kLoginWithAndroidDeviceId || operation == op::kLoginWithCustomId ||
         operation == op::kLoginWithUsername || operation == op::kLoginWithGoogleIdToken ||
         operation == op::kRegisterUser;
}

// Sets only the data: code, status and error code keep the defaults of BackendReply, so those
// defaults have to describe a success.
BackendReply BackendReply::Success(Json data) {
  BackendReply r;
  r.data = std::move(data);
  return r;
}

BackendReply BackendReply::Failure(ErrorCode code, std::string message) {
  BackendReply r;
  r.errorCode = code;
  r.errorMessage = std::move(message);
  r.data = Json::object();
  switch (code) {
    case ErrorCode::NotAuthenticated:
      r.code = 401;
      r.status = "Unauthorized";
      break;
    case ErrorCode::UnknownOperation:
    case ErrorCode::FunctionNotFound:
      r.code = 404;
      r.status = "NotFound";
      break;
    case ErrorCode::ServiceUnavailable:
      r.code = 503;
      r.status = "ServiceUnavailable";
      break;
    case ErrorCode::Unknown:
    case ErrorCode::ConnectionError:
    case ErrorCode::RequestTimedOut:
    case ErrorCode::JsonParseError:
      r.code = 500;
      r.status = "InternalServerError";
      break;
    // Every code not listed above counts as a bad request, for example InvalidPassword gives 400.
    // A new error code lands here too unless it gets its own case.
    default:
      r.code = 400;
      r.status = "BadRequest";
      break;
  }
  return r;
}

Json ObjectWithRoom(std::size_t members) {
  Json j = Json::object();
  // Needs an object type with `reserve`, which the library's default std::map lacks. The number is
  // capacity only: the object starts empty and may grow past it.
  j.get_ref<Json::object_t&>().reserve(members);
  return j;
}

// The outermost object or array is level 1 and plain values do not count. With limit 1, {"a":1}
// passes, while {"a":[]} has an array at level 2 and returns true. The explicit stack keeps deep
// values from using up the call stack.
bool NestedDeeperThan(const Json& value, int limit) {
  std::vector<std::pair<const Json*, int>> stack{{&value, 1}};
  while (!stack.empty()) {
    auto [j, depth] = stack.back();
    stack.pop_back();
    if (!j->is_structured()) continue;
    if (depth > limit) return true;
    for (const auto& child : *j) stack.emplace_back(&child, depth + 1);
  }
  return false;
}

namespace {
// The library's own tree builder, stopped at the first value that nests too deep.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  // The `false` turns exceptions off in the base, so errors show up through `is_errored` and the
  // result of the parse.
  DepthLimitedBuilder(Json& out, int maxDepth) : json_sax_dom_parser(out, false), maxDepth_(maxDepth) {}
  // Counts the level before the base builds anything, so a container that is too deep is never
  // created; returning false ends the parse. With maxDepth 2, the third bracket of "[[[" makes the
  // depth 3 and stops it. Objects and arrays share the one counter.
  bool start_object(std::size_t n) { return ++depth_ <= maxDepth_ && json_sax_dom_parser::start_object(n); }
  bool start_array(std::size_t n) { return ++depth_ <= maxDepth_ && json_sax_dom_parser::start_array(n); }
  // Closing gives the level back, so siblings do not add up: [[],[]] reaches depth 2, not 3.
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

 private:
  int maxDepth_;
  int depth_ = 0;
};
}  // namespace

std::optional<Json> ParseRequestJson(std::string_view text, int maxDepth) {
  // The commonest body, an empty object, needs no parser.
  std::string_view trimmed = text;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!trimmed.empty() && blank(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && blank(trimmed.back())) trimmed.remove_suffix(1);
  // An empty object is itself one level deep, so the shortcut must respect the limit: with
  // maxDepth 0 the text goes on to the parser and is refused there.
  if (trimmed == "{}" && maxDepth >= 1) return Json::object();
  Json out;
  DepthLimitedBuilder builder(out, maxDepth);
  // `true` refuses anything but blanks after the value and `false` refuses comments. A stop for
  // depth is seen through the false result, since the base records no error for it.
  if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false) ||
      builder.is_errored())
    return std::nullopt;
  return out;
}

// Carries either the data or the error members, never both, because ReplyFromText takes the
// presence of "errorCode" as the mark of a failure. ReplyToText writes the same members by hand,
// so the two must change together.
Json ReplyToJson(const BackendReply& reply) {
  Json j = Json::object();
  j["code"] = reply.code;
  j["status"] = reply.status;
  if (reply.Ok()) {
    j["data"] = reply.data;
  } else {
    j["error"] = ErrorCodeName(reply.errorCode);
    j["errorCode"] = static_cast<int>(reply.errorCode);
    j["errorMessage"] = reply.errorMessage;
  }
  return j;
}

namespace {
// Appends the compact text of `j` to `out`, as `j.dump()` would make it.
void AppendByLibrary(std::string& out, const Json& j) {
  // The adapter appends to `out` and keeps what is already there. With the strict handler, text
  // that is not valid UTF-8 throws instead of being replaced.
  nlohmann::detail::serializer<Json> s(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                       nlohmann::detail::error_handler_t::strict);
  s.dump(j, false, false, 0);
}

// The same, written here for what answers hold (plain texts, integers): the library checks and
// escapes every text byte by byte. Whatever else (texts to escape or to check as UTF-8, real
// numbers) is left to the library.
void AppendJson(std::string& out, const Json& j);

// One byte outside the plain range hands the whole text to the library, so a text with a quote or
// an accented letter takes the slower path. An empty text is plain and becomes two quotes.
void AppendString(std::string& out, const std::string& text) {
  bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
  });
  if (!plain) return AppendByLibrary(out, Json(text));
  out += '"';
  out += text;
  out += '"';
}

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
  // The longest 64-bit values, such as -9223372036854775808, take 20 characters, so the conversion
  // cannot run out of room. It writes no terminating zero, hence the length taken from `end`.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendJson(std::string& out, const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        out += ':';
        AppendJson(out, value);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& value : j.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        AppendJson(out, value);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: return AppendString(out, j.get_ref<const std::string&>());
    case Json::value_t::number_integer: return AppendInteger(out, j.get<std::int64_t>());
    // Kept apart from the signed case because values above the signed maximum would change:
    // 18446744073709551615 read as a signed number would come out as -1.
    case Json::value_t::number_unsigned: return AppendInteger(out, j.get<std::uint64_t>());
    case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: out += "null"; return;
    default: return AppendByLibrary(out, j);
  }
}
}  // namespace

std::string CompactText(const Json& j) {
  std::string out;
  AppendJson(out, j);
  return out;
}

// Writes straight from the reply without building the tree of ReplyToJson, which would copy the
// data. Texts go through AppendJson to be quoted and escaped.
std::string ReplyToText(const BackendReply& reply) {
  std::string out;
  out.reserve(512);
  out += "{\"code\":";
  out += std::to_string(reply.code);
  out += ",\"status\":";
  AppendJson(out, Json(reply.status));
  if (reply.Ok()) {
    out += ",\"data\":";
    AppendJson(out, reply.data);
  } else {
    out += ",\"error\":";
    AppendJson(out, Json(ErrorCodeName(reply.errorCode)));
    out += ",\"errorCode\":";
    out += std::to_string(static_cast<int>(reply.errorCode));
    out += ",\"errorMessage\":";
    AppendJson(out, Json(reply.errorMessage));
  }
  out += '}';
  return out;
}

BackendReply ReplyFromText(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  // The order matters: looking up a member by name is valid only on an object, and on this
  // non-const value it would insert a missing one, so each test guards the next.
  if (j.is_discarded() || !j.is_object() || !j.contains("code") || !j["code"].is_number_integer())
    return BackendReply::Failure(ErrorCode::JsonParseError, "The answer is not a reply object");
  BackendReply r;
  r.code = j["code"].get<int>();
  if (j.contains("status") && j["status"].is_string()) r.status = j["status"].get<std::string>();
  // The presence of this member decides that the reply is a failure, whatever "code" says. The
  // "error" name is not read.
  if (j.contains("errorCode")) {
    if (!j["errorCode"].is_number_integer())
      return BackendReply::Failure(ErrorCode::JsonParseError, "The answer's error code is not a number");
    r.errorCode = static_cast<ErrorCode>(j["errorCode"].get<int>());
    // An answer that carries an error code must not pass for a success, even when the code it
    // names is Success.
    if (r.errorCode == ErrorCode::Success) r.errorCode = ErrorCode::Unknown;
    if (j.contains("errorMessage") && j["errorMessage"].is_string())
      r.errorMessage = j["errorMessage"].get<std::string>();
    r.data = Json::object();
    return r;
  }
  // A success without a data object, for instance with null or an array there, is turned into a
  // failure, so callers can rely on `data` being an object.
  if (!j.contains("data") || !j["data"].is_object())
    return BackendReply::Failure(ErrorCode::JsonParseError, "The answer carries no data");
  r.data = std::move(j["data"]);
  return r;
}

}  // namespace services::backend
