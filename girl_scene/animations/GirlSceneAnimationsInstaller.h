#pragma once
// Builds every tween sequence of the girl scene's screen stack (the areas, the item circle, the
// game modes with its magnifier, the tickle modes) and binds each under its id of
// GirlSceneAnimationIds, with the model arrays the screens retune while the scene runs.
//
// The sequences and the model arrays are bound at once, empty; their models are added one frame
// later, from the layout as it was built (each builder reads the values it needs once, before
// any sequence has played). A failed dependency check binds nothing. The check also names every
// item button of the circle after its TickleItem and sets the item it stands for.

#include <memory>
#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tickle {

using FillAmountModels = std::vector<std::shared_ptr<FillAmountTweenModel>>;
using GraphicAlphaModels = std::vector<std::shared_ptr<GraphicAlphaChannelTweenModel>>;

class GirlSceneAnimationsInstaller : public engine::MonoInstaller {
 public:
  template <class T>
  using R = engine::Ref<T>;

  // Areas.
  R<engine::RectTransform> girlAreasHelpTextMaskRect, girlAreasHelpTextRect;
  std::vector<R<engine::Image>> girlAreasBackgroundImages, girlAreasForegroundImages;
  // Item circle.
  R<engine::RectTransform> circlesParentRectTransform, inventoryHelpTextMaskRect, inventoryHelpTextRect;
  R<engine::GameObject> itemsContent;
  R<engine::Image> inventoryBackgroundImage, inventoryCircleHighlighImage, inventoryCircleDarkImage,
      inventoryFreeplayCircleDarkImage, inventoryFreeplayCircleBackgroundImage;
  R<engine::Text> circleCenterText;
  // Game modes.
  R<engine::RectTransform> gameModesHelpTextMaskRect, gameModesHelpTextRect, tickleMaskImageRect,
      exploreMaskImageRect, tickleTextUnderlineRectTransform, exploreTextUnderlineRectTransform,
      gameModesMagnifierRectTransform;
  R<engine::Image> gameModesBackgroundImage, miniCircleSelectedItemImage, miniCircleHighlighImage,
      miniCircleDarkImage, tickleTextMaskImage, exploreTextMaskImage, gameModesMagnifierImage;
  R<engine::Text> exploreButtonText, tickleButtonText;
  R<engine::CanvasGroup> gameModesMagnifierCanvasGroup, exploreTextInfoGroup, tickleTextInfoGroup;
  // Tickle modes.
  R<engine::RectTransform> tickleModeElementsRectTransform, tickleModesHelpTextMaskRect,
      tickleModesHelpTextRect, whiteSeparatorRectTransform, easyTextRectTransform, hardTextRectTransform,
      lockImageRectTransform;
  R<engine::CanvasGroup> tickleModesBackgroundCanvasGroup;
  std::vector<R<engine::Image>> easyFeatherImages, hardFeatherImages;

  // Logs the first missing reference ("CheckDependencies '<name>' is null!") and returns false.
  bool CheckDependencies() override;
  // "PlaySound" and "GameModesShowMagnifier" are resolved here; the ten builders start.
  void InstallBindings(engine::Container& c) override;

  // Filled by the check: child i of `itemsContent` (the button of TickleItem i) and its lock.
  const std::vector<engine::Image*>& ItemsImages() const { return itemsImages; }
  const std::vector<engine::Image*>& LocksImages() const { return locksImages; }

 private:
  struct Built;
  static engine::Routine Build(GirlSceneAnimationsInstaller* self, int builder);
  void Step1(engine::Container& c, int builder);
  void Step2(int builder);

  void CreateHideGameModesMagnifierAnimationSequence();
  void CreateShowGameModesMagnifierAnimationSequence();
  void CreateHideGameModesAnimationSequence();
  void CreateShowGameModesAnimationSequence();
  void CreateHideTickleGameModeAnimationSequence();
  void CreateShowTickleGameModeAnimationSequence();
  void CreateShowGirlAreasAnimationSequence();
  void CreateHideGirlAreasAnimationSequence();
  void CreateShowInventoryAnimationSequence();
  void CreateHideInventoryAnimationSequence();

  void Sound(ITweenModel& model, const char* key);

  std::vector<engine::Image*> itemsImages, locksImages;
  CustomSignal* playSoundSignal = nullptr;
  CustomSignal* gameModesShowMagnifierSignal = nullptr;
  std::shared_ptr<Built> built_;
};

}  // namespace tickle
