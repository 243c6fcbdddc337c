/*
 * Builds a demo scene with an item carousel, a row of buttons for popups, waiting and a pretend
 * download, and a language dropdown. BuildUiFoundationScene creates the objects first, collecting
 * what needs behaviour in a UiFoundationLayout; Wire then connects those pieces to the
 * UiFoundationScreen component, and the installers go in last. At run time the screen receives its
 * services through Inject, sets up tables, carousel and dropdown in Start, and advances scrolling
 * and the download in Update. The screen also owns the dropdown and font configs that other
 * components point to, so it must outlive their use.
 */
#include "ui/scene/UiFoundationScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/loadable/LoadingModulesWatcher.h"
#include "core/signals/CustomSignal.h"
#include "engine/platform/Settings.h"
#include "engine/text/Format.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/layout/Ui.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/overlap/OverlapInstallers.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"
#include "ui/snapscroll/SnapScrollBuilder.h"
#include "ui/widgets/CustomDropdown.h"

namespace tickle {

namespace {

const engine::Color kBackground = engine::Color::FromRgba32(0x2B, 0x1B, 0x2E);
const engine::Color kCard = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
const engine::Color kInk = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
const engine::Color kAccent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
const engine::Color kButton = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
// The tile's starting size and also the unit space of its children's areas, so the numbers in
// BuildTile are fractions of 360 x 300.
constexpr engine::Vector2 kTileSize{360, 300};

// The signals this scene's services speak through.
class UiFoundationSignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    // The ids are matched as plain strings: UiFoundationScreen::Inject asks for
    // "SceneModulesLoaded", so renaming one here means renaming it there too.
    for (const char* id : {"SceneModulesLoaded", "LocalizationLoaded", "PlaySound"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
  }
};

// One item of the carousel: a card with the item's initial and localised name; its fading
// graphics are the accent frame and the name.
class ItemTile : public engine::Component, public ISnapScrollElement {
 public:
  // Position and size calls use this without a check, so it must be set before the carousel runs;
  // BuildTile does so right after adding the component. The two references below are checked
  // instead.
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::CanvasGroup> highlight;
  engine::Ref<engine::GameObject> content;
  // Only stored and handed back for the carousel; nothing in the tile's look depends on it.
  float distance = 0;

  void SetElementPosition(engine::Vector2 p) override { rect->SetAnchoredPosition(p); }
  void SetElementSize(engine::Vector2 s) override { rect->SetSizeDelta(s); }
  void SetElementDistanceToTarget(float d) override { distance = d; }
  // Switches the badge and the name together, since both sit under content. The card is content's
  // parent, so it stays visible and clickable.
  void SetElementAlphaGraphicsVisibleState(bool state) override {
    if (content) content->SetActive(state);
  }
  // Reaches the accent frame alone; the badge and the name have no alpha of their own here and are
  // only switched on or off.
  void SetElementAlphaGraphicsAlphaColor(float a) override {
    if (highlight) highlight->SetAlpha(a);
  }
  engine::Vector2 GetElementPosition() override { return rect->anchoredPosition(); }
  engine::Vector2 GetElementSize() override { return rect->sizeDelta(); }
  float GetElementDistanceToTarget() override { return distance; }
  // Tiles are created in item order under the same parent, so the sibling index equals the index
  // that TapTile and ShowBuyItem work with. Another kind of child placed among them would shift
  // it.
  int GetElementIndex() override { return gameObject().GetSiblingIndex(); }
};

// A pretend download: its progress runs from 0 to 1 over `seconds`.
class PretendDownload : public ILoadable {
 public:
  // Has no clock of its own: UiFoundationScreen::Update writes it, and it is read back through
  // GetLoadProgress.
  float progress = 0;
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return "PretendDownload"; }
};

// The screen: drives the carousel, answers the buttons, runs the pretend download.
class UiFoundationScreen : public engine::Component, public engine::IInjectable {
 public:
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<CustomDropdown> dropdown;
  // Held by value in the screen because the dropdown keeps a pointer to it; the two font configs
  // below are shared with the localization installer in the same way.
  CustomDropdownElementsConfig dropdownConfig;
  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();

  // Every one is bound by the scene's own installers.
  void Inject(const engine::Resolver& r) override {
    r.Required(localization, popups, circle, bar);
    modulesLoaded = r.Resolve<CustomSignal>("SceneModulesLoaded");
  }

