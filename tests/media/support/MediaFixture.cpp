/*
 * Sets up the engine world that the media tests share and the helpers that fill it with layers,
 * clips and files. Tests advance it with Step or StepUntil, and callbacks run within those steps
 * or within the call that asked for them. Layers made here borrow the fixture's owner and
 * preparer, so a test must destroy them before TearDown.
 */
#include "tests/media/support/MediaFixture.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "tests/support/TempDir.h"

namespace tickle::testing {

// LoggerFixture goes first because ResourceRoot is built from its `data` folder.
void MediaFixture::SetUp() {
  LoggerFixture::SetUp();
  rec = &engine::Audio().Record();
  canvas = &engine::CreateUIRoot("Canvas").gameObject();
  owner = &engine::CreateGameObject("Owner").AddComponent<RoutineOwner>();
  engine::Res().AddRoot(ResourceRoot());
}

void MediaFixture::TearDown() {
  // From here on `rec`, `canvas`, `owner` and any LayerParts point at destroyed objects.
  engine::Engine::Reset();
  LoggerFixture::TearDown();
}

// The condition is tested before each step, so one that already holds costs no frame, and once
// more after the last step.
bool MediaFixture::StepUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

std::shared_ptr<engine::VideoClip> MediaFixture::SimClip(const std::string& name, std::int64_t frames,
                                                         int prepareDelayFrames) {
  engine::SimulatedClipScript script;
  script.frameCount = frames;
  script.frameRate = 25;
  script.prepareDelayFrames = prepareDelayFrames;
  return engine::VideoClip::Simulated(name, script);
}

LayerParts MediaFixture::MakeLayerParts(const std::string& name, engine::GameObject* parent, float alpha) {
  LayerParts parts;
  parts.rect = &engine::CreateUIObject(parent ? *parent : *canvas, name);
  parts.object = &parts.rect->gameObject();
  parts.image = &parts.object->AddComponent<engine::RawImage>();
  parts.group = &parts.object->AddComponent<engine::CanvasGroup>();
  parts.group->SetAlpha(alpha);
  parts.player = &parts.object->AddComponent<engine::VideoPlayer>();
  return parts;
}

std::unique_ptr<Video> MediaFixture::MakeVideo(const LayerParts& parts, const std::string& looperName) {
  auto video =
      std::make_unique<Video>(owner, std::make_unique<VideoVisibilityController>(), parts.player, parts.image,
                              parts.rect, parts.group, std::make_unique<VideoPlayerLooper>(looperName));
  // A test that needs subtitles or sound calls Setup again with its controllers.
  video->Setup(nullptr, nullptr, &preparer);
  return video;
}

void MediaFixture::PrepareLayer(Video& video, std::shared_ptr<engine::VideoClip> clip) {
  bool done = false;
  // The callback may run inside this call, as when the layer already holds the clip. StepUntil
  // then returns without a step.
  video.ChangeVideo(std::move(clip), [&done] { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }, 100));
  ASSERT_TRUE(video.GetIsVideoPrepared());
}

void MediaFixture::WriteResource(const std::string& path, const std::string& text) {
  engine::testing::WriteFile(ResourceRoot() / path, text);
}

void MediaFixture::WriteDictionaryTable(const std::string& name,
                                        const std::vector<std::pair<std::string, std::string>>& entries) {
  engine::json::Json table = engine::json::Json::object();
  table["SoundsTitle"] = name;
  // The title is written first, and a repeated key keeps its last value.
  for (const auto& [key, value] : entries) table[key] = value;
  WriteResource("AssetsData/DictoinaryConfigFiles/" + name + ".json", engine::json::Dump(table));
}

void MediaFixture::AddClipBundle(const std::string& bundle, const std::vector<std::string>& clipNames,
                                 engine::SimulatedClipScript script) {
  // The bundle entries hold a short text instead of video data, so the simulation must be switched
  // on for their clips to play.
  engine::Videos().UseSimulation(script);
  engine::bundle::Writer writer;
  for (const auto& name : clipNames)
    ASSERT_TRUE(writer.Add(name, engine::AssetType::VideoClip, "simulated " + name));
  const auto path = data / "bundles" / (bundle + ".bundle");
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(writer.WriteFile(path).ok());
  ASSERT_TRUE(engine::Assets().OpenBundle(path).ok());
}

}  // namespace tickle::testing
