#pragma once
// An on/off switch as a model, a view and a controller. The state lives in the preference store
// under the toggle's name (the name of its scene object): 1 on, 0 off.

#include <memory>
#include <string>

#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/base/Texture.h"
#include "engine/di/Container.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListenerEvent.h"

namespace tickle {

struct ToggleConfig {
  std::shared_ptr<engine::Sprite> toggleOnSprite;
  std::shared_ptr<engine::Sprite> toggleOffSprite;
};

class ToggleModel {
 public:
  explicit ToggleModel(std::string toggleName) : toggleName(std::move(toggleName)) {}

  bool isEnabled() const { return isEnabled_; }
  // A new value is stored, reported to OnToggleChanged and written to the preference store; the
  // current value changes nothing.
  void SetIsEnabled(bool value);
  // Sets the state, then reports it once more, so that the view always shows it.
  void SetToggleStartState(bool state);
  const std::string& ToggleName() const { return toggleName; }

  engine::Event<bool> OnToggleChanged;

 private:
  std::string toggleName;
  bool isEnabled_ = false;
};

class ToggleView : public engine::Component, public engine::IInjectable {
 public:
  // Editor settings.
  engine::Ref<engine::RectTransform> toggleRect;  // the knob
  engine::Ref<engine::Image> toggleBackground;
  const ToggleConfig* config = nullptr;
  engine::ListenerEvent<> ToggleStateOnEvent;
  engine::ListenerEvent<> ToggleStateOffEvent;

  // The signal "PlaySound".
  void Inject(const engine::Resolver& resolver) override;
  void SetPlaySoundSignal(CustomSignal* signal) { playSoundSignal = signal; }
  // Logs the first missing part (title "ToggleView").
  void Start() override;

  // Bound to the toggle's button: plays "ToggleSound" and reports the click.
  void OnToggleClickEvent();
  // Shows the state: background sprite, knob at its on position (as placed) or its negation.
  void ChangeToggleState(bool state);

  engine::Event<> OnToggleClicked;

 private:
  CustomSignal* playSoundSignal = nullptr;
  bool positionsKnown_ = false;
  engine::Vector2 onPosition_, offPosition_;
};

class ToggleController {
 public:
  // Wires the triplet and applies the start state. View and model must outlive the controller.
  ToggleController(ToggleView* view, ToggleModel* model, bool startState);

 private:
  ToggleView* view;
  ToggleModel* model;
  engine::Subscription clicked_, changed_;
};

}  // namespace tickle
