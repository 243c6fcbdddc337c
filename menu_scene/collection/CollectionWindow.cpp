/*
 * Builds the collection window, wires its buttons and binds the objects that run it.
 * BuildCollectionWindow makes the hidden window and gathers references to its parts;
 * AddCollectionInstaller copies them into the installer, whose InstallBindings makes the fades,
 * then a model, a view and a controller for each row, and last the collection's own model and
 * controller. WireCollectionWindow ties the open, close and area buttons to the views. The window
 * must be complete before the bindings are installed, because they dereference its parts. Areas
 * and rows are matched by index all the way through.
 */
#include "menu_scene/collection/CollectionWindow.h"

#include <string>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/tweens/TweenModels.h"
#include "engine/ui/Button.h"
#include "games/loaders/GameSceneLoaders.h"
#include "hub/config/GirlAreasConfig.h"
#include "hub/levels/LevelsInfo.h"
#include "menu_scene/girl/GirlScreen.h"
#include "menu_scene/layout/MenuSceneLayout.h"
#include "scene_switch/SceneStarters.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/ItemBuyService.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/popups/PopupManager.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
constexpr Log kLog{"GirlCollectionInstaller"};
const menu_layout::Palette kPalette;
using Ids = CommonDefinitions::CustomSignalIDs;

// The window's places on the 1920 x 1080 workspace and inside a row; the card ends below the user
// panel's strip along the top (y 980 up).
struct CollectionLayout {
  // The card reaches from y 20 to y 960, which leaves 20 units free under the strip.
  engine::Rect card{100, 20, 1720, 940};
  // Must equal the width and height of `card`: the areas of the title, buttons and rows inside the
  // card are measured against it.
  engine::Vector2 cardSize{1720, 940};
  engine::Rect title{60, 850, 600, 70};
  engine::Rect close{1460, 850, 220, 76};
  engine::Rect areaButton{40, 0, 300, 110};  // y from areaTop - i * areaStep
  // The four area buttons stand at y 700, 560, 420 and 280.
  float areaTop = 700, areaStep = 140;
  engine::Rect rows{380, 20, 1300, 820};
  engine::Vector2 row{1300, 108};
  // A row is 108 high, so a step of 116 leaves a gap of 8. The first row stands at 820 - 108 = 712
  // and the seventh at 712 - 6 * 116 = 16; an eighth would fall below the rows' area.
  float rowStep = 116;
  engine::Rect itemCircle{8, 4, 100, 100};
  // Two lines of the row's height: the longer names wrap, and keep clear of the easy half.
  engine::Rect itemName{116, 4, 214, 100};
  // Offsets of the two halves, added to the x of the parts below. The easy half runs from 360 to
  // 796 and the hard half from 840 to 1276, inside the row's 1300; a wider part must keep clear of
  // the next half.
  float easyX = 360, hardX = 840;  // each half: preview, button, stars
  engine::Rect preview{0, 9, 160, 90};
  engine::Rect button{170, 27, 150, 54};
  engine::Vector2 star{30, 30};
  // The star's y of 39 centres its 30 units on the row's middle line at 54, as the preview and the
  // button are.
  float starX = 330, starStep = 38, starY = 39;
};
const CollectionLayout kLayout;
// The menu has seven rows: an area has at most seven items.
constexpr int kRowsCount = 7;

// One object behind two interfaces: the selected episode comes from the girl screen's model, and
// the areas come from the config.
class GirlScreenInfoAdapter : public IGirlScreenInfo,
                              public ICollectionAreasSource,
                              public engine::IInjectable {
 public:
  // The girl screen's model is made over the gallery, which reads this: it is looked up at first use.
  void Inject(const engine::Resolver& r) override {
    r.Lazy(model);
    r.Optional(areas);
  }
  // Without a girl screen model the answer is -1 here and "not opened" below, so callers need no
  // null check of their own.
  int GetSelectedEpisodeNumber() const override { return model ? model->GetSelectedEpisodeNumber() : -1; }
  bool GetSelectedEpisodeOpenedStatus() const override {
    return model && model->GetSelectedEpisodeOpenedStatus();
  }
  const GirlAreasConfig* GetGirlAreasConfig() const override {
    // An empty config is given out as null, so "no config" and "no areas" are one case for the
    // caller.
    return areas && !areas->girlAreasItemsConfig.empty() ? areas : nullptr;
  }

 private:
  engine::Lazy<GirlScreenModel> model;
  GirlAreasConfig* areas = nullptr;
};

