/*
 * Gives end windows their shared click handling, touch switching, start sounds and entrance
 * tweens. The builders in end_window_tweens read an element's laid-out value at the call and
 * animate towards it, so they have to run while the element still sits in its final place. A model
 * they return can be passed through EndWindowSounds, which hooks a sound to its start and hands
 * the same model back for the sequence.
 */
#include "games/common/EndGameWindowParts.h"

#include <string>

namespace tickle {

void EndWindowSetActive(const engine::Ref<engine::GameObject>& object, bool state) {
  if (object) object->SetActive(state);
}

void ClickWithSound(CustomSignal* playSound, engine::Event<>& event) {
  if (playSound) playSound->Invoke({std::string("DefaultClickSound")});
  event.Fire();
}

void ConnectClicks(engine::Object& owner, CustomSignal* const& playSound,
                   std::initializer_list<std::pair<engine::Button*, engine::Event<>*>> clicks) {
  // Each handler keeps a reference to the caller's signal variable and a bare pointer to the
  // event, so both must live as long as `owner`, best as its members.
  for (auto [button, event] : clicks)
    if (button)
      button->onClick.AddPersistentListener(
          engine::Bind(&owner, [&playSound, event](engine::Object*) { ClickWithSound(playSound, *event); }));
}

void EndWindowTouchGroups::SetGroups(engine::CanvasGroup* win, engine::CanvasGroup* lose,
                                     engine::CanvasGroup* underside) {
  win_ = win;
  lose_ = lose;
  underside_ = underside;
  // New groups start out closed to touches, whatever the scene had set, until the first Show.
  Hide();
}

void EndWindowTouchGroups::Show(bool win) {
  // Show(true) opens win and closes lose, Show(false) the reverse; the underside is opened in both
  // cases.
  if (win_) win_->SetBlocksRaycasts(win);
  if (lose_) lose_->SetBlocksRaycasts(!win);
  if (underside_) underside_->SetBlocksRaycasts(true);
}

void EndWindowTouchGroups::Hide() {
  for (const auto* g : {&win_, &lose_, &underside_})
    if (*g) (*g)->SetBlocksRaycasts(false);
}

std::shared_ptr<ITweenModel> EndWindowSounds::Sounding(std::shared_ptr<ITweenModel> model,
                                                       const char* sound) {
  // playSound_ is read when the tween starts, so SetSignal may come after this call. `sound` is
  // kept as a bare pointer and must still be valid then, as a string literal is.
  subscriptions_.push_back(model->OnTweenModelStarted().Subscribe([this, sound] {
    if (playSound_) playSound_->Invoke({std::string(sound)});
  }));
  return model;
}

namespace end_window_tweens {

std::shared_ptr<ITweenModel> ScaleIn(engine::RectTransform& rect, float seconds, engine::Ease ease) {
  // These tween models take the end value first and the start value second.
  return std::make_shared<ScaleTweenModel>(rect, rect.localScale(), engine::Vector3{0, 0, 0}, seconds, ease);
}

std::shared_ptr<ITweenModel> Fill(engine::Image& image, float to, float seconds) {
  return std::make_shared<FillAmountTweenModel>(image, to, 0.f, seconds);
}

std::shared_ptr<ITweenModel> RollMin(engine::RectTransform& rect, float by, float seconds) {
  const engine::Vector2 o = rect.offsetMin();
  // Laid out at y = -40 with `by` = 300, the offset starts at 260 and comes down to -40; x stays.
  return std::make_shared<OffsetMinTweenModel>(rect, o, engine::Vector2{o.x, o.y + by}, seconds);
}

std::shared_ptr<ITweenModel> DropIn(engine::RectTransform& rect) {
  const engine::Vector2 p = rect.anchoredPosition();
  return std::make_shared<AnchoredPositionTweenModel>(rect, p, engine::Vector2{p.x, p.y + 1000}, 0.5f,
                                                      engine::Ease::Linear);
}

std::shared_ptr<ITweenModel> FadeIn(engine::CanvasGroup& group, float seconds) {
  return std::make_shared<GroupAlphaChannelTweenModel>(group, 1.f, 0.f, seconds);
}

std::shared_ptr<ITweenModel> FadeIn(engine::Graphic& graphic) {
  return std::make_shared<GraphicAlphaChannelTweenModel>(graphic, 1.f, 0.f, 0.5f, engine::Ease::OutQuad);
}

std::shared_ptr<ITweenModel> GrowRight(engine::RectTransform& rect, float seconds) {
  const engine::Vector2 m = rect.offsetMax();
  // With a width of 400 and a laid-out x of 0 the offset runs from -400 to 0. The end is a fixed 0
  // and not m.x, hence the need for an element laid out at 0.
  return std::make_shared<OffsetMaxTweenModel>(rect, engine::Vector2{0, m.y},
                                               engine::Vector2{m.x - rect.rect().width, m.y}, seconds);
}

}  // namespace end_window_tweens

}  // namespace tickle