  // Relies on Inject and Wire having run. The tables are requested first, then the saved language
  // is applied, so the dropdown below is set up with the language really in use.
  void Start() override {
    // This scene has no table list of its own: it loads the tables of what it shows.
    localization->UpdateLocalization({"ItemsNames.xlsx - Common", "PopupMessages.xlsx - Common",
                                      "PopupMessages.xlsx - Buying", "PopupMessages.xlsx - LoginScene",
                                      "LoadingBar.xlsx - Common", "Settings.xlsx - Window"});
    const std::string language = engine::Settings::Get().GetString("uiFoundation.language");
    // An empty setting leaves the service's own current language in place.
    if (!language.empty()) localization->SetCurrentLanguageAbbriviature(language);

    carousel = std::make_unique<SnapScrollBuilder>(this, "ItemsSnapScroll", scroll.Get(), content.Get());
    carousel->AddMagnetizeModule()->AddResizeModule()->AddManualMovingModule()->AddAlphaChangerModule();
    // Without a controller the carousel is skipped and the rest of the screen still works.
    if (auto* c = carousel->snapScrollController()) {
      SnapScrollConfig config;
      config.LayoutElementsSpacing = 60;
      config.SizeScaleModifier = 1.25f;
      carousel->Model()->SetConfig(config);
      carousel->Model()->Initialize();
      c->Initialize();
      c->EnableSnapScroll();
      // Assigned only after the config is set and the model and controller are initialised. While
      // it is null, Update does no scrolling and TapTile opens the purchase popup directly.
      controller = c;
      // The handlers capture the raw controller obtained from carousel. The subscriptions are
      // declared after carousel in the class, so they are destroyed before it.
      beginDrag = scroll->onBeginDrag.Subscribe([c](engine::PointerEventData&) { c->ManualScrolling(true); });
      endDrag = scroll->onEndDrag.Subscribe([c](engine::PointerEventData&) { c->ManualScrolling(false); });
    }
    if (dropdown) {
      // Setup comes before the subscription, so a change reported during setup would not be
      // mistaken for a choice made by the player.
      dropdown->Setup(localization->CurrentLanguageAbbriviature());
      languageChanged = dropdown->OnElementChanged.Subscribe([this](const std::string& abbreviation) {
        localization->SetCurrentLanguageAbbriviature(abbreviation);
      });
    }
    // Announced only after the carousel and the dropdown have been set up.
    modulesLoaded->Invoke();

    // Any non-empty value moves the carousel to item 2. On top of that, "popup" opens the purchase
    // popup, "download" starts the download and "all" does both.
    const std::string show = engine::Settings::Get().GetString("uiFoundation.show");
    if (controller && !show.empty()) controller->OnClickLayoutElement(2);
    if (show == "popup" || show == "all") ShowBuyItem(2);
    if (show == "download" || show == "all") StartDownload();
  }

  void Update() override {
    if (controller) controller->ScrollingUpdate();
    if (download.progress < 1 && downloading) {
      // Adds the frame's share of the 8 seconds and clamps at 1. After 4 seconds progress is 0.5,
      // shown as 24.0 of 48.0. The frame that reaches 1 still updates the text; later frames skip
      // the block.
      download.progress = std::min(1.f, download.progress + engine::DeltaTime() / kDownloadSeconds);
      const std::string pattern = localization->GetLocalizedText(std::string("LoadingBarMegabytes"));
      auto text =
          engine::Format(pattern, engine::FormatValue(download.progress * kDownloadMegabytes, "F1").value(),
                         engine::FormatValue(kDownloadMegabytes, "F1").value());
      // If formatting yields no result, the unformatted pattern is shown instead.
      bar->SetLoadingTextProgress(text ? *text : pattern);
    }
  }

