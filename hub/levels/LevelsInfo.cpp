/*
 * Fetches an episode's item record from the backend and turns it into three signals: locks,
 * explored items and stars. LevelsInfoLoader makes the query and tracks its progress, and
 * LevelsInfoParser converts the record and fires the signals. The startup path holds the record
 * back until "GirlAreasConfigLoaded" has fired, and goes to the login scene if the query or the
 * parse fails. The path that takes an episode number parses as soon as the answer comes.
 */
#include "hub/levels/LevelsInfo.h"

#include <charconv>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "engine/scene/SceneManager.h"
#include "online/backend/PlayfabManager.h"
#include "scene_switch/SceneLoading.h"
#include "ui/localization/LocalizationTypes.h"

namespace tickle {

namespace {

constexpr Log kParserLog{"EpisodeLevelsInfoParser"};
constexpr Log kLoaderLog{"EpisodeLevelsInfoLoader"};
constexpr Log kParseStepLog{"EpisodesLevelsInfoLoader"};

using Ids = CommonDefinitions::CustomSignalIDs;

// The item number after the "I" of an item id ("E1Z2I7" -> 7).
bool ParseItemNumber(const std::string& itemId, int& number) {
  auto at = itemId.find('I');
  if (at == std::string::npos || at + 1 >= itemId.size()) return false;
  const char* first = itemId.data() + at + 1;
  const char* last = itemId.data() + itemId.size();
  auto [end, ec] = std::from_chars(first, last, number);
  // The whole rest of the id must be a number that fits an int: "E1Z2I7b" is refused although 7
  // was read. The caller must not use the number after a false.
  return ec == std::errc() && end == last;
}

}  // namespace

void LevelsInfoParser::Inject(const engine::Resolver& r) {
  itemsLockInfoReceived = r.Resolve<CustomSignal>(Ids::ItemsLockInfoRecieved);
  itemsExploredInfoReceived = r.Resolve<CustomSignal>(Ids::ItemsExploredInfoRecieved);
  levelsStarsInfoReceived = r.Resolve<CustomSignal>(Ids::LevelsStarsInfoRecieved);
}

bool LevelsInfoParser::OnEpisodeLevelsInfoReceived(const EpisodeAreasItemsInfoModel& infoModel) {
  kParserLog.Message("OnEpisodeLevelsInfoReceived parsing data was started!");
  const std::vector<GirlItemInfo>* areas[] = {&infoModel.area1Items, &infoModel.area2Items,
                                              &infoModel.area3Items, &infoModel.area4Items};
  // All four areas are checked before anything is built, so a record with one empty area fires no
  // signal at all.
  for (int i = 0; i < 4; ++i)
    if (areas[i]->empty()) {
      kParserLog.Error("OnEpisodeLevelsInfoReceived 'infoModel.Area{0}Items' is null or empty!", i + 1);
      return false;
    }

  ItemsLockInfo locks;
  ItemsExploredInfo explored;
  LevelsStarsInfo stars;
  std::size_t listed = 0;
  for (int i = 0; i < 4; ++i) {
    // Area names are numbered from 1, the array from 0.
    auto area = static_cast<GirlAreaName>(i + 1);
    auto& areaLocks = locks[area];
    auto& areaExplored = explored[area];
    auto& areaStars = stars[area];
    for (const GirlItemInfo& item : *areas[i]) {
      // Locks are kept by position in the area's list, so this comes before the id is parsed:
      // skipping a bad id here would shift the entries after it.
      areaLocks.push_back(item.isItemAvailable);
      int number = 0;
      if (!ParseItemNumber(item.itemId, number)) {
        kParserLog.Error("ParseInfoToItemsExploredInfo 'area{0}Items[i].ItemId' {1} can't parse to int!",
                         i + 1, item.itemId);
        kParserLog.Error("ParseInfoToItemsStarsInfo 'area{0}Items[i].ItemId' {1} can't parse to int!", i + 1,
                         item.itemId);
        continue;
      }
      // Explored flags and stars are keyed by the number in the id, not by position. If two items
      // of an area share a number, the later one wins.
      areaExplored[number] = item.isExplored;
      // Easy stars first, then hard: 2 and 1 become "2|1".
      areaStars[number] = std::to_string(item.easyStarsCount) + "|" + std::to_string(item.hardStarsCount);
    }
    listed += areas[i]->size();
  }
  // Items with an unreadable id count here too, since the list sizes are summed. Four areas of 7
  // items give 28 * 6 = 168.
  maxStarsCount = static_cast<int>(listed) * 6;

  if (itemsLockInfoReceived) itemsLockInfoReceived->Invoke({locks});
  if (itemsExploredInfoReceived) itemsExploredInfoReceived->Invoke({explored});
  if (levelsStarsInfoReceived) levelsStarsInfoReceived->Invoke({stars, maxStarsCount});
  kParserLog.Message("OnEpisodeLevelsInfoReceived parsing data was was ended!");
  // True means that every area had items; single items may still have been skipped.
  return true;
}

void LevelsInfoLoader::Inject(const engine::Resolver& r) {
  r.Required(playfabManager, parser);
  r.Optional(loginSceneLoadingManager);
  girlAreasConfigLoaded = r.Resolve<CustomSignal>(Ids::GirlAreasConfigLoaded);
}

void LevelsInfoLoader::UpdateEpisodeData() {
  if (dontLoadWhenInitialize) {
    // With no query to wait for, the module must report itself as loaded, or whoever watches its
    // progress would go on waiting.
    loadingProgress = 1;
    return;
  }
  if (kLoaderLog.Missing("UpdateEpisodeData", {{"playfabManager", playfabManager}})) return;
  playfabManager->GetGirlEpisodeData(SceneSignature::EpisodeNumber(),
                                     Bind(this, &LevelsInfoLoader::OnStartupDataReceived),
                                     Bind(this, &LevelsInfoLoader::OnStartupError));
}

void LevelsInfoLoader::OnStartupDataReceived(const EpisodeAreasItemsInfoModel& record) {
  // Progress covers the backend's answer only; the parse and its signals may still be waiting for
  // the config.
  loadingProgress = 1;
  // One parse per request: a later "GirlAreasConfigLoaded" does not parse this record again.
  if (!girlAreasConfigLoaded || girlAreasConfigLoaded->WasCalledOnce()) {
    pendingParse_ = {};
    ParseAtStartup(record);
    return;
  }
  // The handler keeps its own copy of the record, because the reference belongs to the reply's
  // callback and the signal may come much later.
  pendingParse_ =
      girlAreasConfigLoaded->Subscribe(CustomDelegate::Owned(*this, [this, record](const SignalArgs&) {
        pendingParse_ = {};
        ParseAtStartup(record);
      }));
}

// Does not touch loadingProgress: a failed query does not raise it to 1, while a failed parse
// comes here with it already at 1.
void LevelsInfoLoader::OnStartupError(const PlayfabCommunicationError&) {
  kLoaderLog.Warning("GetGirlEpisodeData error on girl episode data recieve");
  if (loginSceneLoadingManager)
    loginSceneLoadingManager->LoadLoginScene(LocalizedMessage("GetGirlEpisodeDataError"));
}

void LevelsInfoLoader::UpdateEpisodeData(int targetEpisodeNumber, std::function<void()> OnLoadingComplete) {
  loadingProgress = 0;
  // An episode number of -1 means nothing to fetch: progress goes straight to 1, and
  // OnLoadingComplete is not called.
  if (targetEpisodeNumber == -1) {
    loadingProgress = 1;
    return;
  }
  if (kLoaderLog.Missing("UpdateEpisodeData", {{"playfabManager", playfabManager}})) return;
  playfabManager->GetGirlEpisodeData(
      targetEpisodeNumber,
      Bind(this,
           [this, done = std::move(OnLoadingComplete)](const EpisodeAreasItemsInfoModel& record) {
             loadingProgress = 1;
             // The result is not used on this path: an unreadable record is logged, does not lead
             // to the login scene, and the completion callback still runs.
             Parse(&record);
             if (done) done();
           }),
      Bind(this, [this](const PlayfabCommunicationError&) {
        kLoaderLog.Warning("UpdateEpisodeData error on girl episode data recieve");
        if (loginSceneLoadingManager)
          loginSceneLoadingManager->LoadLoginScene(LocalizedMessage("GetGirlEpisodeDataError"));
      }));
}

bool LevelsInfoLoader::Parse(const EpisodeAreasItemsInfoModel* record) {
  if (!record) {
    kParseStepLog.Error("UpdateEpisodeData falide, cuz 'infoModel' is null!");
    return false;
  }
  // Without a parser the record counts as read, so startup does not turn to the login scene for
  // that reason.
  return !parser || parser->OnEpisodeLevelsInfoReceived(*record);
}

void LevelsInfoLoader::ParseAtStartup(const EpisodeAreasItemsInfoModel& record) {
  // A record that cannot be read fires none of the signals the scene's start waits for: the start
  // ends as one whose record did not come.
  if (!Parse(&record)) OnStartupError({});
}

void LevelsInfoLoaderInstaller::InstallBindings(engine::Container& c) {
  // IfNotBound keeps a signal that is already bound under the same id, so its existing subscribers
  // and the parser share one object.
  for (auto id : {Ids::ItemsLockInfoRecieved, Ids::ItemsExploredInfoRecieved, Ids::LevelsStarsInfoRecieved,
                  Ids::EpisodeProgressInfoReceived})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();
  c.Bind<LevelsInfoParser>().AsSingle();
  // Built by hand because the constructor takes the installer's flag. It must be queued for
  // injection before the move, which leaves the local pointer empty; the queued reference stays
  // good because the object itself does not move.
  auto loader = std::make_unique<LevelsInfoLoader>(dontLoadWhenInitialize);
  c.QueueForInject(*loader);
  // Also as the episode record that the scene starter refreshes.
  c.Bind<LevelsInfoLoader, IEpisodeDataUpdater>().FromInstance(std::move(loader)).AsSingle();
}

}  // namespace tickle
