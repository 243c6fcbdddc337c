/*
 * Puts the user panel together: one installer binds the profile, the counters and the panel's own
 * model, view and controller, another builds the tween sequences that the counters look up by id.
 * The panel model starts the energy and stars loads and averages their progress, which the
 * controller hands on. Signals drive the rest: one lays the row out again after the scene has
 * loaded, one shows or hides the panel. Both installers check their scene references first, as the
 * bindings use many of them without asking again.
 */
#include "hub/panel/UserPanel.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "hub/panel/CurrencyCounters.h"
#include "hub/panel/EnergyCounter.h"
#include "hub/panel/SequenceBinding.h"
#include "hub/panel/UserPanelDefinitions.h"
#include "hub/panel/UserProfile.h"
#include "hub/stars/StarsController.h"

namespace tickle {

namespace {
constexpr Log kInstallerLog{"UserPanelInstaller"};
constexpr Log kAnimationsLog{"UserPanelAnimationsInstaller"};
using Ids = CommonDefinitions::CustomSignalIDs;
using Anim = UserPanelIds::Animations;
}  // namespace

// ---- model ----

void UserPanelModel::Inject(const engine::Resolver& r) {
  // The methods below do not call currencyController; asking for it here has the container build
  // it, since its binding is not NonLazy.
  r.Required(currencyController, energyController, starsController);
  sceneModulesLoaded = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
  changeUserPanelVisible = r.Resolve<CustomSignal>(Ids::ChangeUserPanelVisible);
}

void UserPanelModel::Initialize() {
  loaded_ = sceneModulesLoaded->Subscribe(CustomDelegate(
      [this](const SignalArgs&) { RelayoutNextFrame(*this, userPanelHorizontalGroup.Get()); }));
  visible_ = changeUserPanelVisible->Subscribe(CustomDelegate([this](const SignalArgs& args) {
    // A payload without a bool changes nothing.
    if (const bool* flag = args.Get<bool>(0)) SetUserPanelVisible(*flag);
  }));
  // Cleared first, so that a second Initialize does not count a module twice. Coins and crystals
  // are not in the list: their balance does not hold up the load.
  loadables.clear();
  if (energyController) loadables.push_back(energyController);
  if (starsController) loadables.push_back(starsController);
}

void UserPanelModel::UpdateUserData() {
  if (energyController) energyController->UpdateEnergy();
  if (starsController) starsController->UpdateStars();
}

// The plain average: energy at 1 and stars at 0 give 0.5. An empty list, as before Initialize,
// reports 0, which also keeps the division from a zero count.
float UserPanelModel::GetLoadProgress() const {
  if (loadables.empty()) return 0;
  float sum = 0;
  for (ILoadable* l : loadables) sum += l->GetLoadProgress();
  return sum / static_cast<float>(loadables.size());
}

void UserPanelModel::SetUserPanelVisible(bool value) {
  // Only a real change reaches the view, so hiding a hidden panel does nothing.
  if (value == isUserPanelVisible) return;
  isUserPanelVisible = value;
  if (OnUserPanelVisibleChanged) OnUserPanelVisibleChanged(value);
}

void UserPanelView::ChangeUserPanelVisibilityState(bool state) {
  // Only the alpha changes; the panel's objects stay active and keep their place in the layout.
  if (auto* group = userPanelCanvasGroup.Get()) group->SetAlpha(state ? 1.f : 0.f);
}

// ---- controller ----

void UserPanelController::Inject(const engine::Resolver& r) { r.Required(view, model); }

void UserPanelController::Initialize() {
  // Until this has run, the model records a change of visibility but nothing on screen follows it.
  if (!view || !model) return;
  UserPanelView* v = view;
  model->OnUserPanelVisibleChanged = [v](bool state) { v->ChangeUserPanelVisibilityState(state); };
}

void UserPanelController::UpdateUserData() {
  if (model) model->UpdateUserData();
}

float UserPanelController::GetLoadProgress() { return model ? model->GetLoadProgress() : 0.f; }

// ---- installer ----

bool UserPanelInstaller::CheckDependencies() {
  // Returns true when the reference is absent, so that the calls can be chained with || below.
  auto missing = [](const auto& present, const char* line) {
    const bool absent = !static_cast<bool>(present);
    if (absent) kInstallerLog.Error(line);
    return absent;
  };
  // Uses the button without a null check, so each call has to come after the `missing` test of the
  // same button.
  auto noListener = [](const engine::Ref<engine::Button>& b, const char* line) {
    if (b->onClick.GetListenerCount() > 0) return false;
    kInstallerLog.Error(line);
    return true;
  };
  // The chain stops at the first problem, so one run logs one line; further gaps appear only after
  // that one is filled.
  if (missing(shopButtonDiscountImage, "CheckDependencies 'shopButtonDiscountImage' is null!") ||
      missing(userPanelCanvasGroup, "CheckDependencies 'userPanelCanvasGroup' is null!") ||
      missing(currencyView, "CheckDependencies 'currencyView' is null!") ||
      missing(HardCurrencyButtonWrapper, "CheckDependencies 'HardCurrencyButton' is null!") ||
      noListener(HardCurrencyButtonWrapper,
                 "CheckDependencies failed, cuz 'HardCurrencyButton' event count is 0!") ||
      missing(SoftCurrencyButton, "CheckDependencies 'SoftCurrencyButton' is null!") ||
      noListener(SoftCurrencyButton,
                 "CheckDependencies failed, cuz 'SoftCurrencyButton' event count is 0!") ||
      missing(HardCurrencyText, "CheckDependencies 'HardCurrencyText' is null!") ||
      missing(SoftCurrencyText, "CheckDependencies 'SoftCurrencyText' is null!") ||
      missing(EnergyButtonWrapper, "CheckDependencies 'EnergyButtonWrapper' is null!") ||
      noListener(EnergyButtonWrapper,
                 "CheckDependencies failed, cuz 'EnergyButtonWrapper' event count is 0!") ||
      missing(EnergyText, "CheckDependencies 'EnergyText' is null!") ||
      missing(userProfileNameText, "CheckDependencies 'userProfileNameText' is null!") ||
      missing(userProfileAvatarImage, "CheckDependencies 'userProfileAvatarImage' is null!") ||
      missing(SoftCurrencyFlyingNumberText, "CheckDependencies 'SoftCurrencyFlyingNumberText' is null!") ||
      missing(HardCurrencyFlyingNumberText, "CheckDependencies 'HardCurrencyFlyingNumberText' is null!") ||
      missing(userPanelHorizontalGroup, "CheckDependencies 'userPanelHorizontalGroup' is null!") ||
      missing(userNameHorizontalGroup, "CheckDependencies 'userNameHorizontalGroup' is null!"))
    return false;
  return true;
}

// Only describes how things are made; the scene's own components are set up at once, the rest is
// built by the container. currencyView is used here without a null check, so CheckDependencies
// must have passed.
void UserPanelInstaller::InstallBindings(engine::Container& c) {
  // The signals the panel hears, where the scene bound none: nobody raises them then.
  for (std::string_view id : {Ids::SceneModulesLoaded, Ids::ChangeUserPanelVisible,
                              Ids::EnergyBalanceRecieved, Ids::CurrenciesBalanceRecieved})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();
  // Profile.
  userProfileView->Setup(userProfileAvatarImage.Get(), userProfileNameText.Get(),
                         userNameHorizontalGroup.Get());
  c.Bind<UserProfileView>().FromInstance(userProfileView.Get());
  // Nothing else bound here asks for the profile's model or controller, so NonLazy has them built
  // anyway.
  c.Bind<UserProfileModel>().AsSingle().NonLazy();
  c.Bind<UserProfileController>().AsSingle().NonLazy();
  // Components.
  c.Bind<engine::Image>()
      .WithId(UserPanelIds::ShopButtonDiscountImage)
      .FromInstance(shopButtonDiscountImage.Get());
  // Coins and crystals.
  currencyView->Setup(SoftCurrencyText.Get(), HardCurrencyText.Get(), SoftCurrencyFlyingNumberText.Get(),
                      HardCurrencyFlyingNumberText.Get());
  c.Bind<CurrencyView>().FromInstance(currencyView.Get());
  // The view comes from the scene and is not built by the container, so it has to be queued to get
  // its sound signal.
  c.QueueForInject(*currencyView.Get());
  c.Bind<CurrencyModel>().AsSingle();
  c.Bind<CurrencyController>().AsSingle();
  // Stars.
  engine::Text* stars = starsValueText.Get();
  // Built by a function because the constructor takes one particular text, which the container
  // could not pick by type. The pointer is read beforehand, so the function does not depend on the
  // installer.
  c.Bind<StarsView>()
      .FromMethod([stars](const engine::Resolver&) { return std::make_unique<StarsView>(stars); })
      .AsSingle();
  c.Bind<StarsModel>().AsSingle();
  c.Bind<StarsController>().AsSingle();
  // Energy.
  engine::Text* energy = EnergyText.Get();
  c.Bind<EnergyModel>().AsSingle();
  c.Bind<EnergyView>()
      .FromMethod([energy](const engine::Resolver&) { return std::make_unique<EnergyView>(energy); })
      .AsSingle();
  c.Bind<EnergyController>().AsSingle();
  // The panel.
  engine::HorizontalOrVerticalLayoutGroup* row = userPanelHorizontalGroup.Get();
  // Same pattern as the counters' views: the model needs this panel's own row, the one it lays out
  // again after loading.
  c.Bind<UserPanelModel>()
      .FromMethod([row](const engine::Resolver&) { return std::make_unique<UserPanelModel>(row); })
      .AsSingle();
  engine::CanvasGroup* group = userPanelCanvasGroup.Get();
  c.Bind<UserPanelView>()
      .FromMethod([group](const engine::Resolver&) { return std::make_unique<UserPanelView>(group); })
      .AsSingle();
  // One instance under two types: code that only refreshes the user's data can ask for the
  // interface and gets this same controller. As a scene object it is queued for injection too.
  c.Bind<UserPanelController, IUserPanelDataUpdater>().FromInstance(controller.Get());
  c.QueueForInject(*controller.Get());
}

// ---- animations ----

bool UserPanelAnimationsInstaller::CheckDependencies() {
  // The button's sign and the elements of the floating numbers are not in the list, because the
  // code below does without them when they are null.
  return !kAnimationsLog.FirstMissing("CheckDependencies",
                                      {{"getFreeRectTransform", getFreeRectTransform},
                                       {"getFreeImage", getFreeImage},
                                       {"softCurrencyText", softCurrencyText},
                                       {"hardCurrencyText", hardCurrencyText},
                                       {"refillInfoRectTransform", refillInfoRectTransform},
                                       {"refillInfoImage", refillInfoImage}});
}

namespace {

// Pop-in: nothing for a second, then it appears and grows in half a second. (Its image shows only
// when it starts to grow, so that nothing is laid out without room to be drawn.)
// A sign drawn on the element (may be null) fades with its image.
void FillShow(AnimationTweenSequence& s, engine::Image& image, engine::RectTransform& rect,
              engine::Graphic* sign) {
  // The models take the end value before the start value. This first one goes from 0 to 0: it
  // changes nothing visible in itself but holds the image hidden during the pause.
  s.AddTweenModel(
      std::make_shared<GraphicAlphaChannelTweenModel>(image, 0.f, 0.f, 0.01f, engine::Ease::OutQuad),
      AnimationAddingType::Append);
  if (sign)
    s.AddTweenModel(
        std::make_shared<GraphicAlphaChannelTweenModel>(*sign, 0.f, 0.f, 0.01f, engine::Ease::OutQuad),
        AnimationAddingType::Join);
  // Joined, so it runs together with the hiding above and stretches this first group to 1 s. The
  // next Append starts after it, and with 0.5 s of growth the pop-in takes about 1.5 s.
  s.AddTweenModel(std::make_shared<PauseTweenModel>(1.f), AnimationAddingType::Join);
  s.AddTweenModel(
      std::make_shared<GraphicAlphaChannelTweenModel>(image, 1.f, 0.f, 0.01f, engine::Ease::OutQuad),
      AnimationAddingType::Append);
  if (sign)
    s.AddTweenModel(
        std::make_shared<GraphicAlphaChannelTweenModel>(*sign, 1.f, 0.f, 0.01f, engine::Ease::OutQuad),
        AnimationAddingType::Join);
  // Runs alongside the image's appearance: the element is opaque after 0.01 s, while still near
  // scale 0, so what the player sees is the growth.
  s.AddTweenModel(std::make_shared<ScaleTweenModel>(rect, engine::Vector3{1, 1, 1}, engine::Vector3{0, 0, 0},
                                                    0.5f, engine::Ease::OutQuad),
                  AnimationAddingType::Join);
}
// The image is gone after 0.01 s, but the shrinking runs for 0.5 s, and that sets when the
// sequence ends. After a rewarded ad the new balance is published at that end, so the counters
// start about half a second after the hide begins.
void FillHide(AnimationTweenSequence& s, engine::Image& image, engine::RectTransform& rect,
              engine::Graphic* sign) {
  s.AddTweenModel(
      std::make_shared<GraphicAlphaChannelTweenModel>(image, 0.f, 1.f, 0.01f, engine::Ease::OutQuad),
      AnimationAddingType::Append);
  if (sign)
    s.AddTweenModel(
        std::make_shared<GraphicAlphaChannelTweenModel>(*sign, 0.f, 1.f, 0.01f, engine::Ease::OutQuad),
        AnimationAddingType::Join);
  s.AddTweenModel(std::make_shared<ScaleTweenModel>(rect, engine::Vector3{0, 0, 0}, engine::Vector3{1, 1, 1},
                                                    0.5f, engine::Ease::OutQuad),
                  AnimationAddingType::Join);
}

// The action is taken by value and kept in the routine, as the caller's function has long returned
// when it runs.
engine::Routine AfterFrames(int frames, std::function<void()> action) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  action();
}

}  // namespace

