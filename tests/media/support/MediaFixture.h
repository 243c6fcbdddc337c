#pragma once
// A fresh engine and logger per test, with video layers built by hand over simulated players.
// Frames last 0.04 s, one frame of a 25 fps clip, so a playing simulated clip advances exactly one
// frame per Step. Sounds go to a recording output.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Audio.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "media/video/Video.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {

// A component that only runs routines.
class RoutineOwner : public engine::Component {};

struct LayerParts {
  engine::GameObject* object = nullptr;
  engine::VideoPlayer* player = nullptr;
  engine::RawImage* image = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::RectTransform* rect = nullptr;
};

class MediaFixture : public LoggerFixture {
 protected:
  static constexpr double kFrame = 0.04;

  void SetUp() override;
  void TearDown() override;

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Tick(kFrame);
  }
  // Steps until `done` holds, at most `limit` frames; true when it held.
  bool StepUntil(const std::function<bool()>& done, int limit = 600);

  static std::shared_ptr<engine::VideoClip> SimClip(const std::string& name, std::int64_t frames = 100,
                                                    int prepareDelayFrames = 1);
  // A raw image with a canvas group and a video player under `parent` (the canvas by default).
  LayerParts MakeLayerParts(const std::string& name, engine::GameObject* parent = nullptr, float alpha = 0);
  // A layer over `parts` run by `owner`, wired with the fixture's preparer and nothing else.
  std::unique_ptr<Video> MakeVideo(const LayerParts& parts,
                                   const std::string& looperName = "TestVideoController");
  // Gives the layer a clip and steps until it is prepared.
  void PrepareLayer(Video& video, std::shared_ptr<engine::VideoClip> clip);

  // Packaged files of the test, searched after resources/.
  void WriteResource(const std::string& path, const std::string& text);
  // A dictionary table "AssetsData/DictoinaryConfigFiles/<name>.json": the title, then the entries.
  void WriteDictionaryTable(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& entries);
  // A bundle holding a clip under each name, opened in the asset store; its clips play through the
  // simulation as `script` says.
  void AddClipBundle(const std::string& bundle, const std::vector<std::string>& clipNames,
                     engine::SimulatedClipScript script = {});
  std::filesystem::path ResourceRoot() const { return data / "res"; }

  engine::RecordingAudioOutput* rec = nullptr;
  engine::GameObject* canvas = nullptr;
  RoutineOwner* owner = nullptr;
  VideoPreparer preparer;
};

}  // namespace tickle::testing
