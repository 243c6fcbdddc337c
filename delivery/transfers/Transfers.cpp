/*
 * Builds the game objects that carry data from one scene to the next. Transfers come from a
 * template or a new empty object, are marked undestroyable and then filled. Recovery objects
 * instead count scene loads: Setup stores the screen to return to and arms the object, the next
 * load disarms it, and the one after destroys it. The returned pointers refer to components living
 * on those objects, so they are valid only while the object exists.
 */
#include "core/logging/Log.h"
#include "delivery/transfers/Transfers.h"

namespace tickle {

namespace {
constexpr Log kLog{"TransfersCreator"};

// The carrier of an instantiated template, or null (logged) when the template has none; the
// copy without its carrier is not kept.
template <class T>
T* InstantiateCarrier(const engine::Prefab& prefab, std::string_view operation,
                      std::string_view templateName) {
  engine::GameObject& object = engine::Instantiate(prefab);
  if (auto* carrier = object.GetComponent<T>()) return carrier;
  std::string type = engine::TypeName(typeid(T));
  // Cuts the namespace for the log: in "tickle::TutorialModelTransfer" the last "::" is at 6, so
  // the first 8 characters go.
  if (auto colon = type.rfind("::"); colon != std::string::npos) type.erase(0, colon + 2);
  kLog.Error("{0} failed, cuz '{1}' does not contains {2} component!", operation, templateName, type);
  engine::Destroy(&object);
  return nullptr;
}

template <class T>
T* NewCarrier(const char* name) {
  auto& object = engine::CreateGameObject(name);
  return &object.AddComponent<T>();
}
}  // namespace

// Returns null when the template lacks the component, so callers must check before use. The model
// is shared with the caller, while the config is copied into the carrier.
TickleGameModelTransfer* TransfersCreator::CreateTickleGameModelTransfer(
    const StartTickleGameConfig& tickleGameConfig, const engine::Prefab& prefab,
    std::shared_ptr<TickleGameModel> tickleGameModel) {
  auto* transfer = InstantiateCarrier<TickleGameModelTransfer>(prefab, "CreateTickleGameModelTransfer",
                                                               "tickleGameDataModelTransferPrefab");
  if (!transfer) return nullptr;
  transfer->MarkAsUndestroyable();
  transfer->TickleGameModel = std::move(tickleGameModel);
  transfer->TickleGameConfig = tickleGameConfig;
  return transfer;
}

// Only the model travels here; nothing from the start config is stored.
ExploreGameModelTransfer* TransfersCreator::CreateExploreGameModelTransfer(
    const StartGameConfig&, const engine::Prefab& prefab,
    std::shared_ptr<ExploreGameModel> exploreGameModel) {
  auto* transfer = InstantiateCarrier<ExploreGameModelTransfer>(prefab, "CreateExploreGameModelTransfer",
                                                                "exploreGameDataModelTransferPrefab");
  if (!transfer) return nullptr;
  transfer->MarkAsUndestroyable();
  transfer->ExploreGameModel = std::move(exploreGameModel);
  return transfer;
}

VideoClipNamesTransfer* TransfersCreator::CreateVideoClipNamesTransfer(
    VideoClipNamesContainer videoClipNamesContainer) {
  auto* transfer = NewCarrier<VideoClipNamesTransfer>("VideoClipNamesTransfer");
  transfer->MarkAsUndestroyable();
  transfer->videoClipNamesConteiner = std::move(videoClipNamesContainer);
  return transfer;
}

TutorialModelTransfer* TransfersCreator::CreateTutorialModelTransfer(const StartGameConfig& startGameConfig) {
  auto* transfer = NewCarrier<TutorialModelTransfer>("TutorialModelTransfer");
  transfer->MarkAsUndestroyable();
  // The values are given by position, so their order must match TutorialModel: episode, area,
  // item.
  transfer->tutorialModel = std::make_shared<TutorialModel>(TutorialModel{
      startGameConfig.EpisodeNumber, startGameConfig.GirlAreaNumber, startGameConfig.TickleItemIndex});
  return transfer;
}

// ---- recovery objects ----

void AbstractSceneRecoveryTransfer::KeepForNextLoad() {
  // The engine call keeps the object through every later load, so the flag is what limits its life
  // to one.
  engine::DontDestroyOnLoad(gameObject());
  dontDestroy = true;
}

// With the flag set, the first call only clears it, leaving the object for the newly loaded scene
// to read. The second call finds it cleared and destroys the whole object, so old recovery data
// can't reach a later scene. Another Setup in between arms it for one more load.
void AbstractSceneRecoveryTransfer::OnSceneLoaded(engine::Scene&) {
  if (dontDestroy)
    dontDestroy = false;
  else
    engine::Destroy(&gameObject());
}

void MenuSceneRecoveryTransfer::Setup(MenuSceneControllerType type, GirlAreaName area, int episode) {
  recoveryControllerType = type;
  collectionGirlArea = area;
  episodeNumber = episode;
  KeepForNextLoad();
}

void GirlSceneRecoveryTransfer::Setup(GirlSceneControllerType type, GirlAreaName area, TickleItem item) {
  recoveryControllerType = type;
  recoveryGirlArea = area;
  recoveryTickleItem = item;
  KeepForNextLoad();
}

// Setup has to follow AddComponent before the next scene load, since it is the step that both
// fills the component and protects its object.
MenuSceneRecoveryTransfer* SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
    const MenuSceneRecoveryConfig& config) {
  auto& object = engine::CreateGameObject("MenuSceneRecoveryTransfer");
  auto& recovery = object.AddComponent<MenuSceneRecoveryTransfer>();
  recovery.Setup(config.RecoveryScreen, config.CollectionGirlArea, config.EpisodeNumber);
  return &recovery;
}

GirlSceneRecoveryTransfer* SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(
    const GirlSceneRecoveryConfig& config) {
  auto& object = engine::CreateGameObject("GirlSceneRecoveryTransfer");
  auto& recovery = object.AddComponent<GirlSceneRecoveryTransfer>();
  recovery.Setup(config.RecoveryScreen, config.RecoveryGirlArea, config.RecoveryItem);
  return &recovery;
}

}  // namespace tickle
