/*
 * Builds and checks signed identity tokens, without state of its own. Issuing serialises the
 * claims, encodes them and signs the encoded text; verifying goes the other way and stops at the
 * first failed check, from the token's form through its signature to its claims. Both sides must
 * agree on the claim names and the key. SubjectForEmail supplies an id that depends on the address
 * alone, so it is the same in each run.
 */
#include "services/signin/IdToken.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "services/common/Crypto.h"

namespace services::signin {

using Json = nlohmann::ordered_json;

// The strings must be valid UTF-8, as dump throws on anything else. An empty picture is left out
// of the payload and reads back as empty in VerifyIdToken.
std::string IssueIdToken(const IdTokenClaims& c, std::string_view key) {
  Json header = Json::object();
  header["alg"] = "HS256";
  header["typ"] = "JWT";
  Json payload = Json::object();
  payload["iss"] = c.issuer;
  payload["aud"] = c.audience;
  payload["sub"] = c.subject;
  payload["email"] = c.email;
  payload["email_verified"] = c.emailVerified;
  payload["name"] = c.name;
  if (!c.picture.empty()) payload["picture"] = c.picture;
  payload["iat"] = c.issuedAt;
  payload["exp"] = c.expiresAt;
  // The signature covers the encoded text including the dot, not the JSON, so a verifier can check
  // the received characters without rebuilding the same JSON.
  std::string signingInput =
      crypto::Base64UrlEncode(header.dump()) + "." + crypto::Base64UrlEncode(payload.dump());
  return signingInput + "." + crypto::Base64UrlEncode(crypto::HmacSha256(key, signingInput));
}

// `why` may be null and is written only on failure.
std::optional<IdTokenClaims> VerifyIdToken(std::string_view token, std::string_view key,
                                           std::string_view issuer, std::string_view audience,
                                           std::int64_t now, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<IdTokenClaims> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // An empty key would still yield a computable signature that anyone could reproduce, so it is
  // refused outright.
  if (key.empty()) return fail("no key to verify id tokens with");
  if (token.size() > 8192) return fail("token too long");
  // Exactly two dots are required. In "a.b.c" they are at 1 and 3: the signed part is "a.b", the
  // payload starts at 2 with length 3 - 1 - 1 = 1, and the signature is "c".
  auto dot1 = token.find('.');
  auto dot2 = dot1 == std::string_view::npos ? dot1 : token.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
    return fail("malformed token");
  std::string_view signingInput = token.substr(0, dot2);
  auto header = crypto::Base64UrlDecode(token.substr(0, dot1));
  auto payload = crypto::Base64UrlDecode(token.substr(dot1 + 1, dot2 - dot1 - 1));
  auto signature = crypto::Base64UrlDecode(token.substr(dot2 + 1));
  if (!header || !payload || !signature) return fail("malformed token");
  // With exceptions switched off, bad JSON gives a discarded value, which is_object then rejects.
  Json h = Json::parse(*header, nullptr, false);
  if (!h.is_object() || !h.contains("alg") || h["alg"] != "HS256") return fail("unsupported token algorithm");
  if (!crypto::ConstantTimeEquals(*signature, crypto::HmacSha256(key, signingInput)))
    return fail("bad signature");
  // The payload is parsed only once the signature has matched.
  Json p = Json::parse(*payload, nullptr, false);
  if (!p.is_object()) return fail("malformed token");
  IdTokenClaims c;
  // A claim that is absent takes the default given here, but one of the wrong type makes value()
  // throw. An absent "email_verified" therefore reads as false, although the struct starts at
  // true, and an absent "exp" becomes 0 and fails as expired.
  try {
    c.issuer = p.value("iss", "");
    c.audience = p.value("aud", "");
    c.subject = p.value("sub", "");
    c.email = p.value("email", "");
    c.emailVerified = p.value("email_verified", false);
    c.name = p.value("name", "");
    c.picture = p.value("picture", "");
    c.issuedAt = p.value("iat", static_cast<std::int64_t>(0));
    c.expiresAt = p.value("exp", static_cast<std::int64_t>(0));
  } catch (const std::exception&) {
    return fail("malformed claims");
  }
  // Allows for clocks that differ between issuer and verifier. A token expiring at 1000 is still
  // accepted at 1060 and refused at 1061; one issued at 1000 is accepted from 940 on.
  constexpr std::int64_t kLeeway = 60;
  if (c.issuer != issuer) return fail("wrong issuer");
  if (!audience.empty() && c.audience != audience) return fail("wrong audience");
  if (c.subject.empty()) return fail("no subject");
  if (c.expiresAt + kLeeway < now) return fail("token expired");
  if (c.issuedAt - kLeeway > now) return fail("token issued in the future");
  return c;
}

// Addresses that differ only in ASCII case share a subject. The "account:" prefix, the hash and
// the cut to 24 hex digits all shape the id, so changing one of them gives every account a new
// subject.
std::string SubjectForEmail(std::string_view email) {
  std::string lower(email);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  return crypto::Sha256Hex("account:" + lower).substr(0, 24);
}

}  // namespace services::signin
