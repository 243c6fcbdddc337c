/*
 * Builds the end-of-episode window, gives it show and hide animations, and connects its buttons
 * and texts to the logic behind them. The builder lays everything out hidden and hands the pieces
 * to two installers, which bind the view, model, controller and both sequences. State changes run
 * from the model through its callbacks to the view, which plays a sequence or sets a text; presses
 * run the other way, through the click sound to the model. The controller must set the callbacks
 * before the model's state changes, because unchanged values are not sent again.
 */
#include "girl_scene/finish/FinishEpisodeWindow.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "core/tweens/TweenModels.h"
#include "delivery/transfers/Transfers.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "hub/levels/LevelsInfo.h"
#include "media/audio/SoundControllers.h"
#include "scene_switch/SceneLoading.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"

namespace tickle {

namespace {
using Ids = CommonDefinitions::CustomSignalIDs;
constexpr const char* kShowId = "ShowFinishEpisodeWindowTweenSequence";
constexpr const char* kHideId = "HideFinishEpisodeWindowTweenSequence";
constexpr int kLastEpisode = 4;

// The episode's earned stars from the stars table itself, when no stars counter is bound.
int SumStars(const LevelsStarsInfo& info) {
  // An entry holds two numbers split by a bar, and both count: "3|2" adds 5. An entry without a
  // bar adds nothing, and atoi turns an empty or non-numeric half into 0, so "|4" adds 4.
  int sum = 0;
  for (const auto& [area, items] : info)
    for (const auto& [item, text] : items) {
      const auto bar = text.find('|');
      if (bar == std::string::npos) continue;
      sum += std::atoi(text.substr(0, bar).c_str()) + std::atoi(text.substr(bar + 1).c_str());
    }
  return sum;
}
}  // namespace

// ---- model ----

void FinishEpisodeWindowModel::Inject(const engine::Resolver& r) {
  // These four may be unbound, so their uses test for null first; the two signals below are
  // required.
  r.Optional(menuSceneLoadingManager, videoPlayer, musicController, starsController);
  levelsStarsInfoRecievedSignal = r.Resolve<CustomSignal>(Ids::LevelsStarsInfoRecieved);
  sceneModulesLoadedSignal = r.Resolve<CustomSignal>(Ids::SceneModulesLoaded);
}

void FinishEpisodeWindowModel::Initialize() {
  if (SceneSignature::EpisodeNumber() >= kLastEpisode)
    if (auto* next = nextEpisodeButtonObj.Get()) next->SetActive(false);
  starsSubscription_ = levelsStarsInfoRecievedSignal->Subscribe(
      CustomDelegate::Of(this, &FinishEpisodeWindowModel::StarsInfoReceived));
}

// Argument 0 is the stars table and argument 1 the maximum. Without a maximum the call is dropped;
// a missing table only matters when no stars counter is bound.
void FinishEpisodeWindowModel::StarsInfoReceived(const SignalArgs& args) {
  const int* max = args.Get<int>(1);
  if (!max) return;
  const int maxStars = *max;
  const auto* table = args.Get<LevelsStarsInfo>(0);
  const int fromTable = table ? SumStars(*table) : -1;
  // Both numbers are captured by value because the update may run after this call and its
  // arguments are gone. The counter is asked inside, at the moment of the update, so it gives its
  // count as of then.
  auto update = Bind(this, [maxStars, fromTable](FinishEpisodeWindowModel* self) {
    const int episode = SceneSignature::EpisodeNumber();
    self->UpdateStars(
        self->starsController ? self->starsController->GetEpisodeStarsCount(episode) : fromTable, maxStars);
  });
  if (sceneModulesLoadedSignal->WasCalledOnce()) return update();
  loadedSubscription_ =
      sceneModulesLoadedSignal->Subscribe(CustomDelegate([update](const SignalArgs&) { update(); }));
}

void FinishEpisodeWindowModel::UpdateStars(int current, int max) {
  const std::string text = std::to_string(current) + "/" + std::to_string(max);
  // Comparing the finished text covers both numbers at once: 12 of 30 becomes "12/30", and a
  // second "12/30" leaves the label alone.
  if (text == earnedStars) return;
  earnedStars = text;
  if (OnEarnedStarsChanged) OnEarnedStarsChanged(earnedStars);
}

void FinishEpisodeWindowModel::SetWindowVisible(bool value) {
  if (value == isWindowVisible) return;
  // The title is prepared before the visible state goes out, so the view has the episode's name in
  // place when the show sequence starts. For episode 3 the message carries the key finishEpisode
  // and the argument "3".
  winEpisodeText = LocalizedMessage(finishEpisodeKey, {std::to_string(SceneSignature::EpisodeNumber())});
  if (OnWinEpisodeTextChanged) OnWinEpisodeTextChanged(winEpisodeText);
  isWindowVisible = value;
  if (OnWindowVisibleStateChanged) OnWindowVisibleStateChanged(value);
}

void FinishEpisodeWindowModel::PrepareToLoadMenuScene(bool toCollection) {
  // In episode 2, the collection button asks for episode 2 with ArmpitsArea, and the next button
  // for episode 3 with no area. The number has no upper limit here; the last episode relies on its
  // next button being hidden.
  const int episode = SceneSignature::EpisodeNumber();
  SceneRecoveryTransferCreator::CreateMenuSceneRecoveryTransfer(
      {MenuSceneControllerType::GirlScreen, toCollection ? GirlAreaName::ArmpitsArea : GirlAreaName::None,
       toCollection ? episode : episode + 1});
}

void FinishEpisodeWindowModel::LeaveFor(bool toCollection) {
  if (!isInterectable) return;
  // Set before anything else, so a second press, on this or another button, cannot create a second
  // carrier or start a second load.
  isInterectable = false;
  // The carrier has to exist before the load begins, as it tells the menu which screen to open.
  PrepareToLoadMenuScene(toCollection);
  if (!menuSceneLoadingManager) return;
  GirlSceneVideoPlayer* videos = videoPlayer;
  MusicController* music = musicController;
  menuSceneLoadingManager->LoadMenu([videos, music] {
    if (videos) videos->StopAllStates();
    if (music) music->StopBackgroundMusic();
  });
}

// Shares the latch with LeaveFor: Continue does nothing once leaving has begun, and after Continue
// the other buttons stay inert while the window fades out.
void FinishEpisodeWindowModel::ContinueHandler() {
  if (!isInterectable) return;
  isInterectable = false;
  SetWindowVisible(false);
}

// ---- view ----

void FinishEpisodeWindowView::Inject(const engine::Resolver& r) {
  showFinishEpisodeWindowTweenSequence = r.TryResolve<AnimationTweenSequence>(kShowId);
  hideFinishEpisodeWindowTweenSequence = r.TryResolve<AnimationTweenSequence>(kHideId);
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
  r.Optional(localizationService);
}

// Touch handling changes at once, ahead of the animation, so a closing window no longer takes
// presses while it is still fading. Without a sequence the alpha jumps straight to its end value.
void FinishEpisodeWindowView::WindowVisibleStateChangeHandler(bool visible) {
  AnimationTweenSequence* sequence =
      visible ? showFinishEpisodeWindowTweenSequence : hideFinishEpisodeWindowTweenSequence;
  if (auto* group = windowGroup.Get()) {
    // Touches reach the window only while it shows.
    group->SetBlocksRaycasts(visible);
    group->SetInteractable(visible);
    if (!sequence) group->SetAlpha(visible ? 1.f : 0.f);
  }
  if (sequence) sequence->Play(false);
}

void FinishEpisodeWindowView::EarnedStarsCountChangeHandler(const std::string& text) {
  if (auto* t = earnedStarsText.Get()) t->SetText(text);
}

void FinishEpisodeWindowView::WinEpisodeTextChangeHandler(const LocalizedMessage& message) {
  auto* text = winEpisodeText.Get();
  if (!text) return;
  // The key with its style goes in first, giving "finishEpisode|Bold"; the translated sentence
  // with the episode number then replaces the label's text. In the reverse order the number could
  // be lost.
  text->UpdateText(message.LocalizedMessageKey + "|Bold");
  if (localizationService) text->SetText(localizationService->GetLocalizedText(message));
}

void FinishEpisodeWindowView::Click(const std::function<void()>& handler) {
  // The sound comes first and does not depend on the model, so a press that the latch rejects
  // still clicks.
  playSoundSignal->Invoke(SignalArgs{std::string("DefaultClickSound")});
  if (handler) handler();
}

// ---- controller ----

void FinishEpisodeWindowController::Initialize() {
  // Each callback slot holds one function, so assigning here replaces what was set before. The
  // view's pointer is captured as it is, which means the view must live as long as the model can
  // still call it.
  FinishEpisodeWindowView* v = view;
  FinishEpisodeWindowModel* m = model;
  m->OnWindowVisibleStateChanged = [v](bool s) { v->WindowVisibleStateChangeHandler(s); };
  m->OnEarnedStarsChanged = [v](const std::string& t) { v->EarnedStarsCountChangeHandler(t); };
  m->OnWinEpisodeTextChanged = [v](const LocalizedMessage& t) { v->WinEpisodeTextChangeHandler(t); };
  v->OnNextEpisodeClicked = Bind(m, [](FinishEpisodeWindowModel* model) { model->NextEpisodeHandler(); });
  v->OnToCollectionClicked = Bind(m, [](FinishEpisodeWindowModel* model) { model->ToCollectionHandler(); });
  v->OnContinueClicked = Bind(m, [](FinishEpisodeWindowModel* model) { model->ContinueHandler(); });
}

// ---- installers ----

bool FinishEpisodeWindowInstaller::CheckDependencies() {
  // Stops at the first missing part and names it. The window's group is left out of the list
  // because the view can work without one.
  constexpr Log log{"FinishEpisodeWindowInstaller"};
  const std::pair<const char*, const void*> parts[] = {{"nextEpisodeButton", nextEpisodeButton.Get()},
                                                       {"toCollectionButton", toCollectionButton.Get()},
                                                       {"continueButton", continueButton.Get()},
                                                       {"earnedStarsCountText", earnedStarsCountText.Get()},
                                                       {"winEpisodeText", winEpisodeText.Get()}};
  for (auto [name, part] : parts)
    if (!part) {
      log.Error(std::string("CheckDependencies '") + name + "' is null!");
      return false;
    }
  return true;
}

// Relies on CheckDependencies having passed, since the three buttons are dereferenced without a
// test.
void FinishEpisodeWindowInstaller::InstallBindings(engine::Container& c) {
  engine::Text* stars = earnedStarsCountText.Get();
  LocalizedText* episode = winEpisodeText.Get();
  engine::CanvasGroup* group = windowGroup.Get();
  auto view = std::make_unique<FinishEpisodeWindowView>(stars, episode, group);
  FinishEpisodeWindowView* v = view.get();
  c.QueueForInject(*v);
  c.Bind<FinishEpisodeWindowView>().FromInstance(std::move(view));
  // The buttons reach the view for as long as the scene's container holds it.
  nextEpisodeButton->onClick.AddPersistentListener([v] { v->NextEpisodeClicked(); });
  toCollectionButton->onClick.AddPersistentListener([v] { v->ToCollectionClicked(); });
  continueButton->onClick.AddPersistentListener([v] { v->ContinueClicked(); });
  auto model = std::make_unique<FinishEpisodeWindowModel>(&nextEpisodeButton->gameObject(),
                                                          &continueButton->gameObject());
  c.QueueForInject(*model);
  c.Bind<FinishEpisodeWindowModel>().FromInstance(std::move(model));
  // One controller instance answers to both types. It is created even if nobody asks for it, since
  // its Initialize is what connects the view and the model.
  c.Bind<FinishEpisodeWindowController, IFinishEpisodeWindow>()
      .To<FinishEpisodeWindowController>()
      .AsSingle()
      .NonLazy();
}

bool FinishEpisodeWindowAnimationsInstaller::CheckDependencies() {
  constexpr Log log{"FinishEpisodeWindowAnimationsInstaller"};
  // The names in the messages are not the fields' own: "winEndGameWindowRect", for instance,
  // reports windowRect. The star and the two candy layers are not listed because they are optional
  // and tested where they are used.
  const std::pair<const char*, const void*> parts[] = {
      {"winEndGameWindowRect", windowRect.Get()},
      {"endGameWindowUndersideRect", windowDownsideRect.Get()},
      {"congradulationsTextRect", congratulationsTextRect.Get()},
      {"leftRibbonLineRect", leftRibbonLineRect.Get()},
      {"rightRibbonLineRect", rightRibbonLineRect.Get()},
      {"backgroundCanvasGroup", backgroundCanvasGroup.Get()},
      {"undersideCanvasGroup", downsideCanvasGroup.Get()},
      {"leftRibbonImage", leftRibbonImage.Get()},
      {"rightRibbonImage", rightRibbonImage.Get()},
      {"rightRibbonShadowImage", rightRibbonShadowImage.Get()},
      {"leftRibbonShadowImage", leftRibbonShadowImage.Get()}};
  for (auto [name, part] : parts)
    if (!part) {
      log.Error(std::string("CheckDependencies '") + name + "' is null!");
      return false;
    }
  if (allAlphaGraphics.empty()) {
    log.Error("CheckDependencies 'winPresetAlphaGraphics' is null!");
    return false;
  }
  return true;
}

void FinishEpisodeWindowAnimationsInstaller::InstallBindings(engine::Container& c) {
  using engine::Vector2;
  using engine::Vector3;
  using Add = AnimationAddingType;
  CustomSignal* playSound = c.TryResolve<CustomSignal>("PlaySound");
  engine::RectTransform& window = *windowRect;
  const Vector2 at = window.anchoredPosition();
  auto show = std::make_unique<AnimationTweenSequence>();
  // Tween arguments give the end value first and then the start: this fade runs from 0 to 1 over
  // 0.5. The tweens joined below run beside it, and the longest of them also take 0.5.
  show->AddTweenModel(std::make_shared<GroupAlphaChannelTweenModel>(*backgroundCanvasGroup, 1.f, 0.f, 0.5f),
                      Add::Append);
  show->AddTweenModel(
      std::make_shared<AnchoredPositionTweenModel>(window, at, Vector2{at.x, at.y + 1000}, 0.5f, engine::Ease::Linear),
      Add::Join);
  // The card is laid out hidden (scale 0): the show brings it to full size at once.
  show->AddTweenModel(std::make_shared<ScaleTweenModel>(window, Vector3{1, 1, 1}, Vector3{1, 1, 1}, 0.01f),
                      Add::Join);
  show->AddTweenModel(std::make_shared<GroupAlphaChannelTweenModel>(*downsideCanvasGroup, 1.f, 0.f, 0.01f),
                      Add::Join);
  // The ribbons stop at half fill, which is their finished look; each shadow has the same range
  // and time, so it stays under its ribbon.
  for (engine::Image* ribbon :
       {leftRibbonImage.Get(), rightRibbonImage.Get(), leftRibbonShadowImage.Get(), rightRibbonShadowImage.Get()})
    show->AddTweenModel(std::make_shared<FillAmountTweenModel>(*ribbon, 0.5f, 0.f, 0.3f), Add::Join);
  engine::RectTransform& congratulations = *congratulationsTextRect;
  auto pop = std::make_shared<ScaleTweenModel>(congratulations, congratulations.localScale(), Vector3{0, 0, 0},
                                               0.5f, engine::Ease::OutBack);
  // The sound hangs on this tween's start, so it comes with the pop and not with the sequence as a
  // whole. With no sound signal bound, the pop is silent.
  if (playSound)
    pop->OnTweenModelStarted().AddListener([playSound] { playSound->Invoke(SignalArgs{std::string("GameWinSound")}); });
  show->AddTweenModel(pop, Add::Join);
  if (auto* star = starRect.Get())
    show->AddTweenModel(
        std::make_shared<ScaleTweenModel>(*star, star->localScale(), Vector3{0, 0, 0}, 0.5f, engine::Ease::OutBack),
        Add::Join);
  // The candies fall from as high again as they stand, and more (the drop adds their own height).
  const std::pair<engine::RectTransform*, float> candies[] = {{backgroundCandiesRect.Get(), 1000.f},
                                                              {foregroundCandiesRect.Get(), 500.f}};
  // A layer resting at y 20 starts at 20 + 20 + 1000 = 1040 for the back and 540 for the front; at
  // y 0 the starts are just 1000 and 500.
  for (auto [rect, rise] : candies) {
    if (!rect) continue;
    const Vector2 p = rect->anchoredPosition();
    show->AddTweenModel(std::make_shared<AnchoredPositionTweenModel>(*rect, p, Vector2{p.x, p.y + p.y + rise}, 0.5f,
                                                                     engine::Ease::Linear),
                        Add::Join);
  }
  // The first graphic that exists is appended and the rest join it, so they fade in together after
  // the drop. A flag is needed and not the index: if entry 0 is null, entry 1 must open the step.
  // The show thus lasts 0.5 + 0.5 = 1.
  bool first = true;
  for (auto& graphic : allAlphaGraphics)
    if (auto* g = graphic.Get()) {
      // Each graphic returns to the alpha it had in the layout, not to a fixed 1, so a
      // half-transparent part stays so.
      show->AddTweenModel(
          std::make_shared<GraphicAlphaChannelTweenModel>(*g, g->color().a, 0.f, 0.5f, engine::Ease::OutQuad),
          first ? Add::Append : Add::Join);
      first = false;
    }
  c.Bind<AnimationTweenSequence>().WithId(kShowId).FromInstance(std::move(show));

  auto hide = std::make_unique<AnimationTweenSequence>();
  // Hiding starts from full size, with the fade appended behind it: the card shrinks for 0.5 while
  // the candies drop, then the whole window fades for another 0.5.
  hide->AddTweenModel(std::make_shared<ScaleTweenModel>(window, Vector3{0, 0, 0}, Vector3{1, 1, 0}, 0.5f),
                      Add::Append);
  for (engine::RectTransform* rect : {backgroundCandiesRect.Get(), foregroundCandiesRect.Get()}) {
    if (!rect) continue;
    const Vector2 p = rect->anchoredPosition();
    // The end is twice the resting y less 1500: from y 20 a layer sinks to -1460.
    hide->AddTweenModel(
        std::make_shared<AnchoredPositionTweenModel>(*rect, Vector2{p.x, p.y + p.y - 1500}, p, 0.5f), Add::Join);
  }
  hide->AddTweenModel(std::make_shared<GroupAlphaChannelTweenModel>(*backgroundCanvasGroup, 0.f, 1.f, 0.5f),
                      Add::Append);
  c.Bind<AnimationTweenSequence>().WithId(kHideId).FromInstance(std::move(hide));
}

}  // namespace tickle