// The tickle game's loader of the menu, for a game started from a row.
class TickleGameSceneLoader : public ITickleGameSceneLoader, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(loader); }
  // The callback is handed on by move to the loading manager, which decides when to run it.
  void LoadTickleGame(const StartTickleGameConfig& config,
                      std::function<void()> OnLoadingScreenShowed) override {
    if (loader) loader->LoadTickleGame(config, std::move(OnLoadingScreenShowed));
  }

 private:
  TickleGameLoadingManager* loader = nullptr;
};

// The scene starter asks for the item catalogue, which prices the rows' purchases.
class ItemsCatalogueUpdater : public IItemsDataUpdater, public engine::IInjectable {
 public:
  void Inject(const engine::Resolver& r) override { r.Required(service); }
  void UpdateItemsData() override {
    if (service) service->UpdateItemsData();
  }

 private:
  ItemsDataService* service = nullptr;
};

// Adds a new group on each call, so it is meant to be called once for a component.
engine::CanvasGroup& Group(engine::Component& on) {
  return on.gameObject().AddComponent<engine::CanvasGroup>();
}

// Takes `from` before `to`, the reverse of the tween model's constructor, and returns a sequence
// of one step that the caller owns.
std::unique_ptr<AnimationTweenSequence> Fade(engine::CanvasGroup& group, float from, float to,
                                             float seconds) {
  auto sequence = std::make_unique<AnimationTweenSequence>();
  sequence->AddTweenModel(std::make_shared<GroupAlphaChannelTweenModel>(group, to, from, seconds),
                          AnimationAddingType::Append);
  return sequence;
}

// A picture of `area` in a parent measuring `size`, kept in proportion; presses go through it.
engine::Image& Icon(engine::RectTransform& parent, const std::string& name, engine::Rect area,
                    engine::Vector2 size, std::shared_ptr<engine::Sprite> sprite, engine::Color color) {
  return ui::Image(
      ui::Rect(parent, {.name = name, .anchors = ui::Area(area, size)}),
      {.sprite = std::move(sprite), .color = color, .preserveAspect = true, .raycastTarget = false});
}

// The area is measured against the whole row, so the button has to be a direct child of the row
// and not of one of its parts.
engine::Button& RowButton(engine::RectTransform& row, const std::string& name, engine::Rect area,
                          engine::Color color, const char* caption) {
  return ui::TextButton<LocalizedText>(row.gameObject(), {.name = name,
                                                          .anchors = ui::Area(area, kLayout.row),
                                                          .color = color,
                                                          .caption = {.text = caption, .fontSize = 30}})
      .button;
}

