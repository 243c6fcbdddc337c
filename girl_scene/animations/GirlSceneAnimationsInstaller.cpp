/*
 * Prepares the ten show and hide sequences of the girl scene and the tween models that other code
 * can look up by id. CheckDependencies gathers the item and lock images, which InstallBindings
 * then relies on. InstallBindings binds empty sequences and filled model lists at once through
 * Step1, and a frame later Step2 adds the models to the sequences. The builders share their
 * results through built_, so a sequence may play a model that another builder bound. Positions,
 * sizes and scales are measured once, when the builders run, so the scene must be in its resting
 * layout then.
 */
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"

#include <string>
#include <utility>

#include "core/definitions/SharedEnums.h"
#include "core/logging/Log.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/screens/InventoryScreen.h"
#include "media/audio/AudioDefinitions.h"

namespace tickle {

namespace {

constexpr Log kLog{"GirlSceneAnimationsInstaller"};
using Ids = GirlSceneAnimationIds;
using engine::Ease;
using engine::Vector2;
using engine::Vector3;
// Append begins a new step once the sequence so far has ended; Join plays together with the step
// already open.
constexpr auto A = AnimationAddingType::Append;
constexpr auto J = AnimationAddingType::Join;
// Takes Mask as the last item, counted from zero; an item added after it would leave this count
// too small, and CheckDependencies would then refuse a child for it.
constexpr int kTickleItemsCount = static_cast<int>(TickleItem::Mask) + 1;

using Model = std::shared_ptr<ITweenModel>;

// These helpers take the start value before the end value, while the model constructors take the
// target first; the swap is made here so that the builders read in playing order.
std::shared_ptr<GraphicAlphaChannelTweenModel> Alpha(engine::Graphic& g, float from, float to, float duration,
                                                     Ease ease = Ease::Unset) {
  return std::make_shared<GraphicAlphaChannelTweenModel>(g, to, from, duration, ease);
}
Model GroupAlpha(engine::CanvasGroup& g, float from, float to, float duration) {
  return std::make_shared<GroupAlphaChannelTweenModel>(g, to, from, duration);
}
std::shared_ptr<FillAmountTweenModel> Fill(engine::Image& image, float from, float to, float duration) {
  return std::make_shared<FillAmountTweenModel>(image, to, from, duration);
}
Model OffsetMax(engine::RectTransform& rt, Vector2 from, Vector2 to, float duration) {
  return std::make_shared<OffsetMaxTweenModel>(rt, to, from, duration);
}
Model OffsetMin(engine::RectTransform& rt, Vector2 from, Vector2 to, float duration) {
  return std::make_shared<OffsetMinTweenModel>(rt, to, from, duration);
}
Model Position(engine::RectTransform& rt, Vector2 from, Vector2 to, float duration, Ease ease = Ease::Unset) {
  return std::make_shared<AnchoredPositionTweenModel>(rt, to, from, duration, ease);
}
Model Scale(engine::RectTransform& rt, Vector3 from, Vector3 to, float duration, Ease ease) {
  return std::make_shared<ScaleTweenModel>(rt, to, from, duration, ease);
}
Model Rotation(engine::RectTransform& rt, Vector3 from, Vector3 to, float duration, Ease ease) {
  return std::make_shared<RotationTweenModel>(rt, to, from, duration, ease);
}

float Width(engine::RectTransform& rt) { return rt.rect().width; }
float Height(engine::RectTransform& rt) { return rt.rect().height; }
Vector3 Scale3(engine::RectTransform& rt) { return rt.localScale(); }

// The help line is placed in the middle of its mask (as the mask is laid out).
Model HelpTextPlacement(engine::RectTransform& text, engine::RectTransform& mask) {
  // Start and end are the same point, so the tween serves to set a position: a mask 400 wide puts
  // the text at x = 200. As a tween it takes effect when the sequence plays.
  const Vector2 p{Width(mask) / 2, 0};
  return Position(text, p, p, 0.01f, Ease::Linear);
}
// The mask's right edge pulled back by its width: the help line hidden.
Vector2 Closed(engine::RectTransform& rt) {
  // With offsetMax.x = -20 and a width of 400 the result is -420, which brings the right edge onto
  // the left one. Call it while the mask is open: measured closed, the width is 0 and nothing
  // would be pulled back.
  const Vector2 o = rt.offsetMax();
  return {o.x - Width(rt), o.y};
}

template <class T>
bool Set(const engine::Ref<T>& ref) {
  return static_cast<bool>(ref);
}

}  // namespace

// What the builders share: the sequences and the models bound by one and played by others.
struct GirlSceneAnimationsInstaller::Built {
  // Indexed by builder number. The container is bound to the plain pointers, so this array keeps
  // the sequences alive for it.
  std::unique_ptr<AnimationTweenSequence> owned[10];
  AnimationTweenSequence *showAreas = nullptr, *hideAreas = nullptr, *showInventory = nullptr,
                         *hideInventory = nullptr, *showGameModes = nullptr, *hideGameModes = nullptr,
                         *showMagnifier = nullptr, *hideMagnifier = nullptr, *showTickleModes = nullptr,
                         *hideTickleModes = nullptr;
  // The lists themselves are handed over to the container; these pointers are views for the
  // builders to use.
  FillAmountModels* areasFills = nullptr;
  FillAmountModels* showInventoryFill = nullptr;
  FillAmountModels* hideInventoryFill = nullptr;
  GraphicAlphaModels *showInventoryItems = nullptr, *hideInventoryItems = nullptr,
                     *showGameModesItems = nullptr, *hideGameModesItems = nullptr, *easyStars = nullptr,
                     *hardStars = nullptr;
  // Held as shared pointers because the container gets just the raw address of each.
  std::shared_ptr<GraphicAlphaChannelTweenModel> showExploreText, hideExploreText;
};

bool GirlSceneAnimationsInstaller::CheckDependencies() {
  auto missing = [](std::string_view name) {
    kLog.Error("CheckDependencies '{0}' is null!", name);
    return false;
  };
  // Kept as a table so that the log can name the missing reference. It has to pass before
  // itemsContent is dereferenced below.
  const std::pair<const char*, bool> references[] = {
      {"girlAreasHelpTextMaskRect", Set(girlAreasHelpTextMaskRect)},
      {"girlAreasHelpTextRect", Set(girlAreasHelpTextRect)},
      {"circlesParentRectTransform", Set(circlesParentRectTransform)},
      {"inventoryHelpTextMaskRect", Set(inventoryHelpTextMaskRect)},
      {"inventoryHelpTextRect", Set(inventoryHelpTextRect)},
      {"inventoryBackgroundImage", Set(inventoryBackgroundImage)},
      {"inventoryCircleDarkImage", Set(inventoryCircleDarkImage)},
      {"itemButtonsContent", Set(itemsContent)},
      {"gameModesHelpTextMaskRect", Set(gameModesHelpTextMaskRect)},
      {"gameModesHelpTextRect", Set(gameModesHelpTextRect)},
      {"gameModesBackgroundImage", Set(gameModesBackgroundImage)},
      {"tickleModesBackgroundImage", Set(tickleModesBackgroundCanvasGroup)},
      {"tickleModeElementsRectTransform", Set(tickleModeElementsRectTransform)},
      {"tickleMaskImageRect", Set(tickleMaskImageRect)},
      {"exploreMaskImageRect", Set(exploreMaskImageRect)},
      {"tickleTextUnderlineRectTransform", Set(tickleTextUnderlineRectTransform)},
      {"exploreTextUnderlineRectTransform", Set(exploreTextUnderlineRectTransform)},
      {"gameModesMagnifierRectTransform", Set(gameModesMagnifierRectTransform)},
      {"miniCircleSelectedItemImage", Set(miniCircleSelectedItemImage)},
      {"miniCircleHighlighImage", Set(miniCircleHighlighImage)},
      {"miniCircleDarkImage", Set(miniCircleDarkImage)},
      {"tickleTextMaskImage", Set(tickleTextMaskImage)},
      {"exploreTextMaskImage", Set(exploreTextMaskImage)},
      {"gameModesMagnifierImage", Set(gameModesMagnifierImage)},
      {"exploreButtonText", Set(exploreButtonText)},
      {"tickleButtonText", Set(tickleButtonText)},
  };
  for (const auto& [name, present] : references)
    if (!present) return missing(name);

  engine::GameObject& content = *itemsContent;
  const int count = static_cast<int>(content.childCount());
  // Clears what an earlier run left and sizes both lists to the children, so index i stands for
  // the same item in both.
  itemsImages.assign(count, nullptr);
  locksImages.assign(count, nullptr);
  if (count != kTickleItemsCount) {
    kLog.Error(
        "CheckDependencies failed, cuz 'itemsContent.childCount' {0} not equals to TickleItemsName count!",
        count);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    engine::GameObject& child = *content.GetChild(i);
    itemsImages[i] = child.GetComponent<engine::Image>();
    if (!itemsImages[i]) {
      kLog.Error("CheckDependencies {0} has no Image component!", child.name());
      return false;
    }
    // The lock is the item's first child. A missing child and a child without an Image end in the
    // same error, which names the lock if there is one and the item otherwise.
    engine::GameObject* lock = child.childCount() > 0 ? child.GetChild(0) : nullptr;
    locksImages[i] = lock ? lock->GetComponent<engine::Image>() : nullptr;
    if (!locksImages[i]) {
      kLog.Error("CheckDependencies {0} has no Image component!", lock ? lock->name() : child.name());
      return false;
    }
    auto* button = child.GetComponent<ItemButton>();
    if (!button) {
      kLog.Error("CheckDependencies {0} has no ItemButton component!", child.name());
      return false;
    }
    // The child's position decides its item: child 0 becomes the item with value 0. Reordering the
    // children therefore reassigns the buttons, and names set by hand are overwritten.
    const auto item = static_cast<TickleItem>(i);
    button->targetItem = item;
    child.SetName(std::string(EnumName(item)) + "Item_Image");
  }

  const std::pair<const char*, bool> groups[] = {
      {"gameModesMagnifierCanvasGroup", Set(gameModesMagnifierCanvasGroup)},
      {"exploreTextInfoGroup", Set(exploreTextInfoGroup)},
      {"tickleTextInfoGroup", Set(tickleTextInfoGroup)},
  };
  for (const auto& [name, present] : groups)
    if (!present) return missing(name);
  return true;
}

void GirlSceneAnimationsInstaller::InstallBindings(engine::Container& c) {
  // Resolved before Step1, because the listeners made there copy the signal pointer.
  playSoundSignal = c.Resolve<CustomSignal>(AudioDefinitions::CustomSignalIds::PlaySound);
  gameModesShowMagnifierSignal = c.Resolve<CustomSignal>(Ids::GameModesShowMagnifier);
  built_ = std::make_shared<Built>();
  // In the order the builders are started; each binds at once and adds its models a frame later.
  for (int builder = 0; builder < 10; ++builder) Step1(c, builder);
  // The first loop has finished by now, so Step2 finds the models of all builders: number 2 plays
  // showInventoryFill, which number 8 made.
  for (int builder = 0; builder < 10; ++builder) StartRoutine(Build(this, builder));
}

engine::Routine GirlSceneAnimationsInstaller::Build(GirlSceneAnimationsInstaller* self, int builder) {
  // Step2 reads widths, offsets and scales, so it runs a frame after binding. The installer has to
  // live until then, because the routine holds it as a plain pointer.
  co_await engine::NextFrame();
  self->Step2(builder);
}

void GirlSceneAnimationsInstaller::Sound(ITweenModel& model, const char* key) {
  // The listener keeps the key as a pointer, so pass a string literal. The sound belongs to the
  // model and is heard in whichever sequence plays it: the first inventory fill sounds both when
  // the circle appears and when the game modes close.
  CustomSignal* signal = playSoundSignal;
  model.OnTweenModelStarted().AddListener([signal, key] { signal->Invoke(SignalArgs{std::string(key)}); });
}

void GirlSceneAnimationsInstaller::Step1(engine::Container& c, int builder) {
  Built& b = *built_;
  // Creates the sequence in this builder's slot and gives the same pointer to Built and to the
  // container.
  auto sequence = [&](const char* id, AnimationTweenSequence*& out) {
    b.owned[builder] = std::make_unique<AnimationTweenSequence>();
    out = b.owned[builder].get();
    c.Bind<AnimationTweenSequence>().WithId(id).FromInstance(out);
  };
  auto fills = [&](const char* id) {
    auto models = std::make_unique<FillAmountModels>();
    FillAmountModels* raw = models.get();
    c.Bind<FillAmountModels>().WithId(id).FromInstance(std::move(models)).AsSingle();
    return raw;
  };
  auto alphas = [&](const char* id) {
    auto models = std::make_unique<GraphicAlphaModels>();
    GraphicAlphaModels* raw = models.get();
    c.Bind<GraphicAlphaModels>().WithId(id).FromInstance(std::move(models)).AsSingle();
    return raw;
  };
  auto itemAlphas = [&](const char* id, float from, float to) {
    GraphicAlphaModels* models = alphas(id);
    // Makes one model for each entry of itemsImages, in the same order, so entry i belongs to item
    // i; the Step2 builders index it that way.
    for (engine::Image* image : itemsImages) models->push_back(Alpha(*image, from, to, 0.3f, Ease::OutQuad));
    return models;
  };
  auto single = [&](const char* id, std::shared_ptr<GraphicAlphaChannelTweenModel> model) {
    // The container gets an address and no ownership. The caller must store the returned shared
    // pointer, or the bound address would dangle.
    c.Bind<GraphicAlphaChannelTweenModel>().WithId(id).FromInstance(model.get());
    return model;
  };

  switch (builder) {
    // These numbers have to match the cases in Step2, which fills the sequence bound here.
    case 0:
      sequence(Ids::HideGameModesMagnifierAnimation, b.hideMagnifier);
      break;
    case 1:
      sequence(Ids::ShowGameModesMagnifierAnimation, b.showMagnifier);
      break;
    case 2:
      sequence(Ids::HideGameModesAnimation, b.hideGameModes);
      // Hiding the game modes brings the items back, hence 0 to 1; the show sequence below fades
      // them the other way.
      b.hideGameModesItems = itemAlphas(Ids::HideGameModesItemsAlpha, 0, 1);
      b.hideExploreText =
          single(Ids::HideExploreButtonGroupAlpha, Alpha(*exploreButtonText, 1, 0, 0.5f, Ease::OutQuad));
      break;
    case 3:
      sequence(Ids::ShowGameModesAnimation, b.showGameModes);
      b.showGameModesItems = itemAlphas(Ids::ShowGameModesItemsAlpha, 1, 0);
      // Bound with the show sequence because the item circle's fill unwinds as the game modes
      // appear. Both entries are joined there.
      b.hideInventoryFill = fills(Ids::HideInventoryForegroundFillAmount);
      b.hideInventoryFill->push_back(Fill(*inventoryCircleDarkImage, 1, 0, 0.3f));
      b.hideInventoryFill->push_back(Fill(*inventoryFreeplayCircleDarkImage, 1, 0, 0.3f));
      b.showExploreText =
          single(Ids::ShowExploreButtonGroupAlpha, Alpha(*exploreButtonText, 0, 1, 0.5f, Ease::OutQuad));
      break;
    case 4:
      sequence(Ids::HideTickleModesAnimation, b.hideTickleModes);
      break;
    case 5: {
      sequence(Ids::ShowTickleModesAnimation, b.showTickleModes);
      b.easyStars = alphas(Ids::TickleModesEasyStarsAlphaChannels);
      b.hardStars = alphas(Ids::TickleModesHardStarsAlphaChannels);
      auto stars = [this](GraphicAlphaModels& out, const std::vector<R<engine::Image>>& images) {
        for (const auto& image : images) {
          // A gap shortens the list: images a, null, c give models 0 and 1, so the third star then
          // plays in second place.
          if (!image) continue;
          auto model = Alpha(*image, 0, 1, 0.5f, Ease::InFlash);
          // Only a star that ends bright sounds.
          GraphicAlphaChannelTweenModel* raw = model.get();
          CustomSignal* signal = playSoundSignal;
          // A shared pointer captured here would make the model own itself through its listener
          // and keep it from being freed. The target is read when the tween starts, so a star
          // retuned to 0.5 stays silent and one at 1 sounds.
          model->OnTweenModelStarted().AddListener([signal, raw] {
            if (signal && raw->TargetAlphaValue() == 1.f)
              signal->Invoke(SignalArgs{std::string("ShowStarSound")});
          });
          out.push_back(std::move(model));
        }
      };
      stars(*b.easyStars, easyFeatherImages);
      stars(*b.hardStars, hardFeatherImages);
      break;
    }
    case 6:
      sequence(Ids::ShowGirlAreasAnimation, b.showAreas);
      b.areasFills = fills(Ids::GirlAreasForegroundsFillAmounts);
      for (const auto& image : girlAreasForegroundImages)
        if (image) b.areasFills->push_back(Fill(*image, 0, 0.65f, 0.5f));
      // One sound serves the whole set of rings, on the last model; back() needs a list that is
      // not empty.
      if (!b.areasFills->empty()) Sound(*b.areasFills->back(), "GirlAreasFillingSound");
      break;
    case 7:
      sequence(Ids::HideGirlAreasAnimation, b.hideAreas);
      break;
    case 8:
      sequence(Ids::ShowInventoryCircleAnimation, b.showInventory);
      b.showInventoryItems = itemAlphas(Ids::ShowInventoryItemsAlpha, 0, 1);
      b.showInventoryFill = fills(Ids::ShowInventoryForegroundFillAmount);
      b.showInventoryFill->push_back(Fill(*inventoryCircleDarkImage, 0, 0.25f, 1));
      b.showInventoryFill->push_back(Fill(*inventoryFreeplayCircleDarkImage, 0, 0.25f, 1));
      Sound(*b.showInventoryFill->front(), "InventoryCircleFillingSound");
      break;
    case 9:
      sequence(Ids::HideInventoryCircleAnimation, b.hideInventory);
      b.hideInventoryItems = itemAlphas(Ids::HideInventoryItemsAlpha, 1, 0);
      break;
  }
}

void GirlSceneAnimationsInstaller::Step2(int builder) {
  switch (builder) {
    case 0:
      return CreateHideGameModesMagnifierAnimationSequence();
    case 1:
      return CreateShowGameModesMagnifierAnimationSequence();
    case 2:
      return CreateHideGameModesAnimationSequence();
    case 3:
      return CreateShowGameModesAnimationSequence();
    case 4:
      return CreateHideTickleGameModeAnimationSequence();
    case 5:
      return CreateShowTickleGameModeAnimationSequence();
    case 6:
      return CreateShowGirlAreasAnimationSequence();
    case 7:
      return CreateHideGirlAreasAnimationSequence();
    case 8:
      return CreateShowInventoryAnimationSequence();
    case 9:
      return CreateHideInventoryAnimationSequence();
  }
}

// ---- areas ----

void GirlSceneAnimationsInstaller::CreateShowGirlAreasAnimationSequence() {
  AnimationTweenSequence& s = *built_->showAreas;
  // The first image present opens the step and the others join it, so a missing first image does
  // not matter.
  bool first = true;
  for (const auto& image : girlAreasBackgroundImages) {
    if (!image) continue;
    s.AddTweenModel(Fill(*image, 0, 1, 0.3f), first ? A : J);
    first = false;
  }
  // Starts again so that the rings wait for the backgrounds. If there are no rings, first is still
  // true at the help line, which then opens the step itself.
  first = true;
  for (const auto& model : *built_->areasFills) {
    s.AddTweenModel(model, first ? A : J);
    first = false;
  }
  engine::RectTransform& mask = *girlAreasHelpTextMaskRect;
  const Vector2 o = mask.offsetMax();
  // Opens to the mirror of the left inset: an offsetMin.x of 30 gives an offsetMax.x of -30, which
  // makes equal margins when the mask is stretched across its parent.
  s.AddTweenModel(OffsetMax(mask, o, {-mask.offsetMin().x, o.y}, 0.5f), first ? A : J);
  s.AddTweenModel(HelpTextPlacement(*girlAreasHelpTextRect, mask), J);
}

void GirlSceneAnimationsInstaller::CreateHideGirlAreasAnimationSequence() {
  AnimationTweenSequence& s = *built_->hideAreas;
  std::shared_ptr<FillAmountTweenModel> lastRing;
  for (const auto& image : girlAreasBackgroundImages)
    if (image) s.AddTweenModel(Fill(*image, 1, 0, 0.3f), J);
  for (const auto& image : girlAreasForegroundImages) {
    if (!image) continue;
    // Always from the authored 0.65, whatever the ring showed.
    lastRing = Fill(*image, 0.65f, 0, 0.5f);
    s.AddTweenModel(lastRing, J);
  }
  // Set on the last ring found, so the click is heard once however many rings there are; with none
  // there is no sound.
  if (lastRing) Sound(*lastRing, "GirlAreaClickSound");
  engine::RectTransform& mask = *girlAreasHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, mask.offsetMax(), Closed(mask), 0.5f), J);
}

