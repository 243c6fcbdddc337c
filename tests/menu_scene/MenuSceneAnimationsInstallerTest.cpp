// The menu's sequences as the installer builds them over a small tree: the girl screen's entrance
// and exit (group lengths set by the model added last, targets read at installation), the area
// fill models under their ids, the description fades, and the reference checks.

#include "menu_scene/animations/MenuSceneAnimationsInstaller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/di/Container.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/girl/GirlProgressModel.h"
#include "tests/core/tweens/TweenTestSupport.h"

namespace tickle::testing {
namespace {

using A = MenuSceneDefinitions::Animations;
using engine::Vector2;

class MenuSceneAnimationsInstallerTest : public TweenFixture {
 protected:
  void SetUp() override {
    TweenFixture::SetUp();
    auto& root = engine::CreateGameObject("Installers");
    installer = &root.AddComponent<MenuSceneAnimationsInstaller>();
    installer->homeScreenGroup = &Add<engine::CanvasGroup>("Home");
    installer->darkBackgroundRect = &Element("Dark");
    background = &Element("SensitivityBackground");
    background->SetSizeDelta({420, 470});
    background->SetAnchoredPosition({1440, 485});
    installer->sensitivityBackgroundRect = background;
    description = &Element("DescriptionText");
    description->SetAnchoredPosition({830, 550});
    installer->episodeDescriptionTextRect = description;
    avatar = &Element("Avatar");
    installer->girlAvatarRect = avatar;
    card = &Add<engine::Image>("Card");
    installer->girlInfoBackgroundImage = card;
    for (auto* field : {&installer->armpitsFillProgressImage, &installer->bellyFillProgressImage,
                        &installer->hipsFillProgressImage, &installer->footsFillProgressImage}) {
      auto& bar = Add<engine::Image>("Bar");
      bar.SetType(engine::Image::Type::Filled);
      bar.SetFillAmount(0);
      *field = &bar;
    }
    title = &Add<engine::Text>("Title");
    title->SetColor(engine::Color(1, 1, 1, 0.8f));  // its opacity as laid out
    installer->episodeDescriptionTitleText = title;
    installer->episodeDescriptionText = &Add<engine::Text>("Description");
    installer->progressTitleText = &Add<engine::Text>("ProgressTitle");
    sensitivity = &Add<engine::CanvasGroup>("Sensitivity");
    installer->sensetivityGroup = sensitivity;
    installer->infoGroup = &Add<engine::CanvasGroup>("Info");
    installer->backButtonGroup = &Add<engine::CanvasGroup>("Back");
    descriptionGroup = &Add<engine::CanvasGroup>("DescriptionGroup");
    installer->episodeDescriptionCanvasGroup = descriptionGroup;
    media = &Add<engine::CanvasGroup>("Media");
    installer->episodeMediaCanvasGroup = media;
  }
  void TearDown() override {
    container.Shutdown();
    TweenFixture::TearDown();
  }
  void Install() {
    ASSERT_TRUE(installer->CheckDependencies());
    installer->InstallBindings(container);
  }
  AnimationTweenSequence& Sequence(std::string_view id) {
    auto* s = container.Resolve<AnimationTweenSequence>(std::string(id));
    EXPECT_NE(s, nullptr) << id;
    return *s;
  }
  // Plays `id` and counts its ends.
  void Play(std::string_view id) {
    AnimationTweenSequence& s = Sequence(id);
    s.OnAnimationEnd = [this] { ++ends; };
    s.Play(false);
  }

