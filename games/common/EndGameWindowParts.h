#pragma once
// What the tickle and explore end windows share: the click sound before a button's event, which
// panel takes touches, the sounds fired as sequence models start, and the entrance tweens both
// build from the laid-out values of their elements.

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/signals/CustomSignal.h"
#include "core/tweens/TweenModels.h"
#include "engine/base/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace tickle {

// Shows or hides `object` when it is still there.
void EndWindowSetActive(const engine::Ref<engine::GameObject>& object, bool state);

// "DefaultClickSound" through `playSound` (when bound), then `event`.
void ClickWithSound(CustomSignal* playSound, engine::Event<>& event);

// Each button's press runs ClickWithSound with `playSound` as it is at the press (a view is
// injected after it subscribes) and the button's event, while `owner` lives; a missing button is
// left out.
void ConnectClicks(engine::Object& owner, CustomSignal* const& playSound,
                   std::initializer_list<std::pair<engine::Button*, engine::Event<>*>> clicks);

// The panel of the result shown takes touches, the other one (faded out) none; the underside
// takes them from the first result on, until the window leaves the screen. Before the first
// result nothing does.
class EndWindowTouchGroups {
 public:
  void SetGroups(engine::CanvasGroup* win, engine::CanvasGroup* lose, engine::CanvasGroup* underside);
  void Show(bool win);
  void Hide();

 private:
  engine::Ref<engine::CanvasGroup> win_, lose_, underside_;
};

// Fires a sound key through "PlaySound" each time a model's tween starts.
class EndWindowSounds {
 public:
  void SetSignal(CustomSignal* playSound) { playSound_ = playSound; }
  std::shared_ptr<ITweenModel> Sounding(std::shared_ptr<ITweenModel> model, const char* sound);

 private:
  CustomSignal* playSound_ = nullptr;
  std::vector<engine::Subscription> subscriptions_;
};

namespace end_window_tweens {
// From zero to its laid-out scale.
std::shared_ptr<ITweenModel> ScaleIn(engine::RectTransform& rect, float seconds,
                                     engine::Ease ease = engine::Ease::OutBack);
// Fill amount from 0 to `to`.
std::shared_ptr<ITweenModel> Fill(engine::Image& image, float to, float seconds);
// The lower-left offset from `by` above its laid-out value down to it.
std::shared_ptr<ITweenModel> RollMin(engine::RectTransform& rect, float by, float seconds);
// Drops 1000 units into its laid-out place in half a second.
std::shared_ptr<ITweenModel> DropIn(engine::RectTransform& rect);
std::shared_ptr<ITweenModel> FadeIn(engine::CanvasGroup& group, float seconds);
// A graphic's colour alpha from 0 to 1 in half a second, out-quad.
std::shared_ptr<ITweenModel> FadeIn(engine::Graphic& graphic);
// The upper-right offset's x from its laid-out value less its own width to 0: grows in from its
// left edge (laid out at 0, as an area of its parent is).
std::shared_ptr<ITweenModel> GrowRight(engine::RectTransform& rect, float seconds);
}  // namespace end_window_tweens

}  // namespace tickle
