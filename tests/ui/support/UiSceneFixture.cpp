/*
 * Gives a test a clean engine and logger, loads scenes built by hand, and reads back the lines the
 * logger holds in memory, as a copied list or as a count of matching lines.
 */
#include "tests/ui/support/UiSceneFixture.h"

namespace tickle::testing {

void UiSceneFixture::SetUp() {
  EngineFixture::SetUp();
  CustomLogger::Reset();
}

// The engine is reset before the logger, so lines logged during that reset are cleared too.
void UiSceneFixture::TearDown() {
  engine::Engine::Reset();
  CustomLogger::Reset();
  EngineFixture::TearDown();
}

engine::Scene& UiSceneFixture::LoadScene(std::function<void(engine::Scene&)> build, const std::string& name) {
  engine::Scenes().RegisterScene(name, std::move(build));
  engine::Scenes().LoadScene(name);
  return ActiveScene();
}

std::vector<std::string> UiSceneFixture::LoggedLines() const {
  std::vector<std::string> out;
  const auto& cache = CustomLogger::GetFileLogger().MessagesCache();
  for (int i = 0; i < cache.Count(); ++i) out.push_back(cache[i]);
  return out;
}

int UiSceneFixture::Logged(const std::string& fragment) const {
  int n = 0;
  for (const auto& line : LoggedLines())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace tickle::testing