namespace tickle {

namespace {

// The frame in which the window is laid out, with y growing upward from the bottom edge.
constexpr engine::Vector2 kWorkspace{1920, 1080};

// A candy: a round sweet of `color`, centred at `at` of a workspace-wide parent.
void Candy(engine::RectTransform& parent, const std::string& name, engine::Vector2 at, float size,
           engine::Color color) {
  // Turns the centre into the lower-left corner: size 90 at (240, 930) gives the corner (195,
  // 885). Candies refuse touches, so they do not shield a button.
  ui::Image(
      ui::Rect(parent, {.name = name,
                        .anchors = ui::Area({at.x - size / 2, at.y - size / 2, size, size}, kWorkspace)}),
      {.sprite = GetUiArt().circle, .color = color, .preserveAspect = true, .raycastTarget = false});
}

struct Ribbon {
  engine::RectTransform* line = nullptr;
  engine::Image* ribbon = nullptr;
  engine::Image* shadow = nullptr;
};

// A ribbon on the card's top corner, filled from the title outward: its shadow, and the ribbon
// over it (its child, so the two are one picture).
Ribbon MakeRibbon(engine::RectTransform& card, const char* side, engine::Rect area, engine::Vector2 cardSize,
                  engine::Color color, int fillOrigin) {
  const engine::Vector2 size{area.width, area.height};
  auto filled = [&](engine::Color c) -> ui::ImageDesc {
    return {.sprite = GetUiArt().roundedPanel,
            .color = c,
            .type = engine::Image::Type::Filled,
            .fillMethod = engine::Image::FillMethod::Horizontal,
            .fillOrigin = fillOrigin,
            .fillAmount = 0,
            .raycastTarget = false};
  };
  Ribbon r;
  r.line = &ui::Rect(card, {.name = std::string(side) + "RibbonLine", .anchors = ui::Area(area, cardSize)});
  auto& shadow = ui::Rect(*r.line, {.name = std::string(side) + "RibbonShadow",
                                    .anchors = ui::Area({8, -8, size.x, size.y}, size)});
  r.shadow = &ui::Image(shadow, filled(engine::Color(0, 0, 0, 0.25f)));
  // The shadow sits 8 right and 8 down of the line, and the ribbon is moved back by the same
  // amount inside it, so the ribbon lands exactly on the line's area.
  r.ribbon = &ui::Image(ui::Rect(shadow, {.name = std::string(side) + "Ribbon",
                                          .anchors = ui::Area({-8, 8, size.x, size.y}, size)}),
                        filled(color));
  return r;
}

ui::TextButtonDesc CardButton(const char* name, engine::Rect area, engine::Vector2 cardSize,
                              engine::Color color, const char* caption) {
  return {.name = name,
          .anchors = ui::Area(area, cardSize),
          .color = color,
          .caption = {.text = caption, .fontSize = 36}};
}

struct FinishWindowParts {
  engine::CanvasGroup* group;
  engine::RectTransform* backCandies;
  engine::RectTransform* card;
  engine::RectTransform* underside;
  engine::CanvasGroup* undersideGroup;
  Ribbon left, right;
  LocalizedText* title;
  LocalizedText* episode;
  engine::RectTransform* star;
  engine::Image* starImage;
  engine::Text* stars;
  engine::Button* next;
  engine::Button* collection;
  engine::Button* stay;
  engine::RectTransform* frontCandies;
};

FinishWindowParts LayoutFinishEpisodeWindow(engine::GameObject& workspace) {
  const engine::Color card = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
  const engine::Color ink = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
  const engine::Color accent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
  const engine::Color button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
  const engine::Color gold = engine::Color(1, 0.78f, 0.2f, 1);
  const engine::Color mint = engine::Color::FromRgba32(0x8E, 0xC5, 0xA8);
  const engine::Color sky = engine::Color::FromRgba32(0x6C, 0x9B, 0xD2);
  const engine::Vector2 size{1000, 700};
  FinishWindowParts out{};

  auto& root = ui::Rect(workspace, {.name = "FinishEpisodeWindow", .anchors = ui::kStretch});
  out.group = &root.gameObject().AddComponent<engine::CanvasGroup>();
  out.group->SetAlpha(0);
  out.group->SetBlocksRaycasts(false);
  out.group->SetInteractable(false);
  ui::Image(ui::Rect(root, {.name = "FinishEpisodeShade", .anchors = ui::kStretch}),
            {.color = engine::Color(0, 0, 0, 0.6f)});
  // Sweets behind the card, to its sides and above it.
  out.backCandies = &ui::Rect(root, {.name = "BackgroundCandies", .anchors = ui::kStretch});
  const struct {
    engine::Vector2 at;
    float size;
    engine::Color color;
  } back[] = {{{240, 930}, 90, accent}, {{380, 560}, 60, gold},  {{170, 380}, 70, mint},
              {{1690, 950}, 80, sky},   {{1560, 600}, 60, accent}, {{1740, 400}, 90, gold},
              {{700, 980}, 50, mint},   {{1220, 990}, 60, accent}};
  for (std::size_t i = 0; i < std::size(back); ++i)
    Candy(*out.backCandies, "Candy" + std::to_string(i + 1), back[i].at, back[i].size, back[i].color);

  // The card is centred: 460 + 1000 + 460 = 1920 across and 190 + 700 + 190 = 1080 up.
  auto& window = ui::Rect(
      root, {.name = "FinishEpisodeCard", .anchors = ui::Area({460, 190, size.x, size.y}, kWorkspace)});
  out.card = &window;
  ui::Image(window, {.sprite = GetUiArt().roundedPanel, .color = card, .type = engine::Image::Type::Sliced});
  // The card's underside, a tray under its bottom edge.
  out.underside =
      &ui::Rect(window, {.name = "FinishEpisodeUnderside", .anchors = ui::Area({40, -44, 920, 44}, size)});
  ui::Image(*out.underside, {.sprite = GetUiArt().roundedPanel,
                             .color = button,
                             .type = engine::Image::Type::Sliced,
                             .raycastTarget = false});
  out.undersideGroup = &out.underside->gameObject().AddComponent<engine::CanvasGroup>();
  out.undersideGroup->SetAlpha(0);
  // Half of each shows once filled: from beside the title to past the card's edge.
  out.left = MakeRibbon(window, "Left", {-300, 578, 510, 56}, size, accent, 1);
  // Each ribbon is 510 wide, so half is 255. The left one fills from its right end at 210 back to
  // -45, the right one from 790 to 1045, so both stick out 45 beyond the 1000-wide card.
  out.right = MakeRibbon(window, "Right", {790, 578, 510, 56}, size, accent, 0);
  out.title = &ui::Label<LocalizedText>(
      ui::Rect(window, {.name = "CongratulationsText", .anchors = ui::Area({230, 560, 540, 90}, size)}),
      {.text = "congratulations|Bold", .fontSize = 60, .color = accent});
  out.episode = &ui::Label<LocalizedText>(
      ui::Rect(window, {.name = "WinEpisodeText", .anchors = ui::Area({100, 470, 800, 70}, size)}),
      {.text = "finishEpisode|Bold", .fontSize = 44, .color = ink});
  // The star and the count share a middle line: 250 + 90 and 290 + 50 are both 340. The star ends
  // at x 480 and the text begins at 500.
  out.star =
      &ui::Rect(window, {.name = "FinishEpisodeStar", .anchors = ui::Area({300, 250, 180, 180}, size)});
  out.starImage =
      &ui::Image(*out.star, {.sprite = GetGameIcons().star, .preserveAspect = true, .raycastTarget = false});
  out.stars = &ui::Label(
      ui::Rect(window, {.name = "EarnedStarsText", .anchors = ui::Area({500, 290, 260, 100}, size)}),
      {.fontSize = 64, .color = ink, .alignment = engine::TextAnchor::MiddleLeft});
  out.stars->SetFontStyle(engine::FontStyle::Bold);
  // The three buttons span the card with even gaps: 40 + 290 + 25 + 290 + 25 + 290 + 40 = 1000.
  out.next = &ui::TextButton<LocalizedText>(
                  window.gameObject(),
                  CardButton("NextEpisodeButton", {40, 60, 290, 110}, size, accent, "nextEpisode|Bold"))
                  .button;
  out.collection = &ui::TextButton<LocalizedText>(window.gameObject(),
                                                  CardButton("ToCollectionButton", {355, 60, 290, 110}, size,
                                                             button, "toCollection|Bold"))
                        .button;
  out.stay = &ui::TextButton<LocalizedText>(
                  window.gameObject(),
                  CardButton("ContinueButton", {670, 60, 290, 110}, size, button, "continueInScene|Bold"))
                  .button;
  window.SetLocalScale({0, 0, 0});  // the show sequence grows it
  // Sweets in front, by the card's lower corners.
  out.frontCandies = &ui::Rect(root, {.name = "ForegroundCandies", .anchors = ui::kStretch});
  const struct {
    engine::Vector2 at;
    float size;
  } front[] = {{{390, 200}, 70}, {{300, 120}, 50}, {{1530, 210}, 60}, {{1620, 130}, 80}};
  for (std::size_t i = 0; i < std::size(front); ++i)
    Candy(*out.frontCandies, "Candy" + std::to_string(i + 1), front[i].at, front[i].size,
          i % 2 ? gold : mint);
  return out;
}

}  // namespace

void BuildFinishEpisodeWindow(engine::GameObject& workspace, engine::GameObject& installers) {
  // The layout comes first because the installers keep references to its parts, and the animation
  // one reads their positions and scales when it runs.
  const FinishWindowParts p = LayoutFinishEpisodeWindow(workspace);
  auto& installer = installers.AddComponent<FinishEpisodeWindowInstaller>();
  installer.nextEpisodeButton = p.next;
  installer.toCollectionButton = p.collection;
  installer.continueButton = p.stay;
  installer.earnedStarsCountText = p.stars;
  installer.winEpisodeText = p.episode;
  installer.windowGroup = p.group;
  auto& animations = installers.AddComponent<FinishEpisodeWindowAnimationsInstaller>();
  animations.windowRect = p.card;
  animations.starRect = p.star;
  animations.backgroundCandiesRect = p.backCandies;
  animations.foregroundCandiesRect = p.frontCandies;
  animations.windowDownsideRect = p.underside;
  animations.congratulationsTextRect = p.title->rectTransform();
  animations.leftRibbonLineRect = p.left.line;
  animations.rightRibbonLineRect = p.right.line;
  // The same group goes to the view, which switches its touches, and here to the sequences, which
  // fade it.
  animations.backgroundCanvasGroup = p.group;
  animations.downsideCanvasGroup = p.undersideGroup;
  animations.leftRibbonImage = p.left.ribbon;
  animations.rightRibbonImage = p.right.ribbon;
  animations.leftRibbonShadowImage = p.left.shadow;
  animations.rightRibbonShadowImage = p.right.shadow;
  // These four fade in last, once the card has landed. The buttons are not among them and so
  // arrive with the card.
  animations.allAlphaGraphics = {p.title, p.episode, p.stars, p.starImage};
}

}  // namespace tickle
