// tickle-backend: the game backend stand-in as a server on loopback (HTTP JSON).
//
//   tickle-backend [--settings FILE] [--port N] [--bind ADDRESS] [--db FILE] [--rules FILE] [--title-id ID]
//                  [--signin-key-file FILE] [--signin-audience ID] [--maintenance on|off]
//                  [--allow PLAYER_ID]... [--game-version V1|V2] [--durability full|normal]
//                  [--threads N] [--event-threads N] [--max-body-bytes N] [--max-workers-per-address N]
//                  [--head-timeout SECONDS] [--fault KIND[@TARGET][:COUNT]]...
//
// Prints one line "tickle-backend listening on http://ADDRESS:PORT" when it answers, and stops
// cleanly on SIGINT or SIGTERM.

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Settings.h"
#include "services/backend/BackendService.h"
#include "services/backend/HttpServer.h"

namespace {

// Runs the game backend as a process of its own. The command line fills an HTTP configuration, a
// backend configuration and a list of faults; key, audience and title that it leaves out are then
// taken from the settings. The rules are loaded next and the backend is opened on its database,
// then the server takes over the backend, gets its faults and starts. From there the main thread
// only waits for a stop signal. A wrong command line or settings file exits with 2, a failure
// while starting up with 1.
constexpr int kDefaultPort = 48080;

void Usage() {
  std::cerr
      << "usage: tickle-backend [--settings FILE] [--port N] [--bind ADDRESS] [--db FILE] [--rules FILE]\n"
         "                      [--title-id ID] [--signin-key-file FILE] [--signin-audience ID] "
         "[--maintenance on|off]\n"
         "                      [--allow PLAYER_ID]... [--game-version V1|V2] [--durability full|normal]\n"
         "                      [--threads N] [--event-threads N] [--max-body-bytes N]\n"
         "                      [--max-workers-per-address N]\n"
         "                      [--head-timeout SECONDS] [--fault KIND[@TARGET][:COUNT]]...\n"
         "  --port 0 picks a free port; the ready line names it.\n"
         "  --event-threads: threads that read requests and answer reads (4); writes go to the one\n"
         "  writer, which commits the writes waiting for it together; --threads: workers for password\n"
         "  hashing (32); waiting connections hold no thread.\n"
         "  Limits per request: head 16 KiB and 100 header lines (431), body --max-body-bytes (1 MiB,\n"
         "  413, chunked too), head within --head-timeout s of its first byte (10), body within 30 s;\n"
         "  idle keep-alive connections close after 30 s; --max-workers-per-address: workers that one\n"
         "  client address may hold at once (half of --threads).\n"
         "  The Google sign-in key comes from --signin-key-file, else the setting signin.tokenKey\n"
         "  (settings file, or $TICKLE_SETTING_SIGNIN_TOKENKEY); without a key Google sign-ins are "
         "refused.\n"
         "  --fault: drop-answer (the call is applied, its answer lost), cut (lost before the backend),\n"
         "  slow (answered 1.5 s late); @TARGET a server function or operation, :COUNT how many calls.\n";
}

// Tries the XDG data folder, then the one under the home folder, then the working folder. A
// variable that is set but empty counts as unset, which keeps an empty XDG_DATA_HOME from giving
// the relative path "tickle".
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "tickle";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tickle";
  return std::filesystem::current_path();
}

// The whole text has to be a decimal number within min and max, both included: "12x" stops at the
// x and is refused.
std::optional<int> ParseInt(const std::string& s, int min, int max) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // Empty text needs its own test, because strtol then leaves end on the terminator as if all had
  // been read. A number too big for long comes back as the largest long, so it still fails the
  // range check, which has to come before the narrowing cast.
  if (s.empty() || *end != '\0' || v < min || v > max) return std::nullopt;
  return static_cast<int>(v);
}

// Gives nothing only when the file cannot be opened; an empty file gives an empty key. Line ends
// and spaces are cut from the end alone, so a final newline left by an editor does not become part
// of the key, while line breaks inside it stay.
std::optional<std::string> ReadKeyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string key = ss.str();
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
  return key;
}

