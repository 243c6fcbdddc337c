// The reply and request texts that the HTTP layer writes and reads.

#include "services/backend/BackendProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace services::backend {
namespace {

// Holds the project's reply writer to the JSON library's own output, and its request parser to the
// library's parser. Replies supplies labelled replies picked for what is easily written wrongly:
// escapes in keys and values, empty containers, integers at the 64-bit limits and beyond what a
// double holds exactly (9007199254740993), a code and status set by hand, and an error code
// without a name. The first test compares each text byte for byte with the dumped object and reads
// it back; the second tries small bodies against depth limits.
std::vector<std::pair<const char*, BackendReply>> Replies() {
  BackendReply nested = BackendReply::Success(Json::parse(
      R"({"Inventory":[{"ItemId":"E1Z1I0","PurchaseDate":0}],"Text":"a \"quote\", a\nline, \u00e9 and \u2603",
          "Big":9007199254740993,"Negative":-5,"Real":0.25,"Empty":{},"List":[],"Null":null,"Yes":true,
          "No":false,"Unsigned":18446744073709551615,"Least":-9223372036854775808,"Tiny":1e-300,
          "k\"ey \u00fc":[[],[{}],"\u007f\u0000"],"":"","Quote":"say \"hi\"","Slash":"a\\b",
          "Control":"\u001f","Accent":"\u00e9","Plain \"key\"":"ASCII ~ only"})"));
  BackendReply refused = BackendReply::Failure(ErrorCode::InvalidParams, "Keys \"x\"\tand\\or \x01 are bad");
  BackendReply throttled = BackendReply::Failure(ErrorCode::InvalidUsernameOrPassword, "Too many");
  throttled.code = 429;
  throttled.status = "TooManyRequests";
  BackendReply unknownCode = BackendReply::Failure(static_cast<ErrorCode>(4242), "");
  return {{"empty data", BackendReply::Success(Json::object())},
          {"nested data", nested},
          {"a refusal with escapes", refused},
          {"a status of its own", throttled},
          {"an error code with no name", unknownCode}};
}

TEST(ProtocolTest, AReplysTextIsItsObjectDumped) {
  for (auto& [name, reply] : Replies()) {
    std::string text = ReplyToText(reply);
    EXPECT_EQ(text, ReplyToJson(reply).dump()) << name;
    EXPECT_EQ(CompactText(reply.data), reply.data.dump()) << name;
    BackendReply back = ReplyFromText(text);
    EXPECT_EQ(back.code, reply.code) << name;
    EXPECT_EQ(back.errorCode, reply.errorCode) << name;
    // A refusal reads back with an empty object as its data, whatever data the reply held before
    // it was written.
    EXPECT_EQ(back.data, reply.Ok() ? reply.data : Json::object()) << name;
  }
  // A text that is not UTF-8 cannot be written, whichever way.
  BackendReply broken = BackendReply::Success(Json{{"Name", std::string("\xff\xfe")}});
  // The bytes 0xff and 0xfe occur nowhere in UTF-8. The library's dump throws on them by default,
  // and the direct writer must do the same, so callers of either have to expect the exception.
  EXPECT_THROW(ReplyToText(broken), nlohmann::json::exception);
  EXPECT_THROW(ReplyToJson(broken).dump(), nlohmann::json::exception);
}

TEST(ProtocolTest, EmptyObjectBodiesParseAsEveryOtherBody) {
  struct Case {
    const char* body;
    int maxDepth;
    bool parses;
  };
  // Depth counts the containers that are open at once: {} needs 1 and is refused at 0, while
  // {"a":{}} needs 2 and is refused at 1. Blanks around or inside the braces are fine; anything
  // else after the closing brace is not.
  const Case cases[] = {
      {"{}", 32, true},   {" \t{}\r\n", 32, true}, {"{ }", 32, true},  {"{}x", 32, false},
      {"{}{}", 32, false}, {"{", 32, false},       {"", 32, false},    {"{}", 0, false},
      {"[]", 32, true},   {"{\"a\":{}}", 1, false}, {"{\"a\":{}}", 2, true},
  };
  for (const Case& c : cases) {
    auto parsed = ParseRequestJson(c.body, c.maxDepth);
    EXPECT_EQ(parsed.has_value(), c.parses) << "'" << c.body << "' within " << c.maxDepth;
    // The test of c.parses keeps Json::parse away from bodies such as "{}x", on which it would
    // throw and hide the failure reported above.
    if (parsed && c.parses) EXPECT_EQ(*parsed, Json::parse(c.body)) << c.body;
  }
}

}  // namespace
}  // namespace services::backend
