// tickle-content-server: the content server stand-in on loopback, serving a content folder made
// by tickle-content-pack (bundles, the game configuration document, the log upload).
//
//   tickle-content-server [--settings FILE] [--port N] [--bind ADDRESS] [--content DIR]
//                         [--access-code-file FILE] [--uploads DIR] [--fault KIND[:COUNT]]...
//
// The access code comes from --access-code-file, else the setting contentServer.accessCode
// (settings file, or $TICKLE_SETTING_CONTENTSERVER_ACCESSCODE); it is never printed. Prints one
// line "tickle-content-server listening on http://ADDRESS:PORT" when it answers, and stops
// cleanly on SIGINT or SIGTERM.

#include <signal.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/platform/Settings.h"
#include "services/content/ContentHttpServer.h"

namespace {

using namespace services::content;

// Serves a content folder over HTTP as a process of its own. The command line fills the server and
// content configurations and a list of faults, and the access code is read from its file or from
// the settings. A handler is then created from the content configuration, given the faults and
// passed to the HTTP server, after which the main thread only waits for a stop signal. A wrong
// command line, a settings file that does not load or a missing access code exits with 2; other
// start-up failures exit with 1.
constexpr int kDefaultPort = 48081;

void Usage() {
  std::cerr
      << "usage: tickle-content-server [--settings FILE] [--port N] [--bind ADDRESS] [--content DIR]\n"
         "                             [--access-code-file FILE] [--uploads DIR] [--fault KIND[:COUNT]]...\n"
         "  --port 0 picks a free port; the ready line names it.\n"
         "  --content defaults to the demo content of this build.\n"
         "  The access code comes from --access-code-file, else the setting contentServer.accessCode\n"
         "  (settings file, or $TICKLE_SETTING_CONTENTSERVER_ACCESSCODE).\n"
         "  Faults (for tests): server-error, drop-mid-body, slow-body, wrong-length, empty-body, "
         "unparsable.\n";
}

// Accepts a decimal number only when it fills the whole text and lies within the limits, so "80a",
// "" and "-1" for a port are all refused.
std::optional<int> ParseInt(const std::string& s, int min, int max) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The range is checked on the long, before the cast to int could change the value.
  if (s.empty() || *end != '\0' || v < min || v > max) return std::nullopt;
  return static_cast<int>(v);
}

// Unlike a free choice of target, the endpoint follows from the kind: the three body faults on
// downloads cannot be turned on the configuration, and server-error applies to either.
std::optional<ContentFault> ParseFault(const std::string& text) {
  static const std::map<std::string, std::pair<ContentFaultKind, ContentEndpoint>> kinds{
      {"server-error", {ContentFaultKind::ServerError, ContentEndpoint::Any}},
      {"drop-mid-body", {ContentFaultKind::DropMidBody, ContentEndpoint::Download}},
      {"slow-body", {ContentFaultKind::SlowBody, ContentEndpoint::Download}},
      {"wrong-length", {ContentFaultKind::WrongLength, ContentEndpoint::Download}},
      {"empty-body", {ContentFaultKind::EmptyBody, ContentEndpoint::Configuration}},
      {"unparsable", {ContentFaultKind::Unparsable, ContentEndpoint::Configuration}}};
  auto colon = text.find(':');
  // "slow-body:3" is looked up as "slow-body" and gets the count 3. Without a colon, find gives
  // npos and substr returns the whole text, so a bare kind works too.
  auto it = kinds.find(text.substr(0, colon));
  if (it == kinds.end()) return std::nullopt;
  ContentFault fault;
  fault.kind = it->second.first;
  fault.target = it->second.second;
  if (colon != std::string::npos) {
    // The count starts at 1, so "slow-body:0" and "slow-body:" are refused rather than read as no
    // fault.
    auto n = ParseInt(text.substr(colon + 1), 1, 1000000);
    if (!n) return std::nullopt;
    fault.count = *n;
  }
  return fault;
}

}  // namespace

