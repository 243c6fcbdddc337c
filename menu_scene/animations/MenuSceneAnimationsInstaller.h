#pragma once
// The menu's tween sequences, bound under their ids: the home screen's fade, the girl screen's
// entrance and exit with its four area bars, and the episode description's fades (played when
// the collection window opens and closes). Faded elements run up to the opacity they have when
// the installer runs; the girl screen's rectangles are read then too.

#include <array>

#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tickle {

class MenuSceneAnimationsInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::CanvasGroup> homeScreenGroup;
  engine::Ref<engine::RectTransform> darkBackgroundRect;
  // The girl screen.
  engine::Ref<engine::RectTransform> sensitivityBackgroundRect, episodeDescriptionTextRect, girlAvatarRect;
  engine::Ref<engine::Image> girlInfoBackgroundImage, armpitsFillProgressImage, bellyFillProgressImage,
      hipsFillProgressImage, footsFillProgressImage;
  engine::Ref<engine::Text> episodeDescriptionTitleText, episodeDescriptionText, progressTitleText;
  engine::Ref<engine::CanvasGroup> sensetivityGroup, infoGroup, backButtonGroup,
      episodeDescriptionCanvasGroup;
  // The media gallery's title and group, where the girl screen has the gallery (its builder sets
  // them); without them the sequences leave the gallery out.
  engine::Ref<engine::Text> mediaTitleText;
  engine::Ref<engine::CanvasGroup> episodeMediaCanvasGroup;

  // Each missing reference logs "CheckDependencies '<name>' is null!"; the first stops the check.
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