// The sequences are bound here at once, so that the counters can find them by id when they are
// injected; values that depend on the layout are filled in some frames later.
void UserPanelAnimationsInstaller::InstallBindings(engine::Container& c) {
  auto* showFree = BindSequence(c, Anim::ShowGetFreeAnimationTweenSequence);
  FillShow(*showFree, *getFreeImage, *getFreeRectTransform, getFreeSignText.Get());
  auto* showRefill = BindSequence(c, Anim::ShowRefillAnimationTweenSequence);
  FillShow(*showRefill, *refillInfoImage, *refillInfoRectTransform, nullptr);
  // Hidden until an ad is ready: the pop-ins' start values, once the layout has settled.
  engine::Ref<AnimationTweenSequence> free(showFree), refill(showRefill);
  // The references are checked again when the action runs, since the sequences may be gone two
  // frames later.
  StartRoutine(AfterFrames(2, [free, refill] {
    if (free) free->ResetTweenModels();
    if (refill) refill->ResetTweenModels();
  }));

  // The floating numbers start 25 units below where they are laid out and sink 25 more while
  // fading; the laid-out place is read once the layout has run.
  auto floating = [&, this](const char* id, engine::Ref<engine::RectTransform> rect,
                            engine::Ref<engine::Text> text) {
    // Bound before the null check: with an element missing the id still resolves, to an empty
    // sequence.
    engine::Ref<AnimationTweenSequence> s(BindSequence(c, id));
    if (!rect || !text) return;
    // Until three frames have passed the sequence has no models, so playing it earlier moves
    // nothing.
    StartRoutine(AfterFrames(3, [s, rect, text] {
      if (!s || !rect || !text) return;
      const engine::Vector2 at = rect->anchoredPosition();
      // End before start: a text laid out at y = 10 starts at -15 and sinks to -40 in 2 s.
      s->AddTweenModel(std::make_shared<AnchoredPositionTweenModel>(*rect, engine::Vector2{at.x, at.y - 50},
                                                                    engine::Vector2{at.x, at.y - 25}, 2.f,
                                                                    engine::Ease::Linear),
                       AnimationAddingType::Append);
      // InExpo changes very little at first and most near the end, so the number stays readable
      // for most of the 2 s and then fades quickly.
      s->AddTweenModel(
          std::make_shared<GraphicAlphaChannelTweenModel>(*text, 0.f, 1.f, 2.f, engine::Ease::InExpo),
          AnimationAddingType::Join);
    }));
  };
  floating(Anim::SoftCurrencyFloatNumbersAnimationTweenSequence, softFloatNumbersTransform,
           softFloatNumbersText);
  floating(Anim::HardCurrencyFloatNumbersAnimationTweenSequence, hardFloatNumbersTransform,
           hardFloatNumbersText);

  // Each model is one object shared by its sequence, the counting models and the binding by id.
  // When CurrencyModel sets a new start and end on it, the sequence plays those numbers; the zeros
  // here only stand until the first counted change.
  auto models = std::make_unique<UserPanelCountingModels>();
  models->soft = std::make_shared<IncreaseNumbersTweenModel>(*softCurrencyText, 0, 0, 3.f);
  models->hard = std::make_shared<IncreaseNumbersTweenModel>(*hardCurrencyText, 0, 0, 3.f);
  BindSequence(c, Anim::SoftCurrencyIncreaseNumbersTweenSequence)
      ->AddTweenModel(models->soft, AnimationAddingType::Append);
  BindSequence(c, Anim::HardCurrencyIncreaseNumbersTweenSequence)
      ->AddTweenModel(models->hard, AnimationAddingType::Append);
  // Bound as a plain pointer; the shared pointers in the sequence and in `models` keep the object
  // alive.
  c.Bind<IncreaseNumbersTweenModel>()
      .WithId(Anim::SoftCurrencyIncreaseNumbersTweenModel)
      .FromInstance(models->soft.get());
  c.Bind<IncreaseNumbersTweenModel>()
      .WithId(Anim::HardCurrencyIncreaseNumbersTweenModel)
      .FromInstance(models->hard.get());
  // Has to come after the bindings above: the move empties `models`, which they still read.
  c.Bind<UserPanelCountingModels>().FromInstance(std::move(models)).AsSingle();

  FillHide(*BindSequence(c, Anim::HideGetFreeAnimationTweenSequence), *getFreeImage, *getFreeRectTransform,
           getFreeSignText.Get());
  FillHide(*BindSequence(c, Anim::HideRefillAnimationTweenSequence), *refillInfoImage,
           *refillInfoRectTransform, nullptr);
}

}  // namespace tickle
