#pragma once
// The player's record of one episode as the backend keeps it, fetched by LevelsInfoLoader and fanned
// out by LevelsInfoParser as three tables on the signal bus:
//   "ItemsLockInfoReceived"     [ItemsLockInfo]
//   "ItemsExploredInfoReceived" [ItemsExploredInfo]
//   "LevelsStarsInfoReceived"   [LevelsStarsInfo, maximum stars (int)]
// Every table is made anew for each parse; listeners keep the copy they were given.

#include <map>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "online/backend/PlayfabResults.h"
#include "scene_switch/SceneStarters.h"

namespace tickle {

class PlayfabManager;
class LoginSceneLoadingManager;

// Area -> owned flag of the i-th item of the area's list.
using ItemsLockInfo = std::map<GirlAreaName, std::vector<bool>>;
// Area -> item number -> explored.
using ItemsExploredInfo = std::map<GirlAreaName, std::map<int, bool>>;
// Area -> item number -> "easy|hard" stars.
using LevelsStarsInfo = std::map<GirlAreaName, std::map<int, std::string>>;

class LevelsInfoParser : public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override;
  // Parses the record and fires the three signals, in the order above. A missing or empty area
  // list logs and fires nothing: false.
  bool OnEpisodeLevelsInfoReceived(const EpisodeAreasItemsInfoModel& infoModel);
  int MaxStarsCount() const { return maxStarsCount; }

 private:
  int maxStarsCount = 0;
  CustomSignal* itemsLockInfoReceived = nullptr;
  CustomSignal* itemsExploredInfoReceived = nullptr;
  CustomSignal* levelsStarsInfoReceived = nullptr;
};

class LevelsInfoLoader : public engine::Object,
                         public ILoadable,
                         public IEpisodeDataUpdater,
                         public engine::IInjectable {
 public:
  explicit LevelsInfoLoader(bool dontLoadWhenInitialize = false)
      : dontLoadWhenInitialize(dontLoadWhenInitialize) {}

  void Inject(const engine::Resolver& r) override;

  // The start-up load of SceneSignature's episode. The record is parsed once, as soon as the
  // girl-areas configuration is loaded (at once when it already is, else on "GirlAreasConfigLoaded").
  // A record that does not parse (an empty area list) returns to the login scene as a failed
  // read does, with "GetGirlEpisodeDataError".
  void UpdateEpisodeData() override;
  // The load of `targetEpisodeNumber` on demand: parsed at once; `OnLoadingComplete` runs after the
  // signals. -1 fetches nothing and only sets the progress to 1.
  void UpdateEpisodeData(int targetEpisodeNumber, std::function<void()> OnLoadingComplete);

  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "EpisodesLevelsInfoLoader"; }

 private:
  void OnStartupDataReceived(const EpisodeAreasItemsInfoModel& record);
  void OnStartupError(const PlayfabCommunicationError& error);
  // False when nothing was parsed.
  bool Parse(const EpisodeAreasItemsInfoModel* record);
  void ParseAtStartup(const EpisodeAreasItemsInfoModel& record);

  float loadingProgress = 0;
  bool dontLoadWhenInitialize = false;
  PlayfabManager* playfabManager = nullptr;
  LevelsInfoParser* parser = nullptr;
  LoginSceneLoadingManager* loginSceneLoadingManager = nullptr;
  CustomSignal* girlAreasConfigLoaded = nullptr;
  // The pending parse of the start-up record, dropped once it has parsed.
  engine::Subscription pendingParse_;
};

// Binds the loader with the setting, its parser and the four signals of the levels info.
class LevelsInfoLoaderInstaller : public engine::MonoInstaller {
 public:
  bool dontLoadWhenInitialize = false;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
