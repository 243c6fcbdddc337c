#pragma once
// The scene "ExploreGameScene": the explore game over the girl's calm and reaction layers, with
// its end window, the pause window, the energy popup, popups, the loading screen and the
// services a game needs (backend, analytics, ads, sounds, bundles, the switches back to the girl
// scene, to a replay and to the explored item's tickle game).
//
// It plays the model carried from the switch that loaded it (the explore loader's carrier).
// Without one (a scene started on its own) it is only the way in to its own level, the first
// explore level of episode 1: it signs in as a guest and starts that level through the backend and
// the explore loader, as the girl scene would.

#include <functional>
#include <memory>

#include "core/loadable/ILoadable.h"
#include "core/records/StartGameConfig.h"
#include "engine/base/Texture.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "games/explore/ExploreEndGameWindow.h"

namespace tickle {

class ExploreGameModel;
class AssetDataLoader;
class IImagesExtractor;

inline constexpr const char* kExploreGameSceneName = "ExploreGameScene";

// What the scene plays, kept with the scene for as long as it runs (a carrier ends at the next
// switch's cleaning, while the scene still runs behind the loading screen).
class ExploreGameSceneModel : public engine::Component {
 public:
  std::shared_ptr<ExploreGameModel> model;
  bool calledFromCollection = false;
  bool carried = false;
};

// The picture of the item the scene's level is played with, from the episode's items
// configuration (as the girl scene shows it): loaded when the scene is set up, and a loadable
// module until it has answered (with or without a picture).
class ExploredItemSprite : public engine::Object,
                           public IItemSpriteSource,
                           public ILoadable,
                           public engine::IInjectable,
                           public engine::IInitializable {
 public:
  // The asset data loader and the images extractor when bound.
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  // The picture of the signature's item; none (logged) for another item or none loaded.
  std::shared_ptr<engine::Sprite> GetItemSprite(TickleItem item) const override;
  float GetLoadProgress() override { return progress_; }
  std::string GetModuleName() override { return "ExploredItemSprite"; }

 private:
  void OnSprite(std::shared_ptr<engine::Sprite> sprite);

  AssetDataLoader* assetDataLoader_ = nullptr;
  IImagesExtractor* imagesExtractor_ = nullptr;
  TickleItem item_ = TickleItem::None;
  std::shared_ptr<engine::Sprite> sprite_;
  float progress_ = 0;
};

// The level a scene started on its own starts: episode 1, area 1, item 0.
StartGameConfig LocalExploreGameConfig();

void BuildExploreGameScene(engine::Scene& scene);

}  // namespace tickle