int main(int argc, char** argv) {
  ContentHttpConfig http;
  http.port = kDefaultPort;
  ContentServerConfig config;
  // Set before the options are read, so --content can replace it.
  config.contentDir = engine::ContentDir();
  std::string codeFile;
  std::vector<ContentFault> faults;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value it returns, which makes the loop skip it; a still names the option,
    // as args does not change. When nothing follows, the option ends in the last branch as
    // incomplete.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string> v;
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--settings" && (v = value())) {
      if (auto loaded = engine::Settings::Get().LoadFile(*v); !loaded) {
        std::cerr << "tickle-content-server: " << loaded.error() << "\n";
        return 2;
      }
    } else if (a == "--port" && (v = value())) {
      // 0 is within the range because it asks for a free port.
      auto p = ParseInt(*v, 0, 65535);
      if (!p) {
        std::cerr << "tickle-content-server: --port needs a number from 0 to 65535\n";
        return 2;
      }
      http.port = *p;
    } else if (a == "--bind" && (v = value())) {
      http.bindAddress = *v;
    } else if (a == "--content" && (v = value())) {
      config.contentDir = *v;
    } else if (a == "--access-code-file" && (v = value())) {
      codeFile = *v;
    } else if (a == "--uploads" && (v = value())) {
      config.uploadsDir = *v;
    } else if (a == "--fault" && (v = value())) {
      auto fault = ParseFault(*v);
      if (!fault) {
        std::cerr << "tickle-content-server: unknown fault " << *v << "\n";
        return 2;
      }
      faults.push_back(*fault);
    } else {
      std::cerr << "tickle-content-server: unknown or incomplete option " << a << "\n";
      Usage();
      return 2;
    }
  }

  // The file wins over the setting. An unreadable file ends the start instead of falling back to
  // the setting, so a mistyped path does not lead to running with another code.
  if (!codeFile.empty()) {
    std::ifstream in(codeFile, std::ios::binary);
    if (!in) {
      std::cerr << "tickle-content-server: cannot read the access code file " << codeFile << "\n";
      return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    config.accessCode = ss.str();
    // Trailing white space goes, so a newline at the end of the file is not part of the code. The
    // cast is needed because isspace is undefined for negative char values.
    while (!config.accessCode.empty() && std::isspace(static_cast<unsigned char>(config.accessCode.back())))
      config.accessCode.pop_back();
  } else {
    engine::Settings::Get().MarkSecret("contentServer.accessCode");
    config.accessCode = engine::Settings::Get().GetString("contentServer.accessCode");
  }
  // Checked after both sources and after the trimming, so a file holding only white space counts
  // as no code.
  if (config.accessCode.empty()) {
    std::cerr
        << "tickle-content-server: no access code: give --access-code-file or set contentServer.accessCode\n";
    return 2;
  }

  auto handler = ContentHandler::Create(config);
  if (!handler) {
    std::cerr << "tickle-content-server: " << handler.error() << "\n";
    return 1;
  }
  // The faults are in place before the server starts, so they can apply from the first request.
  for (auto& f : faults) (*handler)->Faults().Add(f);

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Has to come before the server starts: threads inherit the mask, and a thread with these
  // signals open could take one, ending the process instead of waking sigwait.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // The handler moves into shared ownership here, so the local one must not be used afterwards.
  ContentHttpServer server(std::shared_ptr<ContentHandler>(std::move(*handler)), http);
  std::string error;
  if (!server.Start(&error)) {
    std::cerr << "tickle-content-server: " << error << "\n";
    return 1;
  }
  if (http.bindAddress != "127.0.0.1" && http.bindAddress != "localhost" && http.bindAddress != "::1")
    std::cerr << "tickle-content-server: warning: serving on " << http.bindAddress
              << ", not only on loopback\n";
  // Printed only after Start has succeeded, and flushed at once, so a script can wait for this
  // line before sending requests.
  std::cout << "tickle-content-server listening on " << server.BaseUrl() << std::endl;

  int sig = 0;
  // Sleeps until SIGINT or SIGTERM arrives and stores which one came, for the closing message.
  sigwait(&signals, &sig);
  server.Stop();
  std::cout << "tickle-content-server stopped (" << (sig == SIGINT ? "SIGINT" : "SIGTERM") << ")"
            << std::endl;
  return 0;
}
