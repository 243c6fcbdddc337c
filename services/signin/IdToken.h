#pragma once
// The id token that the Google sign-in stand-in issues and the backend verifies: a compact JWT
// ("header.payload.signature", base64url) signed with HMAC-SHA256 under a key that only the
// two share (a setting on both sides).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services::signin {

// The issuer that the sign-in stand-in writes into its tokens and the backend expects.
inline constexpr const char* kIdTokenIssuer = "tickle-signin";

struct IdTokenClaims {
  std::string issuer;    // "iss"
  std::string audience;  // "aud": the web client id the token was asked for
  std::string subject;   // "sub": the account's stable id
  std::string email;
  bool emailVerified = true;
  std::string name;
  std::string picture;         // empty when the account has no picture
  std::int64_t issuedAt = 0;   // "iat", Unix seconds
  std::int64_t expiresAt = 0;  // "exp", Unix seconds
};

std::string IssueIdToken(const IdTokenClaims& claims, std::string_view key);

// The claims of a token signed with `key` by `issuer` for `audience` (any audience when empty)
// and valid at `now` (with a minute of leeway); nothing, with the reason, otherwise. Only
// "HS256" tokens are accepted, and the signature is compared in constant time.
std::optional<IdTokenClaims> VerifyIdToken(std::string_view token, std::string_view key,
                                           std::string_view issuer, std::string_view audience,
                                           std::int64_t now, std::string* why);

// The stable subject of the account with this e-mail address (case-insensitive).
std::string SubjectForEmail(std::string_view email);

}  // namespace services::signin