  engine::Container container;
  MenuSceneAnimationsInstaller* installer = nullptr;
  engine::RectTransform *background = nullptr, *description = nullptr, *avatar = nullptr;
  engine::Image* card = nullptr;
  engine::Text* title = nullptr;
  engine::CanvasGroup *sensitivity = nullptr, *descriptionGroup = nullptr, *media = nullptr;
  int ends = 0;
};

TEST_F(MenuSceneAnimationsInstallerTest, TheEntranceEndsWithTheTextSlideWhileItsFadesStillRun) {
  Install();
  const Vector2 open = background->offsetMin();
  AnimationTweenSequence& show = Sequence(A::ShowGirlScreenAnimationTweener);
  EXPECT_EQ(show.GroupCount(), 2);
  Play(A::ShowGirlScreenAnimationTweener);
  // Group 1: the background unfolds from its top edge in 0.5 s; the card fades in over 1 s.
  EXPECT_NEAR(background->offsetMin().y, open.y + 470, 1);
  Seconds(0.25);
  EXPECT_GT(background->offsetMin().y, open.y + 1);
  EXPECT_LT(background->offsetMin().y, open.y + 469);
  Seconds(0.3);
  EXPECT_NEAR(background->offsetMin().y, open.y, 0.01);
  EXPECT_LT(card->color().a, 1.f);
  // Group 2 ends with the description's slide (0.5 s): the sequence is over at about 1 s ...
  Seconds(0.5);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(description->anchoredPosition().x, 830, 0.01);
  EXPECT_NEAR(description->anchoredPosition().y, 550, 0.01);
  // ... while its one-second fades are half way.
  EXPECT_GT(title->color().a, 0.1f);
  EXPECT_LT(title->color().a, 0.79f);
  Seconds(0.6);
  // Each fade ends at the opacity the element had as laid out.
  EXPECT_NEAR(title->color().a, 0.8f, 0.001);
  EXPECT_NEAR(sensitivity->alpha(), 1.f, 0.001);
  EXPECT_NEAR(card->color().a, 1.f, 0.001);
  EXPECT_NEAR(avatar->localScale().x, 1.f, 0.001);
  EXPECT_EQ(ends, 1);
}

TEST_F(MenuSceneAnimationsInstallerTest, TheExitFadesFirstThenFoldsTheBackgroundAndReplaysTheBars) {
  Install();
  const Vector2 open = background->offsetMin();
  // The progress view sets where the bars end (the episode's stars).
  auto* armpits =
      container.Resolve<FillAmountTweenModel>(std::string(A::SensitivityArmpitsFillAmountTweenModel));
  ASSERT_NE(armpits, nullptr);
  armpits->ChangeEndValue(0.5f);
  EXPECT_EQ(container.Resolve<GirlProgressView>()->fills[0].get(), armpits);
  Play(A::HideGirlScreenAnimationTweener);
  // Group 1 lasts as long as the avatar's shrink (0.7 s); the fades (0.5 s) are over by then.
  Seconds(0.55);
  EXPECT_NEAR(title->color().a, 0.f, 0.001);
  EXPECT_GT(avatar->localScale().x, 0.f);
  EXPECT_NEAR(background->offsetMin().y, open.y, 0.01);
  Seconds(0.2);
  EXPECT_NEAR(avatar->localScale().x, 0.f, 0.001);
  // Group 2: the background folds to its top edge in 0.5 s and the bars run 0 -> their end.
  Seconds(0.55);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(background->offsetMin().y, open.y + 470, 0.01);
  EXPECT_NEAR(card->color().a, 0.f, 0.001);
  Seconds(0.6);
  EXPECT_NEAR(installer->armpitsFillProgressImage->fillAmount(), 0.5f, 0.001);
}

TEST_F(MenuSceneAnimationsInstallerTest, TheDescriptionFadesInHalfASecondAndOutInOne) {
  Install();
  Play(A::HideEpisodeDescriptionAnimationTweener);
  Seconds(0.55);
  EXPECT_EQ(ends, 0);
  EXPECT_GT(descriptionGroup->alpha(), 0.f);
  Seconds(0.5);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(descriptionGroup->alpha(), 0.f, 0.001);
  EXPECT_NEAR(media->alpha(), 0.f, 0.001);
  Play(A::ShowEpisodeDescriptionAnimationTweener);
  Seconds(0.55);
  EXPECT_EQ(ends, 2);
  EXPECT_NEAR(descriptionGroup->alpha(), 1.f, 0.001);
  EXPECT_NEAR(media->alpha(), 1.f, 0.001);
}

TEST_F(MenuSceneAnimationsInstallerTest, AMissingReferenceIsNamedAndTheFirstOneStopsTheCheck) {
  // Each case takes one reference away and puts it back.
  auto without = [](auto member) {
    return [member](MenuSceneAnimationsInstaller& i) {
      auto kept = i.*member;
      i.*member = {};
      return std::function<void()>([&i, member, kept] { i.*member = kept; });
    };
  };
  using Clear = std::function<std::function<void()>(MenuSceneAnimationsInstaller&)>;
  using I = MenuSceneAnimationsInstaller;
  const std::pair<const char*, Clear> cases[] = {
      {"homeScreenGroup", without(&I::homeScreenGroup)},
      {"sensitivityBackgroundRect", without(&I::sensitivityBackgroundRect)},
      {"footsFillProgressImage", without(&I::footsFillProgressImage)},
      {"backButtonGroup", without(&I::backButtonGroup)},
      {"episodeDescriptionCanvasGroup", without(&I::episodeDescriptionCanvasGroup)},
  };
  for (const auto& [name, clear] : cases) {
    auto restore = clear(*installer);
    EXPECT_FALSE(installer->CheckDependencies()) << name;
    EXPECT_EQ(
        Logged("Err|MenuSceneAnimationsInstaller: CheckDependencies '" + std::string(name) + "' is null!"), 1)
        << name;
    restore();
  }
  EXPECT_TRUE(installer->CheckDependencies());
  // Two missing: only the first in the check's order is said.
  installer->infoGroup = {};
  installer->backButtonGroup = {};
  EXPECT_FALSE(installer->CheckDependencies());
  EXPECT_EQ(Logged("CheckDependencies 'infoGroup' is null!"), 1);
  EXPECT_EQ(Logged("CheckDependencies 'backButtonGroup' is null!"), 1);  // from the table above only
  // The gallery's parts are not required.
  installer->infoGroup = &Add<engine::CanvasGroup>("Info2");
  installer->backButtonGroup = &Add<engine::CanvasGroup>("Back2");
  installer->mediaTitleText = {};
  installer->episodeMediaCanvasGroup = {};
  EXPECT_TRUE(installer->CheckDependencies());
}

}  // namespace
}  // namespace tickle::testing
