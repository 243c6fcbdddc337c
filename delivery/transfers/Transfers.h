#pragma once
// Carriers: small objects that hand what one scene needs to the next across a scene load.
//
// A carrier component, as soon as it is added to its object, destroys every other live carrier of
// its own type (one at a time, the newest wins) and keeps its object across scene loads. Its keep
// mark (`MarkAsUndestroyable`) tells the scene cleaning to leave it; every live carrier clears the
// mark when a scene has finished loading, so a carrier made for a switch survives exactly that
// load marked. The scene cleaning of the next switch destroys the game-model carriers, which so
// live through one scene; the clip-name and tutorial carriers are never destroyed by cleaning: each
// lives until the next one of its type is made.
//
// Recovery objects name the screen to reopen after a game or a tutorial: made just before a
// switch, they survive that load, can be read in the target scene, and destroy themselves when the
// load after it has finished. Any number may live at once.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/config/DictionaryConfig.h"
#include "core/definitions/SharedEnums.h"
#include "core/logging/CustomLogger.h"
#include "core/records/StartGameConfig.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

class TickleGameModel;
class ExploreGameModel;
struct GameConfigurationData;

// The clip-name tables of an episode, in order. Shared: the tables outlive the scene that made the
// array (a carrier hands them on).
using VideoClipNamesContainer = std::vector<std::shared_ptr<DictionaryConfig>>;

// The player's selection that a tutorial scene starts from.
struct TutorialModel {
  int SelectedEpisodeNumber = 0;
  int SelectedGirlAreaNumber = 0;
  int SelectedTickleItemIndex = 0;
};

template <class T>
class UnvalidObjectDestroys {
 public:
  // Destroys the object of every live T other than `objectToLeaveAlive` (at the end of the
  // frame) and answers how many others were found.
  int DestroyOtherDontDestroyOnLoadObjects(T* objectToLeaveAlive) {
    auto all = engine::FindObjectsOfType<T>(true);
    for (T* other : all)
      if (other != objectToLeaveAlive) engine::Destroy(&other->gameObject());
    const int count = static_cast<int>(all.size()) - 1;
    std::string type = engine::TypeName(typeid(T));
    if (auto colon = type.rfind("::"); colon != std::string::npos) type.erase(0, colon + 2);
    CustomLogger::LogMessage("UnvalidObjectDestroys",
                             "DestroyOtherDontDestroyOnLoadObjects with type '{0}' count: {1}", type, count);
    return count;
  }
};

class AbstractTransfer : public engine::Component {
 public:
  void MarkAsUndestroyable() { isUndestroyedMarked = true; }
  bool IsUndestroyedMark() const { return isUndestroyedMarked; }

  void OnSceneLoaded(engine::Scene&) override { isUndestroyedMarked = false; }

 protected:
  // Single copy of `T`, kept across loads: each carrier's Awake.
  template <class T>
  void BecomeTheOnlyOne(T* self) {
    UnvalidObjectDestroys<T>().DestroyOtherDontDestroyOnLoadObjects(self);
    engine::DontDestroyOnLoad(gameObject());
  }

 private:
  bool isUndestroyedMarked = false;
};

class TickleGameModelTransfer : public AbstractTransfer {
 public:
  std::shared_ptr<tickle::TickleGameModel> TickleGameModel;
  StartTickleGameConfig TickleGameConfig;
  void Awake() override { BecomeTheOnlyOne(this); }
};

class ExploreGameModelTransfer : public AbstractTransfer {
 public:
  std::shared_ptr<tickle::ExploreGameModel> ExploreGameModel;
  // Kept from the template; false returns a quit game to the girl scene.
  bool CalledFromCollection = false;
  void Awake() override { BecomeTheOnlyOne(this); }
};

class VideoClipNamesTransfer : public AbstractTransfer {
 public:
  VideoClipNamesContainer videoClipNamesConteiner;
  void Awake() override { BecomeTheOnlyOne(this); }
};

class TutorialModelTransfer : public AbstractTransfer {
 public:
  std::shared_ptr<TutorialModel> tutorialModel;
  void Awake() override { BecomeTheOnlyOne(this); }
};

// The downloaded configuration, under the carriers' single-copy rule. No switch makes one: each
// switch downloads the configuration anew.
class GameConfigurationDataTransfer : public engine::Component {
 public:
  std::shared_ptr<tickle::GameConfigurationData> GameConfigurationData;
  void Awake() override {
    UnvalidObjectDestroys<GameConfigurationDataTransfer>().DestroyOtherDontDestroyOnLoadObjects(this);
    engine::DontDestroyOnLoad(gameObject());
  }
};

