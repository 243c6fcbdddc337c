#pragma once
// The installers of the girl scene's video services: the layer stack and its players, the intro's
// services and distributors, and the idle-video service.

#include <vector>

#include "engine/scene/SceneManager.h"
#include "girl_scene/videos/IdleAndReactionVideos.h"
#include "girl_scene/videos/IntroduceVideos.h"
#include "media/video/VideoPreparer.h"

namespace tickle {

// Builds the layer stack from `videoStateConfigs` (each layer a Video over its player and image,
// run by this installer's component) and binds every video service of the girl scene. Any missing
// piece of a layer logs and binds nothing.
class GirlSceneVideoInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<CustomButton> skipButton;
  std::vector<GirlAreasVideoStateConfig> videoStateConfigs;
  bool isAutoInitialize = false;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

// The idle thresholds per episode and the distributors that read the episode's progress.
class DistributionsInstaller : public engine::MonoInstaller {
 public:
  EpisodesIdleVideoProgressConfigsModel episodesIdleVideoProgressConfigs;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

class IntroduceVideoShowServiceInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override { c.Bind<IntroduceVideosShowService>().AsSingle(); }
};

class EpisodeIdleVideoProgressServiceInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override { c.Bind<EpisodeIdleVideoService>().AsSingle(); }
};

}  // namespace tickle