// ---- item circle ----

void GirlSceneAnimationsInstaller::CreateShowInventoryAnimationSequence() {
  Built& b = *built_;
  AnimationTweenSequence& s = *b.showInventory;
  engine::RectTransform& parent = *circlesParentRectTransform;
  s.AddTweenModel(Alpha(*inventoryBackgroundImage, 0, 0.3f, 0.5f, Ease::OutQuad), A);
  // The scale measured here becomes the full size, so the circle must not be shrunk when the
  // builder runs.
  Model grow = Scale(parent, {0, 0, 0}, Scale3(parent), 0.7f, Ease::OutBack);
  Sound(*grow, "ShowInventoryCircleSound");
  s.AddTweenModel(grow, J);

  s.AddTweenModel((*b.showInventoryFill)[0], A);
  s.AddTweenModel((*b.showInventoryFill)[1], J);
  s.AddTweenModel(Alpha(*circleCenterText, 0, 1, 1, Ease::OutQuad), J);
  s.AddTweenModel(HelpTextPlacement(*inventoryHelpTextRect, *inventoryHelpTextMaskRect), J);
  engine::RectTransform& mask = *inventoryHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, Closed(mask), mask.offsetMax(), 0.5f), J);
  // One item after the other, each waited for only while its button is active.
  for (int i = 0; i < static_cast<int>(itemsImages.size()); ++i) {
    // Item 0 fades in with the ring, and each later item opens its own step. A lock and its item
    // appear together.
    auto lock = Alpha(*locksImages[i], 0, 1, 0.3f, Ease::OutQuad);
    // The lock's tween is tied to the item's object instead of its own, so both follow the item's
    // active state.
    lock->GetTweener().SetTarget(itemsImages[i]->gameObject());
    const auto& image = (*b.showInventoryItems)[i];
    image->GetTweener().SetTarget(itemsImages[i]->gameObject());
    s.AddTweenModel(lock, i == 0 ? J : A);
    s.AddTweenModel(image, J);
  }
}