// One row; its buttons call the view of the row, which the installer makes.
ItemVideosContainerConfig& BuildRow(engine::RectTransform& rows, int index) {
  const engine::Vector2 rowsSize{kLayout.rows.width, kLayout.rows.height};
  // Rows are counted from the top while y grows upwards: index 0 gives 820 - 108 = 712, and index
  // 1 gives 596.
  const float y = kLayout.rows.height - kLayout.row.y - static_cast<float>(index) * kLayout.rowStep;
  auto& row = ui::Rect(rows, {.name = "ItemVideosContainer" + std::to_string(index + 1),
                              .anchors = ui::Area({0, y, kLayout.row.x, kLayout.row.y}, rowsSize)});
  // The row's panel is only a backdrop and takes no presses.
  AddPanel(row, engine::Color(1, 1, 1, 0.6f)).SetRaycastTarget(false);
  auto& config = row.gameObject().AddComponent<ItemVideosContainerConfig>();
  config.containerGameObject = &row.gameObject();
  // The row's own show sequence fades this group, apart from the group that holds all the rows.
  config.containerGroup = &ui::Group(row);
  // The separator is a child of `rows`, not of the row, so the row's group does not fade it and
  // the config needs its own reference to it. It fills y - 5 to y - 3, the middle of the 8 unit
  // gap below the row.
  auto& line = ui::Rect(rows, {.name = "Separator" + std::to_string(index + 1),
                               .anchors = ui::Area({40, y - 5, kLayout.row.x - 80, 2}, rowsSize)});
  ui::Image(line, {.color = kPalette.barBack});
  config.separatorGameObject = &line.gameObject();

  const engine::Vector2 size = kLayout.row;
  auto& circle = ui::Rect(row, {.name = "ItemButton", .anchors = ui::Area(kLayout.itemCircle, size)});
  ui::Image(circle, {.sprite = GetUiArt().circle, .color = kPalette.card, .preserveAspect = true});
  config.itemButton = &ui::Button(circle);
  // The two icons are placed inside the circle, so they are measured against its 100 x 100 and not
  // against the row.
  const engine::Vector2 circleSize{kLayout.itemCircle.width, kLayout.itemCircle.height};
  config.itemImage =
      &Icon(circle, "ItemImage", {10, 10, 80, 80}, circleSize, GetUiArt().circle, kPalette.accent);
  // An item the player cannot buy yet: a padlock in its circle.
  config.lockImage =
      &Icon(circle, "LockImage", {20, 20, 60, 60}, circleSize, GetUiArt().padlock, kPalette.lockedItem);
  config.itemName = &ui::Label<LocalizedText>(
      ui::Rect(row, {.name = "ItemName", .anchors = ui::Area(kLayout.itemName, size)}),
      {.fontSize = 28,
       .minFontSize = 20,
       .color = kPalette.ink,
       .alignment = engine::TextAnchor::MiddleLeft});
  config.itemName->gameObject().SetActive(false);

  // Both levels are built by the same code, moved sideways by `x`: the button's 170 becomes 530
  // for easy and 1010 for hard.
  for (bool hard : {false, true}) {
    const float x = hard ? kLayout.hardX : kLayout.easyX;
    const std::string prefix = hard ? "Hard" : "Easy";
    // Copied because the layout is constant and shared by all rows; only the copy is moved.
    engine::Rect previewArea = kLayout.preview;
    previewArea.x += x;
    auto& preview = ui::Rect(row, {.name = prefix + "VideoPreview", .anchors = ui::Area(previewArea, size)});
    auto& previewImage = ui::Image(preview, {.sprite = GetUiArt().roundedPanel});
    auto& previewButton = ui::Button(preview);
    ui::Label<LocalizedText>(ui::Rect(preview, {.name = "Level", .anchors = ui::kStretch}),
                             {.text = hard ? "hard|Bold" : "easy|Bold", .fontSize = 28});
    engine::Rect buttonArea = kLayout.button;
    buttonArea.x += x;
    engine::Button& play =
        RowButton(row, prefix + "PlayButton", buttonArea, kPalette.accent, "playLevel|Bold");
    // Watch takes the very place of play, so each of them gets its own group below, through which
    // one can be shown without the other.
    engine::Button& watch = RowButton(row, prefix + "WatchButton", buttonArea, kPalette.button, "watch|Bold");
    auto& stars = ui::Rect(row, {.name = prefix + "Stars", .anchors = ui::kStretch});
    std::vector<engine::Ref<engine::Image>> filled;
    // An easy row's stars stand at x 690, 728 and 766. Each place holds two pictures: the slot,
    // and over it the filled star.
    for (int s = 0; s < 3; ++s) {
      const engine::Rect starArea{x + kLayout.starX + static_cast<float>(s) * kLayout.starStep, kLayout.starY,
                                  kLayout.star.x, kLayout.star.y};
      Icon(stars, "Star" + std::to_string(s + 1), starArea, size, GetGameIcons().starSlot,
           engine::Color::white());
      // The filled star starts fully transparent, so only the slot shows until its alpha is
      // raised.
      filled.emplace_back(&Icon(stars, "StarFilled" + std::to_string(s + 1), starArea, size,
                                GetGameIcons().star, engine::Color(1, 1, 1, 0)));
    }
    // The stars' parent stretches over the whole row and is made after the buttons, so it would
    // lie in front of them; with blocksRaycasts off, presses still reach them.
    auto& starsGroup = ui::Group(stars, {.blocksRaycasts = false});
    // The references go into separate fields for each level, so a part added to one branch has to
    // be added to the other as well.
    if (hard) {
      config.hardVideoPreview = &previewImage;
      config.hardVideoPreviewButton = &previewButton;
      config.hardPlayButton = &play;
      config.hardWatchButton = &watch;
      config.hardPlayButtonGroup = &Group(play);
      config.hardWatchButtonGroup = &Group(watch);
      config.hardStarsGroup = &starsGroup;
      config.hardStarsFilledImages = filled;
    } else {
      config.easyVideoPreview = &previewImage;
      config.easyVideoPreviewButton = &previewButton;
      config.easyPlayButton = &play;
      config.easyWatchButton = &watch;
      config.easyPlayButtonGroup = &Group(play);
      config.easyWatchButtonGroup = &Group(watch);
      config.easyStarsGroup = &starsGroup;
      config.easyStarsFilledImages = filled;
    }
  }
  return config;
}

}  // namespace