  void ShowInfo() {
    PopupInfoConfig info;
    info.PopupLocalizedMessageArgs = LocalizedMessage("blockPurchaseItemDuePrevious", {"Feather", "Finger"});
    popups->ShowPopupInfo(info);
  }
  void ShowDialog() {
    PopupNotEnoughCurrencyConfig config;
    config.ItemNameKey = "SC";
    popups->ShowNotEnoughCurrencyPopup(config);
  }
  // The closest index is raised to 0 if negative, and item 0 is also the choice when there is no
  // carousel.
  void ShowBuy() { ShowBuyItem(controller ? std::max(0, controller->GetClosestLayoutElementIndex()) : 0); }
  // A tap on a tile: the nearest one offers itself, another one glides to the middle.
  void TapTile(int index) {
    if (controller && controller->GetClosestLayoutElementIndex() != index)
      controller->OnClickLayoutElement(index);
    else
      ShowBuyItem(index);
  }
  // The index is cast straight to TickleItem, so it must be a valid value of that enum. It also
  // sets the demo price and currency: index 1 costs 300 HC and index 2 costs 450 SC.
  void ShowBuyItem(int index) {
    PopupBuyConfig buy;
    buy.ItemNameLocalizedKey = std::string(EnumName(static_cast<TickleItem>(index)));
    buy.ItemColor = "#E94E77";
    buy.Price = std::to_string(150 * (index + 1));
    buy.CurrencyNameKey = index % 2 ? "HC" : "SC";
    buy.isQuestion = true;
    popups->ShowPopupBuy(buy);
  }
  void ShowChoice() {
    PopupChoiceConfig choice;
    choice.LocalizedMessageArgs = LocalizedMessage("loginWithDeviceIdPrompt");
    choice.LocalizedLeftButtonTextArgs = LocalizedMessage("enterViaGoogle");
    choice.LocalizedRightButtonTextArgs = LocalizedMessage("enterAsGuest");
    choice.Scale = 1.1f;
    popups->ShowPopupChoice(choice);
  }
  void Wait() {
    // ReleaseLater ends the wait with the same string, so the two must be kept identical.
    circle->StartWaiting("UiFoundationScreen::Wait");
    StartRoutine(ReleaseLater(this));
  }
  void StartDownload() {
    // A tap during a running download is ignored. The flag is cleared by the bar's completion
    // callback, not by progress reaching 1, and after that a new tap starts again from 0.
    if (downloading) return;
    download.progress = 0;
    downloading = true;
    LoadingModulesWatcher watcher;
    // Registers the address of a member, so the download object stays in place for as long as the
    // screen exists, while the watcher itself is a local.
    watcher.RegisterModule(&download);
    bar->StartLoadingProgressBar(watcher, nullptr, [this] { downloading = false; });
  }

 private:
  static constexpr float kDownloadSeconds = 8;
  static constexpr float kDownloadMegabytes = 48;
  // Static with self as a parameter: coroutine parameters are copied into the coroutine's frame,
  // so the pointer is still there after the three-second pause.
  static engine::Routine ReleaseLater(UiFoundationScreen* self) {
    co_await engine::WaitForSeconds(3);
    self->circle->StopWaiting("UiFoundationScreen::Wait");
  }

