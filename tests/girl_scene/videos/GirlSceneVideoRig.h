/*
 * Wires the video players, the state controller and the clip extractor to simulated video parts,
 * so that tests can drive the scene frame by frame and ask which layer is current. SetUp builds
 * the layers, then the controller over their repository, and binds both as instances that the
 * fixture owns. A derived fixture adds its bindings in its own SetUp, calls UseClips if it needs
 * clips by key, and leaves Start for last, since that fills the two player pointers. Teardown runs
 * the other way round.
 */
#pragma once
// The girl's six stacked layers over simulated players (Idle at height 1, the areas 2 to 5, the
// overlap layer None on top), the episode's clip table and bundle, and a container holding the
// girl video services, the wait circle and the signals they fire.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/JsonFileLoader.h"
#include "core/signals/CustomSignal.h"
#include "delivery/assets/AddressablesManager.h"
#include "engine/di/Container.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "media/clips/VideoClipNames.h"
#include "media/clips/VideoClipsExtractor.h"
#include "tests/media/support/MediaFixture.h"
#include "ui/overlap/CircleWaitController.h"

namespace tickle::testing {

class GirlSceneVideoRig : public MediaFixture {
 protected:
  using S = GirlAreasVideoState;

  void SetUp() override {
    MediaFixture::SetUp();
    const std::pair<S, int> heights[] = {{S::Idle, 1},     {S::ArmpitsArea, 2}, {S::BellyArea, 3},
                                         {S::HipsArea, 4}, {S::FootsArea, 5},   {S::None, 6}};
    GirlAreasVideoLayers layers;
    for (auto [state, height] : heights) {
      LayerParts p = MakeLayerParts(std::string(EnumName(state)) + "VideoPlayer");
      // The parts are kept here because the video itself is moved into its state below; Player
      // reads the simulated player from this map.
      parts[state] = p;
      auto video = MakeVideo(p, "GirlAreasVideoController");
      // Idle is the one basic state. The other five, the overlap layer included, are extended
      // states.
      if (state == S::Idle)
        layers.emplace_back(state, std::make_unique<VideoBasicState>(std::move(video), height));
      else
        layers.emplace_back(state, std::make_unique<VideoExtendedState>(std::move(video), height));
    }
    repository = std::make_unique<GirlSceneVideoStateRepository>(std::move(layers), false);
    controller = std::make_unique<GirlSceneVideoStateController>(repository.get());
    circle = &canvas->AddChild("CircleWait").AddComponent<CircleWaitController>();
    c.Bind<GirlSceneVideoStateController>().FromInstance(controller.get());
    // The same repository object is bound under its base type, hence the cast to that pointer
    // type.
    c.Bind<AbstractVideoStateRepository>().FromInstance(
        static_cast<AbstractVideoStateRepository*>(repository.get()));
    c.Bind<CircleWaitController>().FromInstance(circle);
    // There are no clip names at this point; UseClips sets the extractor up again once it has
    // built a table.
    extractor.Setup(nullptr, &addressables, &addressables);
    c.Bind<VideoClipsExtractor>().FromInstance(&extractor);
    for (auto id :
         {"PlaySound", "ChangeUserPanelVisible", "ChangeGirlSceneCanvasVisible", "LevelsStarsInfoCalculated"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    c.Bind<GirlSceneVideoPlayer>().AsSingle();
    c.Bind<GirlSceneOverlapVideoPlayer>().AsSingle();
  }
  void TearDown() override {
    // The container goes first because it was given the controller and the repository as plain
    // pointers. The controller was built on the repository and so goes before it, and the base
    // fixture comes last.
    c.Shutdown();
    controller.reset();
    repository.reset();
    MediaFixture::TearDown();
  }
  // The episode's clips under their logical keys, each preparing in `prepareFrames` frames.
  void UseClips(const std::vector<std::pair<std::string, std::string>>& keysToClips, int prepareFrames = 2) {
    WriteDictionaryTable("Episode1VideoClipNames", keysToClips);
    std::vector<std::string> clips;
    // The bundle is filled with the clip names, not the logical keys: for the pair
    // HandItem_Reaction and E1_HandItem_Reaction the table holds both, the bundle the second.
    for (auto& [key, clip] : keysToClips) clips.push_back(clip);
    engine::SimulatedClipScript script;
    script.prepareDelayFrames = prepareFrames;
    script.frameCount = 50;
    AddClipBundle("e1", clips, script);
    names = std::make_unique<VideoClipNames>(
        VideoClipNamesContainer{std::make_shared<DictionaryConfig>("Episode1VideoClipNames")});
    names->SetAssetDataLoader(&assetLoader);
    names->Initialize();
    // The extractor is given a raw pointer to the names object, which has just been replaced, so
    // it must be set up again on each call.
    extractor.Setup(names.get(), &addressables, &addressables);
  }
  void Start() {
    c.Start();
    c.InitializeAll();
    player = c.Resolve<GirlSceneVideoPlayer>();
    overlap = c.Resolve<GirlSceneOverlapVideoPlayer>();
  }
  void PrepareAreas() {
    // None is left out because the overlap layer gets its clip for each show. These clips go
    // straight to the layers and need no entry in the clip table.
    for (S s : {S::Idle, S::ArmpitsArea, S::BellyArea, S::HipsArea, S::FootsArea})
      PrepareLayer(repository->GetVideoStateByReaction(s)->video(),
                   SimClip("E1_" + std::string(EnumName(s))));
  }
  engine::VideoPlayer& Player(S s) { return *parts[s].player; }
  VideoState* Current() const { return controller->GetCurrentVideoState(); }
  VideoState* Layer(S s) const { return repository->GetVideoStateByReaction(s); }

  std::map<S, LayerParts> parts;
  std::unique_ptr<GirlSceneVideoStateRepository> repository;
  std::unique_ptr<GirlSceneVideoStateController> controller;
  CircleWaitController* circle = nullptr;
  JsonFileLoader files;
  // Takes the address of files, which is declared above it and is therefore destroyed after it.
  AssetDataLoader assetLoader{&files};
  std::unique_ptr<VideoClipNames> names;
  AddressablesManager addressables;
  VideoClipsExtractor extractor;
  engine::Container c;
  GirlSceneVideoPlayer* player = nullptr;
  GirlSceneOverlapVideoPlayer* overlap = nullptr;
};

}  // namespace tickle::testing