// Call this once the objects are complete: the installer keeps a copy, and references set later in
// the caller's struct do not reach it.
GirlCollectionInstaller& AddCollectionInstaller(engine::GameObject& installers,
                                                const CollectionWindowObjects& objects) {
  // A row's play starts its tickle game from the menu.
  installers.AddComponent<TickleGameLoadingManagerInstaller>();
  auto& installer = installers.AddComponent<GirlCollectionInstaller>();
  installer.objects = objects;
  return installer;
}

// `cardSize` must be the size of `card`, since `buttonArea` is measured against it. The opening
// button is put on that card and not in the window, so it does not fade with the window.
CollectionWindowObjects BuildCollectionWindow(engine::RectTransform& workspace, engine::RectTransform& card,
                                              engine::Vector2 cardSize, engine::Rect buttonArea) {
  CollectionWindowObjects o;
  auto& window = ui::Rect(workspace, {.name = "CollectionWindow", .anchors = ui::kStretch});
  // The window covers the whole workspace, so while hidden it must also let presses through; alpha
  // 0 alone would leave an invisible sheet over the menu.
  o.windowGroup = &ui::Group(window, {.alpha = 0, .blocksRaycasts = false});
  auto& view = window.gameObject().AddComponent<GirlCollectionView>();
  view.graphicRaycaster = o.windowGroup.Get();
  o.view = &view;

  o.collectionButton = &ui::TextButton<LocalizedText>(
                            card.gameObject(), {.name = "CollectionButton",
                                                .anchors = ui::Area(buttonArea, cardSize),
                                                .color = kPalette.crystal,
                                                .caption = {.text = "collectionButton|Bold", .fontSize = 44}})
                            .button;

  // Made before the card, so it darkens what is behind the window but not the card itself.
  ui::Image(ui::Rect(window, {.name = "Shade", .anchors = ui::kStretch}), {.color = {0, 0, 0, 0.6f}});
  auto& panel = ui::Rect(window, {.name = "CollectionCard", .anchors = ui::Area(kLayout.card, {1920, 1080})});
  AddPanel(panel, kPalette.card);
  const engine::Vector2 size = kLayout.cardSize;
  ui::Label<LocalizedText>(
      ui::Rect(panel, {.name = "CollectionTitle", .anchors = ui::Area(kLayout.title, size)}),
      {.text = "collection|Bold",
       .fontSize = 56,
       .color = kPalette.ink,
       .alignment = engine::TextAnchor::MiddleLeft});
  o.closeButton =
      &ui::TextButton<LocalizedText>(panel.gameObject(), {.name = "CollectionCloseButton",
                                                          .anchors = ui::Area(kLayout.close, size),
                                                          .color = kPalette.button,
                                                          .caption = {.text = "close|Bold", .fontSize = 38}})
           .button;
  // The order matters beyond the looks: WireCollectionWindow turns the index into a GirlAreaName,
  // and InstallBindings uses it to pick the show and hide ids.
  const char* areaKeys[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string key = areaKeys[i];
    engine::Rect area = kLayout.areaButton;
    area.y = kLayout.areaTop - static_cast<float>(i) * kLayout.areaStep;
    // The highlight is 8 units larger than the button on each side and made before it, so only a
    // rim shows. The first button, at 40, 700 and 300 x 110, gets a frame at 32, 692 and 316 x
    // 126.
    auto& frame = ui::Rect(
        panel, {.name = "Collection" + key + "Highlight",
                .anchors = ui::Area({area.x - 8, area.y - 8, area.width + 16, area.height + 16}, size)});
    auto& highlight = AddPanel(frame, kPalette.accent);
    highlight.SetRaycastTarget(false);
    // The colour is kept and only its alpha set to 0, because the area sequences animate the alpha
    // alone.
    highlight.SetColor(engine::Color(kPalette.accent.r, kPalette.accent.g, kPalette.accent.b, 0));
    o.areaHighlights[i] = &highlight;
    o.areaButtons[i] = &ui::TextButton<LocalizedText>(panel.gameObject(),
                                                      {.name = "Collection" + key + "Button",
                                                       .anchors = ui::Area(area, size),
                                                       .color = kPalette.girls[i],
                                                       .caption = {.text = key + "|Bold", .fontSize = 38}})
                            .button;
  }
  auto& rows = ui::Rect(panel, {.name = "CollectionRows", .anchors = ui::Area(kLayout.rows, size)});
  // Holds all the rows, so changing the area can fade them together.
  o.rowsGroup = &ui::Group(rows);
  for (int i = 0; i < kRowsCount; ++i) o.rows.push_back(&BuildRow(rows, i));
  return o;
}