void GirlSceneAnimationsInstaller::CreateHideInventoryAnimationSequence() {
  Built& b = *built_;
  AnimationTweenSequence& s = *b.hideInventory;
  // The contents fade first, all in one step, and the circle shrinks in the next one, so they are
  // gone before it closes.
  for (const auto& image : *b.hideInventoryItems) s.AddTweenModel(image, J);
  for (engine::Image* lock : locksImages) s.AddTweenModel(Alpha(*lock, 1, 0, 0.3f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*circleCenterText, 1, 0, 0.5f, Ease::OutQuad), J);
  engine::RectTransform& mask = *inventoryHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, mask.offsetMax(), Closed(mask), 0.5f), J);

  engine::RectTransform& parent = *circlesParentRectTransform;
  s.AddTweenModel(Scale(parent, Scale3(parent), {0, 0, 0}, 0.3f, Ease::InBack), A);
  s.AddTweenModel(Alpha(*inventoryBackgroundImage, 0.3f, 0, 0.5f, Ease::OutQuad), J);
}

// ---- game modes ----

void GirlSceneAnimationsInstaller::CreateShowGameModesAnimationSequence() {
  Built& b = *built_;
  AnimationTweenSequence& s = *b.showGameModes;
  // The first step clears the item circle; the later steps shrink it, swap it for the mini circle,
  // open the two buttons and then uncover their text.
  s.AddTweenModel(Alpha(*circleCenterText, 1, 0, 0.3f, Ease::OutQuad), A);
  engine::RectTransform& inventoryMask = *inventoryHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(inventoryMask, inventoryMask.offsetMax(), Closed(inventoryMask), 0.5f), J);
  for (const auto& image : *b.showGameModesItems) s.AddTweenModel(image, J);
  for (engine::Image* lock : locksImages) s.AddTweenModel(Alpha(*lock, 1, 0, 0.3f, Ease::OutQuad), J);
  for (const auto& fill : *b.hideInventoryFill) s.AddTweenModel(fill, J);

  engine::RectTransform& parent = *circlesParentRectTransform;
  // 0.39 is also where the hide sequence starts growing from, so the two have to be changed
  // together.
  s.AddTweenModel(Scale(parent, Scale3(parent), {0.39f, 0.39f, 1}, 0.3f, Ease::InBack), A);
  s.AddTweenModel(Alpha(*inventoryBackgroundImage, 0.3f, 0, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*gameModesBackgroundImage, 0, 0.3f, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(HelpTextPlacement(*gameModesHelpTextRect, *gameModesHelpTextMaskRect), J);
  engine::RectTransform& mask = *gameModesHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, Closed(mask), mask.offsetMax(), 0.5f), J);

  // The big circle fades out while the mini circle fades in over the same half second. The images
  // tested for null are optional and are left out when missing.
  s.AddTweenModel(Alpha(*inventoryCircleDarkImage, 1, 0, 0.5f, Ease::OutQuad), A);
  if (inventoryCircleHighlighImage)
    s.AddTweenModel(Alpha(*inventoryCircleHighlighImage, 1, 0, 0.5f, Ease::OutQuad), J);
  if (inventoryFreeplayCircleBackgroundImage)
    s.AddTweenModel(Alpha(*inventoryFreeplayCircleBackgroundImage, 0.55f, 0, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleDarkImage, 0, 1, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleHighlighImage, 0, 1, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleSelectedItemImage, 0, 1, 0.5f, Ease::OutQuad), J);

  // The two buttons open from their middle line.
  bool first = true;
  for (engine::RectTransform* rt : {tickleMaskImageRect.Get(), exploreMaskImageRect.Get()}) {
    // For a height of 100 with edges at 50 and -50, both edges start at 0 and part to their
    // measured places.
    const float h = Height(*rt);
    const Vector2 oMax = rt->offsetMax(), oMin = rt->offsetMin();
    s.AddTweenModel(OffsetMax(*rt, {oMax.x, oMax.y - h / 2}, oMax, 0.5f), first ? A : J);
    s.AddTweenModel(OffsetMin(*rt, {oMin.x, oMin.y + h / 2}, oMin, 0.5f), J);
    first = false;
  }

  s.AddTweenModel(Alpha(*tickleTextMaskImage, 1, 0, 0.5f, Ease::OutQuad), A);
  s.AddTweenModel(Alpha(*exploreTextMaskImage, 1, 0, 0.5f, Ease::OutQuad), J);
  auto tickleText = Alpha(*tickleButtonText, 0, 1, 0.5f, Ease::OutQuad);
  // The magnifier has its own sequence, so this one just signals the moment when the tickle text
  // starts to appear.
  CustomSignal* magnifier = gameModesShowMagnifierSignal;
  tickleText->OnTweenModelStarted().AddListener([magnifier] { magnifier->Invoke(); });
  s.AddTweenModel(tickleText, J);
  s.AddTweenModel(b.showExploreText, J);
  engine::RectTransform& tickleLine = *tickleTextUnderlineRectTransform;
  engine::RectTransform& exploreLine = *exploreTextUnderlineRectTransform;
  const Vector2 t = tickleLine.offsetMax(), e = exploreLine.offsetMax();
  // The insets 2.614 and 5.23 are the starting points of the game modes' hide sequence too; change
  // them in both places, or the lines would jump when it starts.
  s.AddTweenModel(OffsetMax(tickleLine, Closed(tickleLine), {t.x - 2.614f, t.y}, 0.3f), J);
  s.AddTweenModel(OffsetMax(exploreLine, Closed(exploreLine), {e.x - 5.23f, e.y}, 0.3f), J);
  s.AddTweenModel(GroupAlpha(*exploreTextInfoGroup, 0, 1, 0.3f), J);
  s.AddTweenModel(GroupAlpha(*tickleTextInfoGroup, 0, 1, 0.3f), J);
}

