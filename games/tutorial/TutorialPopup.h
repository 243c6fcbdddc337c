#pragma once
// The speech window of the tutorial scripts: moved to a place given in the 16:9 reference layout
// (put into the workspace, which the canvas fits to every screen), filled with a localised text, with or without its "next" arrow,
// opened and closed by the scale sequences "ShowPopupWindow" and "HidePopupWindow". Closed means
// scaled to 0; the window object stays active.

#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class AnimationTweenSequence;
class LocalizedText;

struct TutorialPopupConfig {
  // Runs once the window has finished opening (also when the text is refused, so a script waiting
  // for it goes on).
  std::function<void()> OnShowingEndEvent;
  // Reference-layout position; ShowPopup overwrites it with the window's place in the workspace.
  engine::Vector2 Position;
  // A localised-text signature: a key, optionally "|" and a font style.
  std::string Text;
  bool isNextArrowVisible = false;
};

// The scripts' positions were laid out at half the workspace's scale, from its bottom-left corner;
// the window is anchored at the workspace's centre, in workspace units whatever the screen (the
// canvas scale is the screen's, and dividing by it pushed the window off smaller screens).
// (0, 0) names no place: the window keeps the one the scene gave it.
engine::Vector2 TutorialPopupPositionInWorkspace(engine::Vector2 position);

// Each setter stores and announces a value only when it differs from the stored one.
class TutorialPopupModel : public engine::IInjectable {
 public:
  // "ShowPopupWindow" and "HidePopupWindow".
  void Inject(const engine::Resolver& r) override;

  engine::Vector2 Position() const { return position; }
  void SetPosition(engine::Vector2 value);
  const std::string& Text() const { return text; }
  void SetText(const std::string& value);
  bool IsNextArrowVisible() const { return isNextArrowVisible; }
  void SetIsNextArrowVisible(bool value);

  AnimationTweenSequence* ShowSequence() const { return showPopupWindowAnimationSequence; }
  AnimationTweenSequence* HideSequence() const { return hidePopupWindowAnimationSequence; }

  std::function<void(engine::Vector2)> OnPositionChanged;
  std::function<void(const std::string&)> OnTextChanged;
  std::function<void(bool)> OnNextArrowImageVisibleChanged;

 private:
  engine::Vector2 position{0, 0};
  std::string text;
  bool isNextArrowVisible = false;
  AnimationTweenSequence* showPopupWindowAnimationSequence = nullptr;
  AnimationTweenSequence* hidePopupWindowAnimationSequence = nullptr;
};

class TutorialPopupView {
 public:
  TutorialPopupView(engine::RectTransform* popupWindowRect, LocalizedText* localizedText,
                    engine::GameObject* skipImageObj)
      : popupWindowRect(popupWindowRect), localizedText(localizedText), skipImageObj(skipImageObj) {}
  void PositionChangeHandler(engine::Vector2 position);
  void TextChangeHandler(const std::string& textKey);
  void NextArrowVisibleHandler(bool isVisible);

 private:
  engine::Ref<engine::RectTransform> popupWindowRect;
  LocalizedText* localizedText;
  engine::Ref<engine::GameObject> skipImageObj;
};

class TutorialPopupController : public engine::Object,
                                public engine::IInjectable,
                                public engine::IInitializable {
 public:
  // The model and the view.
  void Inject(const engine::Resolver& r) override;
  // Connects the model's three actions to the view (one listener each).
  void Initialize() override;
  // Moves the window, sets text and arrow, replays the opening; only the latest request's end
  // event runs. An empty text is logged and opens nothing, but its end event still runs.
  void ShowPopup(TutorialPopupConfig config);
  void HidePopup(std::function<void()> OnAnimationEnd);

 private:
  static void PlayOnce(AnimationTweenSequence* sequence, std::function<void()> then);

  TutorialPopupModel* model = nullptr;
  TutorialPopupView* view = nullptr;
};

class TutorialPopupInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::RectTransform> popupWindowRect;
  LocalizedText* localizedText = nullptr;
  engine::Ref<engine::Image> skipImage;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& c) override;
};

}  // namespace tickle