// The open and close buttons call the same method, so the screen's view has to tell which of the
// two is meant. The handlers hold a reference that is checked at each press, not a bare pointer.
void WireCollectionWindow(const CollectionWindowObjects& objects, GirlScreenView& screen) {
  engine::Ref<GirlScreenView> screenRef(&screen);
  for (engine::Button* button : {objects.collectionButton.Get(), objects.closeButton.Get()})
    if (button)
      button->onClick.AddPersistentListener([screenRef] {
        if (auto* s = screenRef.Get()) s->GirlCollectionButtonClicked();
      });
  engine::Ref<GirlCollectionView> view = objects.view;
  // The enum value is the index plus one: the first button selects GirlAreaName 1 and the fourth
  // selects 4.
  for (std::size_t i = 0; i < objects.areaButtons.size(); ++i)
    if (engine::Button* button = objects.areaButtons[i].Get())
      button->onClick.AddPersistentListener([view, name = static_cast<GirlAreaName>(i + 1)] {
        if (auto* v = view.Get()) v->SelectGirlArea(name);
      });
}

// Checks the view and the two groups only; the buttons, highlights and rows are taken as
// BuildCollectionWindow set them.
bool GirlCollectionInstaller::CheckDependencies() {
  if (kLog.Missing("CheckDependencies", {{"view", objects.view.Get()},
                                         {"windowGroup", objects.windowGroup.Get()},
                                         {"rowsGroup", objects.rowsGroup.Get()}}))
    return false;
  return true;
}