void GirlSceneAnimationsInstaller::CreateHideGameModesAnimationSequence() {
  Built& b = *built_;
  AnimationTweenSequence& s = *b.hideGameModes;
  engine::RectTransform& tickleLine = *tickleTextUnderlineRectTransform;
  engine::RectTransform& exploreLine = *exploreTextUnderlineRectTransform;
  const Vector2 t = tickleLine.offsetMax(), e = exploreLine.offsetMax();
  // Works back through the show sequence: text and lines first, then the change of circles, then
  // the growth to full size, and the items last.
  s.AddTweenModel(OffsetMax(tickleLine, {t.x - 2.614f, t.y}, Closed(tickleLine), 0.3f), A);
  s.AddTweenModel(OffsetMax(exploreLine, {e.x - 5.23f, e.y}, Closed(exploreLine), 0.3f), J);
  s.AddTweenModel(GroupAlpha(*exploreTextInfoGroup, 1, 0, 0.3f), J);
  s.AddTweenModel(GroupAlpha(*tickleTextInfoGroup, 1, 0, 0.3f), J);
  s.AddTweenModel(b.hideExploreText, J);
  s.AddTweenModel(Alpha(*tickleButtonText, 1, 0, 0.5f, Ease::OutQuad), J);

  s.AddTweenModel(Alpha(*inventoryCircleDarkImage, 0, 1, 0.5f, Ease::OutQuad), A);
  if (inventoryCircleHighlighImage)
    s.AddTweenModel(Alpha(*inventoryCircleHighlighImage, 0, 1, 0.5f, Ease::OutQuad), J);
  if (inventoryFreeplayCircleBackgroundImage)
    s.AddTweenModel(Alpha(*inventoryFreeplayCircleBackgroundImage, 0, 0.55f, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleDarkImage, 1, 0, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleHighlighImage, 1, 0, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleSelectedItemImage, 1, 0, 0.5f, Ease::OutQuad), J);

  engine::RectTransform& parent = *circlesParentRectTransform;
  s.AddTweenModel(Scale(parent, {0.39f, 0.39f, 1}, Scale3(parent), 0.3f, Ease::InBack), A);
  s.AddTweenModel(Alpha(*inventoryBackgroundImage, 0, 0.3f, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*gameModesBackgroundImage, 0.3f, 0, 0.5f, Ease::OutQuad), J);
  engine::RectTransform& mask = *gameModesHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, mask.offsetMax(), Closed(mask), 0.5f), J);

  // The same two fills that show the inventory are played again here, so a retuned value applies
  // to both sequences.
  s.AddTweenModel((*b.showInventoryFill)[0], A);
  s.AddTweenModel((*b.showInventoryFill)[1], J);
  s.AddTweenModel(Alpha(*circleCenterText, 0, 1, 0.3f, Ease::OutQuad), J);
  engine::RectTransform& inventoryMask = *inventoryHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(inventoryMask, Closed(inventoryMask), inventoryMask.offsetMax(), 0.5f), J);
  for (int i = 0; i < static_cast<int>(itemsImages.size()); ++i) {
    auto lock = Alpha(*locksImages[i], 0, 1, 0.3f, Ease::OutQuad);
    lock->GetTweener().SetTarget(itemsImages[i]->gameObject());
    const auto& image = (*b.hideGameModesItems)[i];
    image->GetTweener().SetTarget(itemsImages[i]->gameObject());
    s.AddTweenModel(lock, i == 0 ? J : A);
    s.AddTweenModel(image, J);
  }
}