class TransfersCreator {
 public:
  // Each answers the new carrier, or null (logged under "TransfersCreator") when the template
  // lacks its carrier component; the scene load goes on without it.
  static TickleGameModelTransfer* CreateTickleGameModelTransfer(
      const StartTickleGameConfig& tickleGameConfig, const engine::Prefab& tickleGameDataModelTransferPrefab,
      std::shared_ptr<TickleGameModel> tickleGameModel);
  // The request is not kept; `CalledFromCollection` keeps the template's value.
  static ExploreGameModelTransfer* CreateExploreGameModelTransfer(
      const StartGameConfig& gameConfig, const engine::Prefab& exploreGameDataModelTransferPrefab,
      std::shared_ptr<ExploreGameModel> exploreGameModel);
  // A new root object carrying a marked VideoClipNamesTransfer with the given tables.
  static VideoClipNamesTransfer* CreateVideoClipNamesTransfer(
      VideoClipNamesContainer videoClipNamesContainer);
  // A new root object carrying a marked TutorialModelTransfer with the request's selection.
  static TutorialModelTransfer* CreateTutorialModelTransfer(const StartGameConfig& startGameConfig);
};

// ---- recovery objects ----

// The menu's screens a recovery object can reopen.
enum class MenuSceneControllerType { None = 0, HomeScreen = 1, GirlScreen = 2 };
// The girl scene's screens a recovery object can reopen.
enum class GirlSceneControllerType { None = 0, GirlAreas = 1, Inventory = 2, GameModes = 3, TickleModes = 4 };

class AbstractSceneRecoveryTransfer : public engine::Component {
 public:
  // Survives the first finished load after its making (clearing the flag), then destroys itself
  // at the next one.
  void OnSceneLoaded(engine::Scene&) override;

 protected:
  void KeepForNextLoad();

 private:
  bool dontDestroy = false;
};

struct MenuSceneRecoveryConfig {
  MenuSceneControllerType RecoveryScreen = MenuSceneControllerType::None;
  GirlAreaName CollectionGirlArea = GirlAreaName::Idle;
  int EpisodeNumber = 0;
};

struct GirlSceneRecoveryConfig {
  GirlSceneControllerType RecoveryScreen = GirlSceneControllerType::None;
  GirlAreaName RecoveryGirlArea = GirlAreaName::None;
  TickleItem RecoveryItem = TickleItem::None;
};

class MenuSceneRecoveryTransfer : public AbstractSceneRecoveryTransfer {
 public:
  void Setup(MenuSceneControllerType recoveryControllerType, GirlAreaName collectionGirlArea,
             int episodeNumber);
  MenuSceneControllerType RecoveryControllerType() const { return recoveryControllerType; }
  GirlAreaName CollectionGirlArea() const { return collectionGirlArea; }
  int EpisodeNumber() const { return episodeNumber; }

 private:
  MenuSceneControllerType recoveryControllerType = MenuSceneControllerType::None;
  GirlAreaName collectionGirlArea = GirlAreaName::Idle;
  int episodeNumber = 0;
};

class GirlSceneRecoveryTransfer : public AbstractSceneRecoveryTransfer {
 public:
  void Setup(GirlSceneControllerType recoveryControllerType, GirlAreaName recoveryGirlArea,
             TickleItem recoveryTickleItem);
  GirlSceneControllerType RecoveryControllerType() const { return recoveryControllerType; }
  GirlAreaName RecoveryGirlArea() const { return recoveryGirlArea; }
  TickleItem RecoveryTickleItem() const { return recoveryTickleItem; }

 private:
  GirlSceneControllerType recoveryControllerType = GirlSceneControllerType::None;
  GirlAreaName recoveryGirlArea = GirlAreaName::None;
  TickleItem recoveryTickleItem = TickleItem::None;
};

class SceneRecoveryTransferCreator {
 public:
  static MenuSceneRecoveryTransfer* CreateMenuSceneRecoveryTransfer(const MenuSceneRecoveryConfig& config);
  static GirlSceneRecoveryTransfer* CreateGirlSceneRecoveryTransfer(const GirlSceneRecoveryConfig& config);
};

}  // namespace tickle