void GirlCollectionInstaller::InstallBindings(engine::Container& c) {
  // What the collection uses of the economy and of the episode record.
  InstallCurrenciesContainerService(c);
  InstallItemPurchases(c);
  // IfNotBound keeps a binding that is already there, so another installer's choice made earlier
  // wins over these defaults.
  c.Bind<IItemsDataUpdater>().To<ItemsCatalogueUpdater>().AsSingle().IfNotBound();
  c.Bind<ITickleGameSceneLoader>().To<TickleGameSceneLoader>().AsSingle().IfNotBound();
  for (auto id : {Ids::ItemsLockInfoRecieved, Ids::ItemsExploredInfoRecieved, Ids::LevelsStarsInfoRecieved})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached().IfNotBound();
  c.Bind<LevelsInfoParser>().AsSingle().IfNotBound();
  c.Bind<IGirlScreenInfo, ICollectionAreasSource>().To<GirlScreenInfoAdapter>().AsSingle().IfNotBound();

  // The sequences: the window and the rows fade; an area's show and hide light its button.
  auto bind = [&c](const std::string& id, std::unique_ptr<AnimationTweenSequence> sequence) {
    // The pointer is read before the move; the container owns the sequence from then on.
    AnimationTweenSequence* raw = sequence.get();
    c.Bind<AnimationTweenSequence>().WithId(id).FromInstance(std::move(sequence));
    return raw;
  };
  engine::CanvasGroup& window = *objects.windowGroup;
  engine::CanvasGroup& rows = *objects.rowsGroup;
  bind("ShowCollectionWindowAnimationTweener", Fade(window, 0, 1, 0.3f));
  bind("HideCollectionWindowAnimationTweener", Fade(window, 1, 0, 0.3f));
  // Only the hiding of the rows has a sequence of its own; they come back as part of each area's
  // show sequence below.
  bind("HideVideosContainersGroupAnimationTweener", Fade(rows, 1, 0, 0.15f));
  for (std::size_t i = 0; i < 4; ++i) {
    engine::Image& light = *objects.areaHighlights[i];
    auto show = std::make_unique<AnimationTweenSequence>();
    // The models take the end value first, so 1 then 0 brings the light up from transparent.
    show->AddTweenModel(std::make_shared<GraphicAlphaChannelTweenModel>(light, 1.f, 0.f, 0.15f),
                        AnimationAddingType::Append);
    // Joined, so the rows fade in while the area's button lights up.
    show->AddTweenModel(std::make_shared<GroupAlphaChannelTweenModel>(rows, 1.f, 0.f, 0.15f),
                        AnimationAddingType::Join);
    bind(GirlCollectionView::kShowAreaIds[i], std::move(show));
    // Only the light goes out here; the rows are left alone, since their fade-out is bound
    // separately above.
    auto hide = std::make_unique<AnimationTweenSequence>();
    hide->AddTweenModel(std::make_shared<GraphicAlphaChannelTweenModel>(light, 0.f, 1.f, 0.15f),
                        AnimationAddingType::Append);
    bind(GirlCollectionView::kHideAreaIds[i], std::move(hide));
  }

  // The seven rows.
  auto previewsOwned = std::make_unique<ItemVideosPreviewConfig>();
  // The row views take this pointer, while the owner is moved into the container after the loop.
  // The object itself stays where it is, so the pointer holds.
  ItemVideosPreviewConfig* previews = previewsOwned.get();
  // Locked and unlocked previews use the same panel picture and differ only in tint: one grey for
  // locked, and one colour from the palette's `girls` for each unlocked entry.
  previews->collectionItemVideoLockSprite = {GetUiArt().roundedPanel, engine::Color(0.55f, 0.5f, 0.55f, 1)};
  for (auto color : kPalette.girls)
    previews->collectionItemVideoUnlockedSprites.push_back({GetUiArt().roundedPanel, color});
  // Shared so that the factory lambda below can be copied; a vector of unique pointers could not
  // be captured by a copyable lambda.
  auto controllers = std::make_shared<std::vector<std::unique_ptr<ItemVideosContainerController>>>();
  // `raw` and `animated` list the same controllers in row order, once by their own type and once
  // as animated elements.
  std::vector<ItemVideosContainerController*> raw;
  std::vector<IGirlCollectionAnimatedElement*> animated;
  std::vector<ItemVideosContainerConfig*> rowConfigs = objects.rows;
  c.Bind<CollectionVideosLoader>().AsSingle();
  // `raw` grows at the end of each pass, so its size plus one is the row's number: the ids run
  // from ShowItemVideoContainer1 to ShowItemVideoContainer7.
  for (ItemVideosContainerConfig* config : rowConfigs) {
    // Each row's show sequence lives as long as the scene's container.
    AnimationTweenSequence* show = bind("ShowItemVideoContainer" + std::to_string(raw.size() + 1),
                                        Fade(*config->containerGroup, 0, 1, 0.12f));
    auto model = std::make_unique<ItemVideosContainerModel>(config->containerGameObject.Get(),
                                                            config->separatorGameObject.Get(), nullptr);
    auto view = std::make_unique<ItemVideosContainerView>(*config, show, previews);
    // Kept before the view is moved into its controller. The click handlers use this bare pointer,
    // so the controller has to outlive any press on the row's buttons.
    ItemVideosContainerView* v = view.get();
    auto controller = std::make_unique<ItemVideosContainerController>(std::move(model), std::move(view));
    // Turns a view method into a click handler; view and method are captured by value, as both
    // locals are gone when the press comes.
    auto click = [v](void (ItemVideosContainerView::*m)()) { return [v, m] { (v->*m)(); }; };
    config->itemButton->onClick.AddPersistentListener(click(&ItemVideosContainerView::ClickOnItem));
    // The preview picture and the watch button lead to the same method, for easy here and for hard
    // below, so both act alike.
    config->easyVideoPreviewButton->onClick.AddPersistentListener(
        click(&ItemVideosContainerView::ClickOnEasyVideoButton));
    config->easyWatchButton->onClick.AddPersistentListener(
        click(&ItemVideosContainerView::ClickOnEasyVideoButton));
    config->hardVideoPreviewButton->onClick.AddPersistentListener(
        click(&ItemVideosContainerView::ClickOnHardVideoButton));
    config->hardWatchButton->onClick.AddPersistentListener(
        click(&ItemVideosContainerView::ClickOnHardVideoButton));
    // The play buttons have methods of their own, because they start a game and not a video.
    config->easyPlayButton->onClick.AddPersistentListener(
        click(&ItemVideosContainerView::ClickOnEasyPlayButton));
    config->hardPlayButton->onClick.AddPersistentListener(
        click(&ItemVideosContainerView::ClickOnHardPlayButton));
    // Both lists must be filled before the move on the last line of the loop, which leaves
    // `controller` null.
    raw.push_back(controller.get());
    animated.push_back(controller.get());
    controllers->push_back(std::move(controller));
  }
  // Has to come after the loop only in ownership terms: from here the container keeps the previews
  // alive for the row views.
  c.Bind<ItemVideosPreviewConfig>().FromInstance(std::move(previewsOwned));
  // The lambda copies `raw` as it is now, so this binding must follow the loop, or the inventory
  // would get an incomplete list. NonLazy has it made without waiting for a request.
  c.Bind<GirlCollectionInventoryModel>()
      .FromMethod([raw, controllers](const engine::Resolver&) {
        (void)controllers;  // the rows live as long as the inventory's factory
        return std::make_unique<GirlCollectionInventoryModel>(raw);
      })
      .AsSingle()
      .NonLazy();
  c.Bind<GirlCollectionModel>()
      .FromMethod([animated](const engine::Resolver& r) {
        // The inventory is resolved and not built again, so the model works on the same single
        // inventory as its other users.
        return std::make_unique<GirlCollectionModel>(r.Resolve<GirlCollectionInventoryModel>(), animated);
      })
      .AsSingle()
      .NonLazy();
  c.Bind<CollectionDataRepository>().AsSingle().NonLazy();
  // The view is a component of the window's object and is bound by plain pointer, so the container
  // does not own it.
  c.Bind<GirlCollectionView>().FromInstance(objects.view.Get());
  // NonLazy because the controller has to be at work even if no other class asks for it.
  c.Bind<GirlCollectionController>().AsSingle().NonLazy();
  c.Bind<ICollectionRestorer>().To<GirlCollectionController::CollectionRecovery>().AsSingle();
}

}  // namespace tickle