void GirlSceneAnimationsInstaller::CreateShowGameModesMagnifierAnimationSequence() {
  AnimationTweenSequence& s = *built_->showMagnifier;
  engine::RectTransform& rt = *gameModesMagnifierRectTransform;
  const Vector2 p = rt.anchoredPosition();
  s.AddTweenModel(Alpha(*gameModesMagnifierImage, 0, 1, 0.5f, Ease::OutQuad), A);
  // Slides in from 70 to the right: with p.x = 100 it goes from 170 to 100 while turning from -45
  // degrees to upright.
  s.AddTweenModel(Position(rt, {p.x + 70, p.y}, p, 0.5f, Ease::Linear), J);
  s.AddTweenModel(Rotation(rt, {0, 0, -45}, {0, 0, 0}, 0.5f, Ease::Linear), J);
}

void GirlSceneAnimationsInstaller::CreateHideGameModesMagnifierAnimationSequence() {
  // Fading is enough, because the show sequence's models bring their own starting place and angle.
  built_->hideMagnifier->AddTweenModel(Alpha(*gameModesMagnifierImage, 1, 0, 0.5f, Ease::OutQuad), A);
}

// ---- tickle modes ----

void GirlSceneAnimationsInstaller::CreateShowTickleGameModeAnimationSequence() {
  Built& b = *built_;
  AnimationTweenSequence& s = *b.showTickleModes;
  engine::RectTransform& tickleLine = *tickleTextUnderlineRectTransform;
  engine::RectTransform& exploreLine = *exploreTextUnderlineRectTransform;
  const Vector2 t = tickleLine.offsetMax(), e = exploreLine.offsetMax();
  // The game mode panel's lines, texts and mini circle leave together in this first step; the
  // tickle panel opens in the next.
  s.AddTweenModel(OffsetMax(tickleLine, {t.x - 5, t.y}, Closed(tickleLine), 0.3f), A);
  s.AddTweenModel(OffsetMax(exploreLine, {e.x - 10, e.y}, Closed(exploreLine), 0.3f), J);
  s.AddTweenModel(GroupAlpha(*exploreTextInfoGroup, 1, 0, 0.3f), J);
  s.AddTweenModel(GroupAlpha(*tickleTextInfoGroup, 1, 0, 0.3f), J);
  s.AddTweenModel(Alpha(*miniCircleDarkImage, 1, 0, 0.3f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleHighlighImage, 1, 0, 0.3f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleSelectedItemImage, 1, 0, 0.3f, Ease::OutQuad), J);
  // Fades the group and leaves the image's own alpha alone, so the hide sequence can bring the
  // magnifier back without playing its entrance again.
  s.AddTweenModel(GroupAlpha(*gameModesMagnifierCanvasGroup, 1, 0, 0.3f), J);
  s.AddTweenModel(b.hideExploreText, J);
  engine::RectTransform& gameModesMask = *gameModesHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(gameModesMask, gameModesMask.offsetMax(), Closed(gameModesMask), 0.5f), J);

  engine::RectTransform& mask = *tickleModesHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, Closed(mask), mask.offsetMax(), 0.5f), A);
  s.AddTweenModel(HelpTextPlacement(*tickleModesHelpTextRect, mask), J);
  s.AddTweenModel(Alpha(*gameModesBackgroundImage, 0.3f, 0, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(GroupAlpha(*tickleModesBackgroundCanvasGroup, 0, 1, 0.5f), J);
  engine::RectTransform& elements = *tickleModeElementsRectTransform;
  // Moves the elements to their anchored origin at scale 2. The hide sequence starts from the same
  // 0, 0 and 2, 2 and returns to the measured values, so the two have to agree.
  s.AddTweenModel(Position(elements, elements.anchoredPosition(), {0, 0}, 0.55f, Ease::Linear), J);
  s.AddTweenModel(Scale(elements, Scale3(elements), {2, 2, 0}, 0.55f, Ease::OutQuad), J);

  if (whiteSeparatorRectTransform) {
    engine::RectTransform& line = *whiteSeparatorRectTransform;
    const Vector2 o = line.offsetMin();
    // Starts with the lower edge lifted to the upper one: an offsetMin.y of -200 and a height of
    // 400 start at 200, so the line grows downwards.
    Model open = OffsetMin(line, {o.x, o.y + Height(line)}, o, 0.3f);
    Sound(*open, "ShowTickleModesSound");
    s.AddTweenModel(open, A);
  }

  bool first = true;
  auto slideIn = [&](const R<engine::RectTransform>& ref, float dx) {
    // A missing part leaves first as it was, so the next one present still opens the step.
    if (!ref) return;
    // A positive dx comes in from the right and a negative one from the left: p.x = 100 with 250
    // starts at 350.
    const Vector2 p = ref->anchoredPosition();
    s.AddTweenModel(Position(*ref, {p.x + dx, p.y}, p, 0.5f, Ease::Linear), first ? A : J);
    first = false;
  };
  slideIn(easyTextRectTransform, 250);
  slideIn(hardTextRectTransform, -260);
  slideIn(lockImageRectTransform, -260);

  for (std::size_t k = 0; k < 3; ++k) {
    // An empty pause gives the first pair of stars a step of its own to join, after the texts have
    // slid in.
    if (k == 0) s.AddTweenModel(std::make_shared<PauseTweenModel>(0.f), A);
    bool opened = k == 0;
    // The easy and hard stars of the same number play together, and the pairs one after another.
    // When the easy list is shorter, the hard star opens the step: with one easy and two hard
    // models, the second hard star is appended.
    if (k < b.easyStars->size()) {
      s.AddTweenModel((*b.easyStars)[k], opened ? J : A);
      opened = true;
    }
    if (k < b.hardStars->size()) s.AddTweenModel((*b.hardStars)[k], opened ? J : A);
  }
  // The panel begins as it is before it shows.
  s.ResetTweenModels();
}

void GirlSceneAnimationsInstaller::CreateHideTickleGameModeAnimationSequence() {
  AnimationTweenSequence& s = *built_->hideTickleModes;
  // Always from the authored 0.5, whatever the star showed.
  for (const auto* images : {&easyFeatherImages, &hardFeatherImages})
    for (const auto& image : *images)
      if (image) s.AddTweenModel(Alpha(*image, 0.5f, 0, 0.3f, Ease::OutQuad), J);
  // Uses the same distances as slideIn, but from the measured place outwards. These tweens join
  // the fading stars, so a missing part needs no special handling.
  auto slideOut = [&](const R<engine::RectTransform>& ref, float dx) {
    if (!ref) return;
    // Measured in the start order ahead of builder 5, whose ResetTweenModels call covers the same
    // parts.
    const Vector2 p = ref->anchoredPosition();
    s.AddTweenModel(Position(*ref, p, {p.x + dx, p.y}, 0.3f, Ease::Linear), J);
  };
  slideOut(easyTextRectTransform, 250);
  slideOut(hardTextRectTransform, -260);
  slideOut(lockImageRectTransform, -260);
  s.AddTweenModel(Alpha(*gameModesBackgroundImage, 0, 0.3f, 0.5f, Ease::OutQuad), J);
  s.AddTweenModel(GroupAlpha(*tickleModesBackgroundCanvasGroup, 1, 0, 0.5f), J);

  engine::RectTransform& mask = *tickleModesHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(mask, mask.offsetMax(), Closed(mask), 0.5f), A);
  if (whiteSeparatorRectTransform) {
    engine::RectTransform& line = *whiteSeparatorRectTransform;
    // The reverse of the opening: the lower edge rises by the line's height until nothing is left.
    const Vector2 o = line.offsetMin();
    s.AddTweenModel(OffsetMin(line, o, {o.x, o.y + Height(line)}, 0.3f), J);
  }

  engine::RectTransform& elements = *tickleModeElementsRectTransform;
  s.AddTweenModel(Position(elements, {0, 0}, elements.anchoredPosition(), 0.3f, Ease::Linear), A);
  s.AddTweenModel(Scale(elements, {2, 2, 0}, Scale3(elements), 0.5f, Ease::OutQuad), J);
  engine::RectTransform& gameModesMask = *gameModesHelpTextMaskRect;
  s.AddTweenModel(OffsetMax(gameModesMask, Closed(gameModesMask), gameModesMask.offsetMax(), 0.5f), J);

  engine::RectTransform& tickleLine = *tickleTextUnderlineRectTransform;
  engine::RectTransform& exploreLine = *exploreTextUnderlineRectTransform;
  const Vector2 t = tickleLine.offsetMax(), e = exploreLine.offsetMax();
  // The last step restores what the show sequence took away in its first, with the same insets of
  // 5 and 10. showExploreText is the model that the game modes' show sequence also plays.
  s.AddTweenModel(OffsetMax(tickleLine, Closed(tickleLine), {t.x - 5, t.y}, 0.3f), A);
  s.AddTweenModel(OffsetMax(exploreLine, Closed(exploreLine), {e.x - 10, e.y}, 0.3f), J);
  s.AddTweenModel(Alpha(*miniCircleDarkImage, 0, 1, 0.3f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleHighlighImage, 0, 1, 0.3f, Ease::OutQuad), J);
  s.AddTweenModel(Alpha(*miniCircleSelectedItemImage, 0, 1, 0.3f, Ease::OutQuad), J);
  s.AddTweenModel(GroupAlpha(*gameModesMagnifierCanvasGroup, 0, 1, 0.3f), J);
  s.AddTweenModel(built_->showExploreText, J);
  s.AddTweenModel(GroupAlpha(*exploreTextInfoGroup, 0, 1, 0.3f), J);
  s.AddTweenModel(GroupAlpha(*tickleTextInfoGroup, 0, 1, 0.3f), J);
}

}  // namespace tickle
