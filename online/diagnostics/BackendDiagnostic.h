#pragma once
// The headless backend diagnostic: signs in by a custom id, reads the balances and the energy,
// starts a tickle game on the first open item of episode 1, ends it, reads the balances again,
// and exercises the backend's client paths directly (CustomApiCall). Each record it gets is
// printed as one line of JSON; nothing printed or logged carries a ticket or the custom id.
//
// It uses the process's client library when one is set up; otherwise it makes one for the run
// (removed again at the end) over the transport the settings choose ("backend.transport"): the
// in-process backend with its database in `dataDir`, or the backend server over HTTP.
// Runs on the engine of the calling thread, ticking frames of 1/60 s, paced to the wall clock,
// until done.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace tickle {

struct BackendDiagnosticOptions {
  std::filesystem::path dataDir;  // the in-process backend's database folder
  // The account's custom id; empty: the setting "diagnostics.customId", else a fresh one per run.
  std::string customId;
  double timeLimitSeconds = 120;  // of game time
};

inline constexpr const char* kDiagnosticCustomIdSetting = "diagnostics.customId";

// 0 when every step got its record; otherwise 1, with a one-line reason on `err`.
int RunBackendDiagnostic(const BackendDiagnosticOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tickle
