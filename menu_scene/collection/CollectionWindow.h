#pragma once
// The collection window as the menu scene builds it: the window over the girl screen (hidden),
// the girl screen's collection button, the seven rows, their sequences, and the installer that
// binds the collection's services.

#include <array>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "menu_scene/collection/GirlCollection.h"

namespace tickle {

struct CollectionWindowObjects {
  engine::Ref<GirlCollectionView> view;
  engine::Ref<engine::CanvasGroup> windowGroup, rowsGroup;
  std::array<engine::Ref<engine::Image>, 4> areaHighlights;
  std::vector<ItemVideosContainerConfig*> rows;
  // The girl screen's collection button, the window's close button and its four areas' buttons.
  engine::Ref<engine::Button> collectionButton, closeButton;
  std::array<engine::Ref<engine::Button>, 4> areaButtons;
};

// The collection's services; runs after the girl screen's installer and before the scene starter.
class GirlCollectionInstaller : public engine::MonoInstaller {
 public:
  CollectionWindowObjects objects;
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

class GirlScreenView;

// The window on `workspace` and the collection button on the girl screen's card (`card`, measuring
// `cardSize`, at `buttonArea`).
CollectionWindowObjects BuildCollectionWindow(engine::RectTransform& workspace, engine::RectTransform& card,
                                              engine::Vector2 cardSize, engine::Rect buttonArea);
// The collection button and the window's close button are the girl screen's collection button
// (`screen`); an area's button selects it in the window.
void WireCollectionWindow(const CollectionWindowObjects& objects, GirlScreenView& screen);
// The installer, on `installers`.
GirlCollectionInstaller& AddCollectionInstaller(engine::GameObject& installers,
                                                const CollectionWindowObjects& objects);

}  // namespace tickle
