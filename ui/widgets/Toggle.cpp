/*
 * Turns button clicks into a stored on/off state and redraws the switch from it. A click goes from
 * view to controller, which flips the model; the model's change event returns through the
 * controller to the view. The view holds no on/off flag, so it redraws just when told.
 */
#include "ui/widgets/Toggle.h"

#include "core/logging/CustomLogger.h"
#include "engine/storage/PlayerPrefs.h"

namespace tickle {

void ToggleModel::SetIsEnabled(bool value) {
  if (value == isEnabled_) return;
  isEnabled_ = value;
  OnToggleChanged.Fire(value);
  engine::PlayerPrefs::SetInt(toggleName, value ? 1 : 0);
}

void ToggleModel::SetToggleStartState(bool state) {
  SetIsEnabled(state);
  // A new model is already false, so for a false start the call above returns early and this one
  // alone reaches listeners; a true start is reported twice.
  OnToggleChanged.Fire(state);
}

void ToggleView::Inject(const engine::Resolver& resolver) {
  if (auto* s = resolver.TryResolve<CustomSignal>("PlaySound")) playSoundSignal = s;
}

void ToggleView::Start() {
  if (!toggleRect)
    CustomLogger::LogError("ToggleView", "Start 'toggleRect' is null!");
  else if (!toggleBackground)
    CustomLogger::LogError("ToggleView", "Start 'toggleBackground' is null!");
  else if (!config)
    CustomLogger::LogError("ToggleView", "Start 'config' is null!");
}

void ToggleView::OnToggleClickEvent() {
  if (playSoundSignal) playSoundSignal->Invoke(SignalArgs{std::string("ToggleSound")});
  OnToggleClicked.Fire();
}

void ToggleView::ChangeToggleState(bool state) {
  if (auto* knob = toggleRect.Get(); knob && !positionsKnown_) {
    // Read once, before the first move: a knob placed at (20, 0) gives (-20, 0) for off. Reading
    // again while off would swap the two.
    onPosition_ = knob->anchoredPosition();
    offPosition_ = -onPosition_;
    positionsKnown_ = true;
  }
  if (auto* background = toggleBackground.Get(); background && config)
    background->SetSprite(state ? config->toggleOnSprite : config->toggleOffSprite);
  if (auto* knob = toggleRect.Get()) knob->SetAnchoredPosition(state ? onPosition_ : offPosition_);
  if (state)
    ToggleStateOnEvent.Invoke();
  else
    ToggleStateOffEvent.Invoke();
}

ToggleController::ToggleController(ToggleView* view, ToggleModel* model, bool startState)
    : view(view), model(model) {
  clicked_ = view->OnToggleClicked.Subscribe([model] { model->SetIsEnabled(!model->isEnabled()); });
  engine::Ref<ToggleView> viewRef(view);
  changed_ = model->OnToggleChanged.Subscribe([viewRef](bool state) {
    if (auto* v = viewRef.Get()) v->ChangeToggleState(state);
  });
  // Must follow the subscriptions, as the view's first drawing comes from the event fired here.
  model->SetToggleStartState(startState);
}

}  // namespace tickle
