#pragma once
// A content server stand-in on loopback over a small content folder of the test's own, with
// the game's settings pointed at it. Time is the fixture's frame clock; the network is real, so
// waits tick frames with short sleeps between them, within a wall-clock limit.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Settings.h"
#include "services/content/ContentHttpServer.h"
#include "tests/core/support/LoggerFixture.h"
#include "tests/support/TempDir.h"

namespace tickle::testing {

inline constexpr const char* kAccessCode = "S3CRETS3CRETS3CR";

class ContentServerFixture : public LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    WriteConfiguration(
        R"({"episodes": [], "TickleActionCounts": [], "ActionsChances": [], "AttemptCounts": []})");
  }
  void TearDown() override {
    if (server) server->Stop();
    engine::Settings::Reset();
    LoggerFixture::TearDown();
  }

  // A bundle of `size` bytes served under `dummyName`; its bytes are returned.
  std::string AddBundle(const std::string& dummyName, std::size_t size) {
    std::string bytes(size, '\0');
    std::mt19937 gen(static_cast<unsigned>(size) + static_cast<unsigned>(dummyName.size()));
    for (auto& c : bytes) c = static_cast<char>(gen());
    auto rel = "bundles/" + dummyName + ".bundle";
    std::filesystem::create_directories(content.path() / "bundles");
    std::ofstream(content.path() / rel, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(size));
    catalog_ += std::string(catalog_.empty() ? "" : ",") + R"({"dummyName": ")" + dummyName +
                R"(", "file": ")" + rel + R"(", "size": )" + std::to_string(size) + "}";
    return bytes;
  }
  void WriteConfiguration(const std::string& text) {
    std::filesystem::create_directories(content.path() / "config");
    std::ofstream(content.path() / "config" / "GameConfiguration.json", std::ios::binary) << text;
  }
  // Starts the server and points the game's settings at it.
  void StartServer() {
    std::ofstream(content.path() / "catalog.json") << R"({"bundles": [)" << catalog_ << "]}";
    services::content::ContentServerConfig config;
    config.contentDir = content.path();
    config.accessCode = kAccessCode;
    auto handler = services::content::ContentHandler::Create(config);
    ASSERT_TRUE(handler) << handler.error();
    handlerPtr = std::shared_ptr<services::content::ContentHandler>(std::move(*handler));
    server = std::make_unique<services::content::ContentHttpServer>(handlerPtr,
                                                                    services::content::ContentHttpConfig{});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    auto& settings = engine::Settings::Get();
    settings.Set("contentServer.baseUrl", server->BaseUrl());
    settings.Set("contentServer.accessCode", kAccessCode);
  }
  services::content::ContentFaults& faults() { return handlerPtr->Faults(); }
  int Requests(services::content::ContentEndpoint e) const { return handlerPtr->RequestCount(e); }

  // Ticks frames until `done` holds (at most `frames` frames and 20 s of wall time).
  template <class Pred>
  bool RunUntil(Pred done, int frames = 20000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < frames && std::chrono::steady_clock::now() < deadline; ++i) {
      if (done()) return true;
      Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }

  engine::testing::TempDir content;
  std::shared_ptr<services::content::ContentHandler> handlerPtr;
  std::unique_ptr<services::content::ContentHttpServer> server;

 private:
  std::string catalog_;
};

}  // namespace tickle::testing