// "KIND[@TARGET][:COUNT]": drop-answer (applied, the answer lost), cut (lost before the backend
// sees it), slow (answered 1.5 s late); TARGET a server function or operation, COUNT how many.
std::optional<services::backend::Fault> ParseFault(const std::string& text) {
  services::backend::Fault fault;
  // The count is split off first, then the target. "cut@Login:3" has its colon at 9, which leaves
  // "cut@Login"; the @ at 3 then gives the target "Login" and the kind "cut", and the count is 3.
  // Without a colon, substr takes the whole text.
  const auto colon = text.find(':');
  std::string kind = text.substr(0, colon);
  if (auto at = kind.find('@'); at != std::string::npos) {
    fault.target = kind.substr(at + 1);
    kind.resize(at);
    // "cut@" is refused here; a fault for no particular target is written without the @.
    if (fault.target.empty()) return std::nullopt;
  }
  if (kind == "drop-answer")
    fault.dropAnswer = true;
  else if (kind == "cut")
    fault.transportError = true;
  else if (kind == "slow")
    fault.latencySeconds = 1.5;
  else
    return std::nullopt;
  if (colon != std::string::npos) {
    // A colon promises a count, so "slow:" and "slow:0" are both refused. Without a colon, the
    // count keeps the default of Fault.
    auto n = ParseInt(text.substr(colon + 1), 1, 1000000);
    if (!n) return std::nullopt;
    fault.count = *n;
  }
  return fault;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace services::backend;
  // Fields not set here or by an option keep the defaults of their own types.
  HttpServerConfig http;
  http.port = kDefaultPort;
  http.workers = 32;
  http.eventThreads = 4;
  std::filesystem::path db = DefaultDataDir() / kDefaultDatabaseFileName;
  std::filesystem::path rulesPath = Rules::DefaultPath();
  BackendConfig config;
  std::string keyFile;
  std::vector<Fault> faults;

  // The options that take a whole number in a range.
  struct NumberOption {
    const char* name;
    int min, max;
    // Called only with a number that has already passed the min and max of its row.
    std::function<void(int)> set;
  };
  // The setters write into http by reference, so all of them must have run before the server is
  // built from it. The largest limit, 1 << 30, still fits the int that ParseInt returns.
  const NumberOption numbers[] = {
      {"--port", 0, 65535, [&](int n) { http.port = n; }},
      {"--threads", 1, 1024, [&](int n) { http.workers = n; }},
      {"--event-threads", 1, 64, [&](int n) { http.eventThreads = n; }},
      {"--max-body-bytes", 1024, 1 << 30, [&](int n) { http.maxBodyBytes = static_cast<std::size_t>(n); }},
      {"--max-workers-per-address", 1, 1024, [&](int n) { http.maxWorkersPerAddress = n; }},
      {"--head-timeout", 1, 3600, [&](int n) { http.headTimeoutSeconds = n; }},
  };

  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves i onto it, so the loop does not read it as an
    // option. With "--db x.db --port 0", i goes from 0 to 1 here and the loop continues at 2. At
    // the end of the list it gives nothing and leaves i alone.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string> v;
    // The number options are looked up before the chain below, so a new one needs only a row in
    // the table.
    auto number = std::find_if(std::begin(numbers), std::end(numbers), [&](auto& o) { return a == o.name; });
    if (number != std::end(numbers)) {
      v = value();
      // A missing value and a bad one end in the same message, which names the accepted range.
      auto n = v ? ParseInt(*v, number->min, number->max) : std::nullopt;
      if (!n) {
        std::cerr << "tickle-backend: " << a << " needs a number from " << number->min << " to "
                  << number->max << "\n";
        return 2;
      }
      number->set(*n);
      continue;
    }
    // In this chain value() runs only after the name has matched, so no other option's argument is
    // consumed. A missing value makes the condition false, and the option falls through to the
    // last branch.
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--settings" && (v = value())) {
      // The file is loaded at once, but the settings are read only after the loop, so --settings
      // may stand anywhere on the command line.
      auto loaded = engine::Settings::Get().LoadFile(*v);
      if (!loaded) {
        std::cerr << "tickle-backend: " << loaded.error() << "\n";
        return 2;
      }
    } else if (a == "--bind" && (v = value())) {
      http.bindAddress = *v;
    } else if (a == "--db" && (v = value())) {
      db = *v;
    } else if (a == "--rules" && (v = value())) {
      rulesPath = *v;
    } else if (a == "--title-id" && (v = value())) {
      config.titleId = *v;
    } else if (a == "--signin-key-file" && (v = value())) {
      keyFile = *v;
    } else if (a == "--signin-audience" && (v = value())) {
      config.idTokenAudience = *v;
    } else if (a == "--maintenance" && (v = value()) && (*v == "on" || *v == "off")) {
      // Only "on" and "off" get here; another word falls through and is reported as an incomplete
      // option.
      config.maintenance = *v == "on";
    } else if (a == "--allow" && (v = value())) {
      // Each --allow adds one player to the list, whereas a repeated --db or --bind replaces the
      // earlier value.
      config.maintenanceAllowList.push_back(*v);
    } else if (a == "--game-version" && (v = value())) {
      config.gameVersion = *v;
    } else if (a == "--durability" && (v = value()) && (*v == "full" || *v == "normal")) {
      config.durability = *v == "full" ? Database::Durability::Full : Database::Durability::Normal;
    } else if (a == "--fault" && (v = value())) {
      auto fault = ParseFault(*v);
      if (!fault) {
        std::cerr << "tickle-backend: unknown fault " << *v << "\n";
        return 2;
      }
      // Kept aside because the server that takes the faults does not exist yet.
      faults.push_back(*fault);
    } else if (a == "--stall-in" && (v = value())) {
      // For the crash tests: a call of this function hangs before its commit.
      config.stallInFunction = *v;
    } else {
      std::cerr << "tickle-backend: unknown or incomplete option " << a << "\n";
      Usage();
      return 2;
    }
  }

  // A key file wins over the setting, which is then not looked at.
  if (!keyFile.empty()) {
    auto key = ReadKeyFile(keyFile);
    if (!key) {
      std::cerr << "tickle-backend: cannot read the sign-in key file " << keyFile << "\n";
      return 1;
    }
    config.idTokenKey = *key;
  } else {
    engine::Settings::Get().MarkSecret("signin.tokenKey");
    config.idTokenKey = engine::Settings::Get().GetString("signin.tokenKey");
  }
  // Settings only fill what the command line left empty, so an option given as an empty string
  // also falls back to them.
  if (config.idTokenAudience.empty())
    config.idTokenAudience = engine::Settings::Get().GetString("signin.webClientId");
  if (config.titleId.empty()) config.titleId = engine::Settings::Get().GetString("backend.titleId");

  std::string error;
  auto rules = Rules::Load(rulesPath, &error);
  if (!rules) {
    std::cerr << "tickle-backend: " << error << "\n";
    return 1;
  }
  // The backend's and the server's threads inherit the blocked signals; only the main thread takes them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  config.rules = std::move(*rules);
  config.databasePath = db;
  // The configuration is moved away here and must be complete by now; error is used again for each
  // start-up step.
  auto backend = BackendService::Open(std::move(config), &error);
  if (!backend) {
    std::cerr << "tickle-backend: " << error << "\n";
    return 1;
  }

  BackendHttpServer server(std::shared_ptr<BackendService>(std::move(backend)), http);
  // Added before Start, so that even the first request can meet them.
  for (auto& fault : faults) server.Faults().Add(fault);
  if (!server.Start(&error)) {
    std::cerr << "tickle-backend: " << error << "\n";
    return 1;
  }
  if (http.bindAddress != "127.0.0.1" && http.bindAddress != "localhost" && http.bindAddress != "::1")
    std::cerr << "tickle-backend: warning: serving on " << http.bindAddress << ", not only on loopback\n";
  // The port comes from the server, since with --port 0 the configuration still holds 0. std::endl
  // flushes, so a program waiting on a pipe for this line gets it at once; warnings and errors go
  // to stderr.
  std::cout << "tickle-backend listening on http://" << http.bindAddress << ":" << server.Port() << std::endl;

  int sig = 0;
  // Waits without polling. sigwait needs the signals blocked: unblocked, their default action
  // would end the process before Stop could run.
  sigwait(&signals, &sig);
  server.Stop();
  std::cout << "tickle-backend stopped (" << (sig == SIGINT ? "SIGINT" : "SIGTERM") << ")" << std::endl;
  return 0;
}
