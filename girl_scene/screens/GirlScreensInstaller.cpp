/*
 * Fills the container in the order views, models, controllers, so that the girl scene's screens
 * can be resolved by type or by id. The item circle is assembled by factories: item buttons become
 * view models, these go into one container model, and the inventory model receives that container
 * together with the circle's layout. Making the inventory model with the container therefore
 * builds the item view models too, although their own binding is not marked NonLazy.
 */
#include "girl_scene/screens/GirlScreensInstaller.h"

#include <memory>
#include <string>

#include "core/logging/Log.h"
#include "girl_scene/root/GirlSceneRootController.h"
#include "hub/config/ItemsConfig.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {

namespace {

constexpr Log kLog{"GirlScreensInstaller"};
using Root = GirlSceneRootController;

// The controllers share one bound type, GirlSceneSubController, so the id is what tells them
// apart. The id is copied into a string, and the controller is made with the root taken from the
// resolver.
template <class T>
void BindScreen(engine::Container& c, std::string_view id) {
  c.Bind<GirlSceneSubController>()
      .WithId(std::string(id))
      .FromMethod([](const engine::Resolver& r) { return std::make_unique<T>(r.Resolve<Root>()); })
      .AsCached();
}

}  // namespace

// The item buttons are left out of this check: a null entry in that list is skipped later, while
// the view models are made.
bool GirlScreensInstaller::CheckDependencies() {
  return !kLog.FirstMissing("CheckDependencies", {{"girlAreasScreenView", girlAreasScreenView},
                                                  {"inventoryScreenView", inventoryScreenView},
                                                  {"gameModesScreenView", gameModesScreenView},
                                                  {"tickleModesScreenView", tickleModesScreenView},
                                                  {"itemsLayout", itemsLayout}});
}

void GirlScreensInstaller::InstallBindings(engine::Container& c) {
  c.Bind<GirlAreasCircleSprites>().AsSingle().IfNotBound();
  c.Bind<SharedItemsLockInfo>().AsSingle();

  // The views are scene components: the scene injects them itself.
  c.Bind<GirlAreasScreenView>().FromInstance(girlAreasScreenView.Get());
  c.Bind<InventoryScreenView>().FromInstance(inventoryScreenView.Get());
  c.Bind<GameModesScreenView>().FromInstance(gameModesScreenView.Get());
  c.Bind<TickleModesScreenView>().FromInstance(tickleModesScreenView.Get());

  // The models subscribe to the levels info as they are made: made with the container.
  c.Bind<GirlAreasModel>().AsSingle().NonLazy();
  c.Bind<GameModesModel>().AsSingle().NonLazy();
  c.Bind<TickleModesModel>().AsSingle().NonLazy();
  // Copies for the factories below, which run when something is resolved and so do not read this
  // installer's fields at that time.
  std::vector<engine::Ref<ItemButton>> buttons = itemButtons;
  engine::Ref<InventoryScreenView> view = inventoryScreenView;
  engine::Ref<RadialLayoutGroup> layout = itemsLayout;
  c.Bind<IventoryItemsContainerModel>()
      .FromMethod([buttons, view](const engine::Resolver& r) {
        // Either may be null; ItemViewModel tests both before using them.
        auto* itemsConfig = r.TryResolve<ItemsConfig>();
        auto* analytics = r.TryResolve<IAnalyticsLogger>();
        std::vector<std::unique_ptr<ItemViewModel>> models;
        for (const auto& button : buttons) {
          if (!button) continue;
          auto* icon = button->gameObject().GetComponent<engine::Image>();
          engine::GameObject* lockObject =
              button->gameObject().childCount() ? button->gameObject().GetChild(0) : nullptr;
          auto* lock = lockObject ? lockObject->GetComponent<engine::Image>() : nullptr;
          if (!icon || !lock) {
            kLog.Error("InstallBindings {0} has no icon or lock", button->gameObject().name());
            continue;
          }
          // The constructor stores the view model's address in the button. Holding the models by
          // unique_ptr keeps that address valid when the vector is moved into the container model.
          models.push_back(
              std::make_unique<ItemViewModel>(*button, *icon, *lock, itemsConfig, view.Get(), analytics));
        }
        return std::make_unique<IventoryItemsContainerModel>(std::move(models));
      })
      .AsSingle();
  c.Bind<InventoryModel>()
      .FromMethod([layout](const engine::Resolver& r) {
        return std::make_unique<InventoryModel>(r.Resolve<IventoryItemsContainerModel>(), layout.Get());
      })
      .AsSingle()
      .NonLazy();

  BindScreen<GirlAreasController>(c, Root::kGirlAreasControllerId);
  BindScreen<InventoryController>(c, Root::kInventoryControllerId);
  BindScreen<GameModesController>(c, Root::kGameModesControllerId);
  BindScreen<TickleModesController>(c, Root::kTickleModesControllerId);
}

}  // namespace tickle
