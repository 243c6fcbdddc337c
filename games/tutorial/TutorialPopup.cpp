/*
 * Shows and hides the tutorial's speech window. The controller turns a request into model values,
 * the model announces those that changed, and the view applies them to the scene objects. The
 * controller then plays the model's opening or closing sequence and runs the caller's end action
 * when it finishes. Initialize must have connected model and view before the first request: the
 * model stores a value even with no listener, and would not announce the same value again.
 */
#include "games/tutorial/TutorialPopup.h"

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "games/tutorial/TutorialDefinitions.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {
namespace {
constexpr Log kControllerLog{"TutorialPopupController"};
constexpr Log kInstallerLog{"TutorialPopupInstaller"};
constexpr float kWorkspaceWidth = 1920, kWorkspaceHeight = 1080;
using Names = TutorialDefitinions::AnimationNames;
}  // namespace

engine::Vector2 TutorialPopupPositionInWorkspace(engine::Vector2 position) {
  if (position == engine::Vector2{0, 0}) return position;
  constexpr float kAuthoredScale = 0.5f;
  const engine::Vector2 centre{kWorkspaceWidth / 2, kWorkspaceHeight / 2};
  // Doubling undoes the half scale, and subtracting the centre moves the origin from the corner to
  // the middle. For example, (600, 400) becomes (1200, 800) and then (240, 260), right of and
  // above the centre.
  return {position.x / kAuthoredScale - centre.x, position.y / kAuthoredScale - centre.y};
}

void TutorialPopupModel::Inject(const engine::Resolver& r) {
  showPopupWindowAnimationSequence = r.Resolve<AnimationTweenSequence>(Names::ShowPopupWindow);
  hidePopupWindowAnimationSequence = r.Resolve<AnimationTweenSequence>(Names::HidePopupWindow);
}

void TutorialPopupModel::SetPosition(engine::Vector2 value) {
  if (value == position) return;
  position = value;
  if (OnPositionChanged) OnPositionChanged(value);
}

void TutorialPopupModel::SetText(const std::string& value) {
  if (value == text) return;
  text = value;
  if (OnTextChanged) OnTextChanged(value);
}

void TutorialPopupModel::SetIsNextArrowVisible(bool value) {
  if (value == isNextArrowVisible) return;
  isNextArrowVisible = value;
  if (OnNextArrowImageVisibleChanged) OnNextArrowImageVisibleChanged(value);
}

void TutorialPopupView::PositionChangeHandler(engine::Vector2 position) {
  if (popupWindowRect) popupWindowRect->SetAnchoredPosition(position);
}

void TutorialPopupView::TextChangeHandler(const std::string& textKey) {
  if (localizedText) localizedText->UpdateText(textKey);
}

void TutorialPopupView::NextArrowVisibleHandler(bool isVisible) {
  if (skipImageObj) skipImageObj->SetActive(isVisible);
}

void TutorialPopupController::Inject(const engine::Resolver& r) {
  r.Required(model, view);
}

void TutorialPopupController::Initialize() {
  if (!model || !view) return;
  TutorialPopupView* v = view;
  // The handlers capture the view's pointer, so the view must live as long as the model can
  // announce changes.
  model->OnPositionChanged = [v](engine::Vector2 p) { v->PositionChangeHandler(p); };
  model->OnTextChanged = [v](const std::string& key) { v->TextChangeHandler(key); };
  model->OnNextArrowImageVisibleChanged = [v](bool visible) { v->NextArrowVisibleHandler(visible); };
}

// With no sequence the action runs at once, so a script waiting for it still moves on.
void TutorialPopupController::PlayOnce(AnimationTweenSequence* sequence, std::function<void()> then) {
  if (!sequence) {
    if (then) then();
    return;
  }
  // A later request replaces the pending end action: only its own runs.
  sequence->OnAnimationEnd = [sequence, then = std::move(then)] {
    // The action is copied out first, because clearing the handler destroys this very lambda and
    // its captures. Clearing comes before the call, since the action may start the same sequence
    // again and set a new handler, which a later clear would wipe out.
    auto done = then;
    sequence->OnAnimationEnd = nullptr;
    if (done) done();
  };
  sequence->Play(false);
}

void TutorialPopupController::ShowPopup(TutorialPopupConfig config) {
  if (!model) return;
  config.Position = TutorialPopupPositionInWorkspace(config.Position);
  // The move precedes the text check, so a request refused for its empty text still repositions
  // the window.
  model->SetPosition(config.Position);
  if (config.Text.empty()) {
    // The script would otherwise wait for ever for a window that never opens.
    kControllerLog.Error("ShowPopup failed, cuz 'config.Text' is null or empty!");
    if (config.OnShowingEndEvent) config.OnShowingEndEvent();
    return;
  }
  model->SetText(config.Text);
  model->SetIsNextArrowVisible(config.isNextArrowVisible);
  PlayOnce(model->ShowSequence(), std::move(config.OnShowingEndEvent));
}

// Opening and closing keep their end actions on separate sequences, so a hide request does not
// replace the action of a pending show.
void TutorialPopupController::HidePopup(std::function<void()> OnAnimationEnd) {
  if (!model) return;
  PlayOnce(model->HideSequence(), std::move(OnAnimationEnd));
}

bool TutorialPopupInstaller::CheckDependencies() {
  if (!popupWindowRect) {
    kInstallerLog.Error("CheckDependencies 'popupWindowRect' is null!");
    return false;
  }
  if (!localizedText) {
    kInstallerLog.Error("CheckDependencies 'localizedText' is null!");
    return false;
  }
  if (!skipImage) {
    kInstallerLog.Error("CheckDependencies 'skipImage' is null!");
    return false;
  }
  return true;
}

void TutorialPopupInstaller::InstallBindings(engine::Container& c) {
  // The dependency check must have passed first, as the arrow image is dereferenced here. Its
  // whole game object is taken because the view switches the arrow by activating the object.
  engine::RectTransform* rect = popupWindowRect.Get();
  LocalizedText* text = localizedText;
  engine::GameObject* arrow = &skipImage->gameObject();
  c.Bind<TutorialPopupView>()
      .FromMethod([rect, text, arrow](const engine::Resolver&) {
        return std::make_unique<TutorialPopupView>(rect, text, arrow);
      })
      .AsSingle();
  c.Bind<TutorialPopupModel>().AsSingle();
  c.Bind<TutorialPopupController>().AsSingle().NonLazy();
}

}  // namespace tickle
