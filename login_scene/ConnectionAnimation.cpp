/*
 * Produces the animated waiting text and carries it to the screen. A routine in the model writes
 * successive strings through the setters, which pass on real changes by two callbacks; the
 * controller points those callbacks at the view, which writes to the text object. Until the
 * controller's Initialize has run, the model changes its state but the view hears nothing.
 */
#include "login_scene/ConnectionAnimation.h"

namespace tickle {

void ConnectionAnimationModel::SetConnectionText(std::string text) {
  if (text == _connectionText) return;
  _connectionText = std::move(text);
  if (OnConnectionTextChanged) OnConnectionTextChanged(_connectionText);
}

void ConnectionAnimationModel::SetConnectionVisible(bool visible) {
  if (visible == _connectionVisible) return;
  _connectionVisible = visible;
  if (OnConnectionVisibleChanged) OnConnectionVisibleChanged(visible);
}

engine::Routine ConnectionAnimationModel::AnimateText() {
  int counter = 0;
  for (;;) {
    ++counter;
    // Counts 1, 2 and 3 give that many blanks and dots, so 2 pads with two of each; 4 goes back to
    // 0 and the next pass starts at 1.
    if (counter % 4 == 0) {
      counter = 0;
      SetConnectionText(baseText);
      co_await engine::WaitForSeconds(0.1);
    } else {
      SetConnectionText(std::string(static_cast<std::size_t>(counter), ' ') + baseText +
                        std::string(static_cast<std::size_t>(counter), '.'));
      co_await engine::WaitForSeconds(0.5);
    }
  }
}

void ConnectionAnimationModel::ShowConnectionAnimaton() {
  SetConnectionVisible(true);
  // Without this stop a second show would leave two loops writing to the same text.
  StopRoutine(textRoutine);
  textRoutine = StartRoutine(AnimateText());
}

void ConnectionAnimationModel::HideConnectionAnimaton() {
  StopRoutine(textRoutine);
  textRoutine = {};
  SetConnectionVisible(false);
}

void ConnectionAnimationView::Inject(const engine::Resolver& r) {
  connectingText = r.TryResolve<engine::Text>();
}

void ConnectionAnimationView::ConnectionTextChangeHandler(const std::string& newText) {
  // The text was resolved as optional: when there is none, the change ends here.
  if (auto* text = connectingText.Get()) text->SetText(newText);
}

void ConnectionAnimationView::ConnectionVisibleChangeHandler(bool newState) {
  if (auto* text = connectingText.Get()) text->SetEnabled(newState);
}

void ConnectionAnimationController::Inject(const engine::Resolver& r) {
  view = r.Resolve<ConnectionAnimationView>();
  model = r.Resolve<ConnectionAnimationModel>();
}

void ConnectionAnimationController::Initialize() {
  if (!view || !model) return;
  model->OnConnectionTextChanged = [v = view](const std::string& text) {
    v->ConnectionTextChangeHandler(text);
  };
  model->OnConnectionVisibleChanged = [v = view](bool state) { v->ConnectionVisibleChangeHandler(state); };
}

void ConnectionAnimationController::ShowConnectionAnimation() {
  if (model) model->ShowConnectionAnimaton();
}

void ConnectionAnimationController::HideConnectionAnimation() {
  if (model) model->HideConnectionAnimaton();
}

}  // namespace tickle