  // These five are borrowed, not owned, and stay null until Inject fills them.
  LocalizationService* localization = nullptr;
  PopupManager* popups = nullptr;
  CircleWaitController* circle = nullptr;
  LoadingBarController* bar = nullptr;
  CustomSignal* modulesLoaded = nullptr;
  std::unique_ptr<SnapScrollBuilder> carousel;
  SnapScrollController* controller = nullptr;
  PretendDownload download;
  bool downloading = false;
  engine::Subscription beginDrag, endDrag, languageChanged;
};

// ---- layout

// A rect covering `area` of a parent measuring `parentSize` (the workspace by default).
ui::RectDesc At(std::string name, engine::Rect area, engine::Vector2 parentSize = {1920, 1080}) {
  return {.name = std::move(name), .anchors = ui::Area(area, parentSize), .size = {0, 0}};
}

// What the layout made that the wiring takes.
struct UiFoundationLayout {
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<ItemTile*> tiles;
  std::vector<engine::Button*> tileButtons;
  std::vector<std::pair<std::string, engine::Button*>> controls;  // by caption
  CustomDropdown* dropdown = nullptr;
};

// One card of the carousel: the accent frame that fades in near the pivot, the card, a badge with
// the item's initial and its localised name.
void BuildTile(engine::RectTransform& content, int index, engine::Color tint, UiFoundationLayout& out) {
  // The enum's name serves three ends: the object's name, the badge's letter and the key of the
  // localised name.
  const std::string key(EnumName(static_cast<TickleItem>(index)));
  // Anchored to a single point, so the size delta the carousel writes is the tile's whole size.
  // The children are anchored to the tile's edges or fractions, so they follow when it is resized.
  engine::RectTransform& tile =
      ui::Rect(content, {.name = "Tile" + key, .anchors = ui::kMiddleLeft, .size = kTileSize});
  auto& item = tile.gameObject().AddComponent<ItemTile>();
  item.rect = &tile;
  // Created before the card so that it lies behind it. At 380 x 320 around a 360 x 300 tile, it
  // shows as a rim 10 units wide.
  engine::RectTransform& frame =
      ui::Rect(tile, At("Highlight", {-10, -10, kTileSize.x + 20, kTileSize.y + 20}, kTileSize));
  AddPanel(frame, kAccent);
  item.highlight = &frame.gameObject().AddComponent<engine::CanvasGroup>();
  // Starts invisible; the carousel raises it through SetElementAlphaGraphicsAlphaColor.
  item.highlight->SetAlpha(0);
  engine::RectTransform& card = ui::Rect(tile, {.name = "Card", .anchors = ui::kStretch});
  AddPanel(card, kCard);
  out.tileButtons.push_back(&ui::Button(card));
  // A separate layer inside the card, so that hiding it leaves the card and its button alone.
  engine::RectTransform& inner = ui::Rect(card, {.name = "Content", .anchors = ui::kStretch});
  item.content = &inner.gameObject();
  engine::RectTransform& badge = ui::Rect(inner, At("Badge", {110, 130, 140, 140}, kTileSize));
  ui::Image(badge, {.sprite = GetUiArt().circle, .color = tint, .preserveAspect = true});
  ui::Label(ui::Rect(badge, At("Letter", {0, 0, 140, 140}, {140, 140})),
            {.text = key.substr(0, 1), .fontSize = 72})
      .SetFontStyle(engine::FontStyle::Bold);
  ui::Label<LocalizedText>(ui::Rect(inner, At("Name", {10, 20, kTileSize.x - 20, 100}, kTileSize)),
                           {.text = key + "|Bold", .fontSize = 40, .color = kInk});
  out.tiles.push_back(&item);
}

void BuildCarousel(engine::GameObject& ws, UiFoundationLayout& out) {
  engine::RectTransform& view = ui::Rect(ws, At("ItemsCarousel", {0, 330, 1920, 520}));
  ui::Image(view, {.color = engine::Color(1, 1, 1, 0.04f)});
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.SetVertical(false);
  // Lets the content be dragged freely past its ends; settling on an item is left to the
  // carousel's magnetize module.
  scroll.SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  // A zero-size rectangle pivoted at its left middle; the tiles are positioned relative to it and
  // do not need it to have an extent.
  engine::RectTransform& content = ui::Rect(view, {.name = "Content", .pivot = {0, 0.5f}, .size = {0, 0}});
  scroll.SetContent(&content);
  out.scroll = &scroll;
  out.content = &content;
  const engine::Color tints[] = {
      engine::Color::FromRgba32(0xF2, 0xA0, 0x7B), engine::Color::FromRgba32(0xE9, 0x4E, 0x77),
      engine::Color::FromRgba32(0x8E, 0xC5, 0xA8), engine::Color::FromRgba32(0x6C, 0x9B, 0xD2),
      engine::Color::FromRgba32(0xF4, 0xC8, 0x52), engine::Color::FromRgba32(0xB5, 0x8D, 0xD8)};
  // The loop index is also the TickleItem value. Twelve tiles share six tints, so tile 7 takes
  // tints[1].
  for (int i = 0; i < 12; ++i) BuildTile(content, i, tints[i % std::size(tints)], out);
}

// The function runs on an object made for an entry and builds its parts there. The preferred
// height of 90 is what the list's vertical layout works from, as expanding the height is turned
// off in AddDropdown.
engine::Prefab DropdownEntry() {
  return {"LanguageEntry", [](engine::GameObject& g) {
            auto& rt = g.AddComponent<engine::RectTransform>();
            rt.SetSizeDelta({220, 90});
            AddPanel(rt, kButton);
            g.AddComponent<engine::Button>();
            g.AddComponent<engine::LayoutElement>().SetPreferredHeight(90);
            ui::Label(ui::Rect(rt, At("Text", {0, 0, 220, 90}, {220, 90})), {.fontSize = 44});
          }};
}

// The six buttons along the bottom and the language dropdown at the top right, as the settings
// panel has it.
void BuildControls(engine::GameObject& ws, UiFoundationLayout& out) {
  // Each caption names its button and is also the key Wire looks up, so a change here needs the
  // same change in Wire's table.
  const char* captions[] = {"Info", "Dialog", "Buy", "Choice", "Wait", "Download"};
  for (int i = 0; i < 6; ++i) {
    engine::RectTransform& rt =
        ui::Rect(ws, At(std::string(captions[i]) + "Button", {200.f + i * 260.f, 90, 240, 110}));
    AddPanel(rt, kButton);
    out.controls.emplace_back(captions[i], &ui::Button(rt));
    ui::Label(ui::Rect(rt, At("Caption", {0, 0, 240, 110}, {240, 110})),
              {.text = captions[i], .fontSize = 40});
  }
  // Right-aligned and ending at x = 1660, it stays 20 units clear of the dropdown that starts at
  // 1680.
  ui::Label<LocalizedText>(
      ui::Rect(ws, At("LanguageTitle", {1320, 950, 340, 90})),
      {.text = "SettingsLanguage|Bold", .fontSize = 44, .alignment = engine::TextAnchor::MiddleRight});
  out.dropdown = &AddDropdown(ws, "LanguageDropdown", {1680, 950, 220, 90}, {1920, 1080}, kAccent, "EN", 44);
}

// ---- wiring

void Wire(UiFoundationScreen& screen, const UiFoundationLayout& layout) {
  screen.scroll = layout.scroll;
  screen.content = layout.content;
  // The click handlers hold this reference rather than the screen itself and look it up at each
  // click, so a click after the screen is gone does nothing.
  engine::Ref<UiFoundationScreen> s(&screen);
  for (int i = 0; i < static_cast<int>(layout.tileButtons.size()); ++i)
    layout.tileButtons[static_cast<std::size_t>(i)]->onClick.AddPersistentListener([s, i] {
      if (auto* screen = s.Get()) screen->TapTile(i);
    });
  const std::pair<const char*, void (UiFoundationScreen::*)()> actions[] = {
      {"Info", &UiFoundationScreen::ShowInfo}, {"Dialog", &UiFoundationScreen::ShowDialog},
      {"Buy", &UiFoundationScreen::ShowBuy},   {"Choice", &UiFoundationScreen::ShowChoice},
      {"Wait", &UiFoundationScreen::Wait},     {"Download", &UiFoundationScreen::StartDownload}};
  // Pairs buttons with actions by caption; a button whose caption has no row in the table gets no
  // listener. The member pointer is copied into the handler because the table is local to this
  // function.
  for (const auto& [caption, button] : layout.controls)
    for (const auto& [name, action] : actions)
      if (caption == name)
        button->onClick.AddPersistentListener([s, action = action] {
          if (auto* screen = s.Get()) (screen->*action)();
        });
  screen.dropdownConfig.elementPrefab = DropdownEntry();
  screen.dropdownConfig.elements = {{"EN", nullptr}, {"RU", nullptr}};
  // Points into the screen's own config, which must be filled before Start calls Setup on the
  // dropdown.
  layout.dropdown->config = &screen.dropdownConfig;
  screen.dropdown = layout.dropdown;
}

}  // namespace

void BuildUiFoundationScene(engine::Scene& scene) {
  SceneCanvasObjects canvas = BuildSceneCanvas(scene);
  engine::GameObject& ws = canvas.workspace->gameObject();
  // Created first in the workspace so that the carousel and the controls are drawn over it.
  CreateStretched(ws, "Background").gameObject().AddComponent<engine::Image>().SetColor(kBackground);

  engine::GameObject& screenObject = scene.CreateObject("UiFoundationScreen");
  auto& screen = screenObject.AddComponent<UiFoundationScreen>();
  UiFoundationLayout layout;
  BuildCarousel(ws, layout);
  BuildControls(ws, layout);
  Wire(screen, layout);
  BuildPopupCanvas(scene, canvas);
  BuildOverlapCanvas(scene, canvas);

  engine::GameObject& installers = scene.CreateObject("Installers");
  installers.AddComponent<UiFoundationSignalsInstaller>();
  installers.AddComponent<InputSystemInstaller>();
  auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
  // The installer receives the addresses of the screen's configs, which is why the screen has to
  // exist before this point.
  localization.languageBasicFonts = &screen.basicFonts;
  localization.languageAdvancedFonts = &screen.advancedFonts;
}

}  // namespace tickle
