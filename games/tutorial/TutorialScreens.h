#pragma once
// The scene objects the tutorial installers take from their layouts. Every position the scripts
// read (conveyor zones and icons, the score and attempts panels, the card row, the arrow) is an
// anchored position in the workspace's bottom-left space, so the arrow can be sent to any of them.

#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/tickle/TickleConveyor.h"

namespace tickle {

class LocalizedText;

struct TutorialCommonObjects {
  engine::Text* attemptsText = nullptr;
  engine::RectTransform* attemptsTextRect = nullptr;  // the text's panel
  std::vector<engine::Graphic*> attemptsTextGraphics;
  engine::GameObject* tapAnimationObject = nullptr;
  engine::GameObject* swipeAnimationObject = nullptr;
  engine::GameObject* rubAnimationObject = nullptr;
  engine::RectTransform* arrowRectTransform = nullptr;
  engine::Image* arrowImage = nullptr;
  std::shared_ptr<engine::Material> highlightOnMaterial, highlightOffMaterial;
};

struct TickleTutorialScreen : TutorialCommonObjects {
  TickleActionConveyorObjects conveyors[2];
  engine::Text* scoreText = nullptr;
  engine::RectTransform* scoreTextRect = nullptr;
  std::vector<engine::Graphic*> scoreTextGraphics, firstConveyorGraphics, secondConveyorGraphics;
};

struct ExploreTutorialScreen : TutorialCommonObjects {
  LocalizedText* gameText = nullptr;
  engine::RectTransform* exploreSiquenceContentRect = nullptr;
  engine::CanvasGroup* sequenceCanvasGroup = nullptr;
};

}  // namespace tickle
