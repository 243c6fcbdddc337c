/*
 * Builds the menu's tween sequences once, at install time, and binds each in the container under
 * its id for other classes to play. The scene's current opacities and rectangles are read first
 * and become the end values of the tweens, so the layout must be in its open state when
 * InstallBindings runs. The girl screen's entrance and exit are put together from one list of
 * faded elements and the same four bar models. Those bar models are also bound one by one, so that
 * their values can be reached from outside the sequences.
 */
#include "menu_scene/animations/MenuSceneAnimationsInstaller.h"

#include <memory>
#include <string>
#include <vector>

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "hub/CheckDependencies.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/girl/GirlProgressModel.h"

namespace tickle {

namespace {

constexpr Log kLog{"MenuSceneAnimationsInstaller"};
using A = MenuSceneDefinitions::Animations;
using engine::Ease;
using Add = AnimationAddingType;
using Model = std::shared_ptr<ITweenModel>;

// The text's colour opacity.
float Opacity(const engine::Graphic& g) { return g.color().a; }

// The helpers take `from` before `to`, while the models' constructors take `to` first; the swap is
// made inside these helpers, so a model built directly has to keep the constructor's order.
Model Fade(engine::Graphic& g, float from, float to, float duration, Ease ease) {
  return std::make_shared<GraphicAlphaChannelTweenModel>(g, to, from, duration, ease);
}
Model Fade(engine::CanvasGroup& group, float from, float to, float duration) {
  return std::make_shared<GroupAlphaChannelTweenModel>(group, to, from, duration);
}
Model OffsetMin(engine::RectTransform& rect, engine::Vector2 from, engine::Vector2 to, float duration) {
  return std::make_shared<OffsetMinTweenModel>(rect, to, from, duration);
}
Model Scale(engine::RectTransform& rect, float from, float to, float duration, Ease ease) {
  return std::make_shared<ScaleTweenModel>(rect, engine::Vector3(to, to, to),
                                           engine::Vector3(from, from, from), duration, ease);
}

// Both directions of one element's fade, made together so that they share the single opacity read
// at install time.
struct Faded {
  Model show, hide;
};

}  // namespace

// The media title and the media group are left out of this list on purpose: they are optional, and
// InstallBindings skips them when they are null.
bool MenuSceneAnimationsInstaller::CheckDependencies() {
  return ReferencesSet(kLog, {{"homeScreenGroup", homeScreenGroup},
                              {"darkBackgroundRect", darkBackgroundRect},
                              {"sensitivityBackgroundRect", sensitivityBackgroundRect},
                              {"episodeDescriptionTextRect", episodeDescriptionTextRect},
                              {"girlAvatarRect", girlAvatarRect},
                              {"bellyFillProgressImage", bellyFillProgressImage},
                              {"hipsFillProgressImage", hipsFillProgressImage},
                              {"armpitsFillProgressImage", armpitsFillProgressImage},
                              {"footsFillProgressImage", footsFillProgressImage},
                              {"episodeDescriptionTitleText", episodeDescriptionTitleText},
                              {"episodeDescriptionText", episodeDescriptionText},
                              {"progressTitleText", progressTitleText},
                              {"sensetivityGroup", sensetivityGroup},
                              {"infoGroup", infoGroup},
                              {"backButtonGroup", backButtonGroup},
                              {"girlInfoBackgroundImage", girlInfoBackgroundImage},
                              {"episodeDescriptionCanvasGroup", episodeDescriptionCanvasGroup}});
}

void MenuSceneAnimationsInstaller::InstallBindings(engine::Container& c) {
  // The container takes ownership of the sequence; the raw pointer is read before the move and
  // returned so that the caller can go on adding models to the bound object.
  auto bind = [&](std::string_view id) {
    auto sequence = std::make_unique<AnimationTweenSequence>();
    AnimationTweenSequence* raw = sequence.get();
    c.Bind<AnimationTweenSequence>().WithId(std::string(id)).FromInstance(std::move(sequence)).AsSingle();
    return raw;
  };

  // Home screen.
  bind(A::ShowHomeScreenAnimationTweener)->AddTweenModel(Fade(*homeScreenGroup, 0, 1, 0.5f), Add::Append);
  bind(A::HideHomeScreenAnimationTweener)->AddTweenModel(Fade(*homeScreenGroup, 1, 0, 0.5f), Add::Append);

  // Girl screen: the values as laid out now.
  engine::RectTransform& background = *sensitivityBackgroundRect;
  // Read before any sequence can play: once a tween has moved the rectangle, these would no longer
  // be the open values.
  const engine::Vector2 open = background.offsetMin();
  // Raising the lower edge by the full height brings it up to the upper edge, so the background
  // folds to zero height. With offsetMin.y 20 and height 600, the collapsed y is 620.
  const engine::Vector2 collapsed{open.x, open.y + background.rect().height};
  engine::RectTransform& description = *episodeDescriptionTextRect;
  const engine::Vector2 at = description.anchoredPosition();
  // The description starts to the right of its place and below it by the same amount, about 100
  // units along the diagonal (70.71 squared, doubled, is close to 10000).
  const engine::Vector2 from{at.x + 70.71f, at.y - 70.71f};
  // Taken from the sensitivity group, but used as the full opacity of the girl info background
  // image in both the entrance and the exit.
  const float cardOpacity = sensetivityGroup->alpha();

  auto progress = std::make_unique<GirlProgressView>();
  // The order here fixes the index of each bar in GirlProgressView::fills: 0 armpits, 1 belly, 2
  // hips, 3 foots.
  const std::pair<engine::Image*, std::string_view> bars[] = {
      {armpitsFillProgressImage.Get(), A::SensitivityArmpitsFillAmountTweenModel},
      {bellyFillProgressImage.Get(), A::SensitivityBellyFillAmountTweenModel},
      {hipsFillProgressImage.Get(), A::SensitivityHipsFillAmountTweenModel},
      {footsFillProgressImage.Get(), A::SensitivityFootsFillAmountTweenModel}};
  for (std::size_t i = 0; i < 4; ++i) {
    // One model for each bar, added to both the show and the hide sequence further down, unlike
    // the faded elements, which get a separate model for each direction.
    auto fill = std::make_shared<FillAmountTweenModel>(*bars[i].first, bars[i].first->fillAmount(), 0.f, 1.f);
    progress->fills[i] = fill;
    // Bound as a plain pointer without ownership; the shared pointer kept in `fills` holds the
    // model alive, and the container owns that view.
    c.Bind<FillAmountTweenModel>().WithId(std::string(bars[i].second)).FromInstance(fill.get());
  }

  // The eight faded elements: the texts (out-quad) and the groups (default), each to its opacity now.
  std::vector<Faded> faded;
  // A missing text adds nothing to the list, which is how the optional media title drops out. A
  // text with opacity 0.8 runs 0 to 0.8 in one second on entrance and 0.8 to 0 in half a second on
  // exit.
  auto text = [&](engine::Text* t) {
    if (!t) return;
    const float o = Opacity(*t);
    faded.push_back({Fade(*t, 0, o, 1, Ease::OutQuad), Fade(*t, o, 0, 0.5f, Ease::OutQuad)});
  };
  auto group = [&](engine::CanvasGroup* g) {
    if (!g) return;
    const float o = g->alpha();
    faded.push_back({Fade(*g, 0, o, 1), Fade(*g, o, 0, 0.5f)});
  };
  // The first element pushed opens its step in both sequences and the others join it, so the list
  // must not be empty when front() is read below; this title is among the checked references.
  text(episodeDescriptionTitleText.Get());
  text(episodeDescriptionText.Get());
  text(progressTitleText.Get());
  text(mediaTitleText.Get());
  group(sensetivityGroup.Get());
  group(episodeMediaCanvasGroup.Get());
  group(infoGroup.Get());
  group(backButtonGroup.Get());

  AnimationTweenSequence* show = bind(A::ShowGirlScreenAnimationTweener);
  show->AddTweenModel(Fade(*girlInfoBackgroundImage, 0, cardOpacity, 1, Ease::OutQuad), Add::Append);
  show->AddTweenModel(OffsetMin(background, collapsed, open, 0.5f), Add::Join);
  // Append starts a second step after the background has come in; the joined texts, groups,
  // avatar, bars and description then run along with it.
  show->AddTweenModel(faded.front().show, Add::Append);
  for (std::size_t i = 1; i < faded.size(); ++i) show->AddTweenModel(faded[i].show, Add::Join);
  show->AddTweenModel(Scale(*girlAvatarRect, 0, 1, 0.7f, Ease::OutBack), Add::Join);
  for (auto& fill : progress->fills) show->AddTweenModel(fill, Add::Join);
  // Built directly, so the resting place comes first and the shifted start second: the text slides
  // up and to the left into `at`.
  show->AddTweenModel(std::make_shared<AnchoredPositionTweenModel>(description, at, from, 0.5f, Ease::Linear),
                      Add::Join);

  AnimationTweenSequence* hide = bind(A::HideGirlScreenAnimationTweener);
  hide->AddTweenModel(faded.front().hide, Add::Append);
  for (std::size_t i = 1; i < faded.size(); ++i) hide->AddTweenModel(faded[i].hide, Add::Join);
  hide->AddTweenModel(Scale(*girlAvatarRect, 1, 0, 0.7f, Ease::InBack), Add::Join);
  // The exit mirrors the entrance: contents and avatar go in the first step, and this Append opens
  // the second, where the bars run while the background fades and folds up.
  hide->AddTweenModel(progress->fills[0], Add::Append);
  for (std::size_t i = 1; i < 4; ++i) hide->AddTweenModel(progress->fills[i], Add::Join);
  hide->AddTweenModel(Fade(*girlInfoBackgroundImage, cardOpacity, 0, 0.5f, Ease::OutQuad), Add::Join);
  hide->AddTweenModel(OffsetMin(background, open, collapsed, 0.5f), Add::Join);
  // The move leaves `progress` null, so this has to stay after the last loop that reads its fills.
  c.Bind<GirlProgressView>().FromInstance(std::move(progress)).AsSingle();

  // The episode description, faded out while the collection window is open.
  AnimationTweenSequence* showDescription = bind(A::ShowEpisodeDescriptionAnimationTweener);
  AnimationTweenSequence* hideDescription = bind(A::HideEpisodeDescriptionAnimationTweener);
  // These fades run between 0 and 1 and not to the opacity read at install. The media group is
  // also in the faded list above, so two pairs of sequences write its alpha. When it is null, the
  // description fades alone.
  for (engine::CanvasGroup* g : {episodeDescriptionCanvasGroup.Get(), episodeMediaCanvasGroup.Get()}) {
    if (!g) continue;
    showDescription->AddTweenModel(Fade(*g, 0, 1, 0.5f), Add::Join);
    hideDescription->AddTweenModel(Fade(*g, 1, 0, 1), Add::Join);
  }
}

}  // namespace tickle
