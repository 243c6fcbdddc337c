/*
 * Builds the settings part of the menu in code: the opening button, a dimming backdrop, a close
 * area, the sliding panel with its switches and language dropdown, and the description screen.
 * BuildGameSettings runs the steps in order: it adds the controller, LayOutSettings creates the
 * objects and returns plain pointers to them, WireSettings connects presses to the controller, and
 * two installers receive the pointers they need. The struct of pointers owns nothing and is gone
 * when the build returns. Areas are written as x, y, width, height within a stated parent size,
 * with y counted upwards.
 */
#include <array>
#include <iterator>
#include <memory>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "menu_scene/settings/GameSettings.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"
#include "ui/widgets/CustomDropdown.h"
#include "ui/widgets/Toggle.h"

namespace tickle {

namespace {

const engine::Color kWindow = engine::Color::FromRgba32(0x3B, 0x26, 0x40);
const engine::Color kButton = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
const engine::Color kAccent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
constexpr engine::Vector2 kPanelSize{640, 900};
// Centre of the panel from the workspace's centre: along the right edge.
constexpr engine::Vector2 kPanelPosition{600, -20};

// The sprites are read from GetUiArt once, on the first call. The object is static because each
// switch view stores its address as config, so it must outlive the build.
const ToggleConfig& SwitchArt() {
  static const ToggleConfig config{GetUiArt().switchOn, GetUiArt().switchOff};
  return config;
}

// The entry is 200 by 80, the same size as the dropdown laid out below, and its preferred height
// of 80 keeps that height inside a layout group. Its label starts without text.
engine::Prefab LanguageEntry() {
  return {"LanguageEntry", [](engine::GameObject& g) {
            auto& rt = g.AddComponent<engine::RectTransform>();
            rt.SetSizeDelta({200, 80});
            AddPanel(rt, kButton);
            g.AddComponent<engine::Button>();
            g.AddComponent<engine::LayoutElement>().SetPreferredHeight(80);
            ui::Label(ui::Rect(rt, {.name = "Text", .anchors = ui::kStretch}), {.fontSize = 40});
          }};
}

// Wraps a controller method as a listener without arguments. The reference is captured by value
// and asked again at each press, so a press does nothing once Get returns null.
template <class F>
std::function<void()> Call(engine::Ref<GameSettingsController> c, F method) {
  return [c, method] {
    if (auto* controller = c.Get()) (controller->*method)();
  };
}

// The switches: each row is named by its preference key.
using C = GameSettingsController;
// One switch: its row's object name, its label text and the controller methods for its two states.
struct SwitchRow {
  const char* key;
  const char* signature;
  void (C::*on)();
  void (C::*off)();
};
// The position in this table ties things together: row i is laid out as the i-th row from the top,
// stored in switches[i] and wired to the methods of entry i. Reordering entries moves the rows but
// keeps each wired to its own methods.
const SwitchRow kSwitchRows[] = {
    {GameSettingsDefinitions::SubtitlesToggle, "SettingsSubtitles|Regular", &C::SubtitlesOn,
     &C::SubtitlesOff},
    {GameSettingsDefinitions::MusicToggle, "SettingsMusic|Regular", &C::MusicOn, &C::MusicOff},
    {GameSettingsDefinitions::ItemsSoundToggle, "SettingsItemsSound|Regular", &C::ItemsSoundOn,
     &C::ItemsSoundOff},
    {GameSettingsDefinitions::VideoSoundToggle, "SettingsVideoSound|Regular", &C::VideoSoundOn,
     &C::VideoSoundOff},
    {GameSettingsDefinitions::InterfaceSoundToggle, "SettingsInterfaceSound|Regular", &C::InterfaceSoundOn,
     &C::InterfaceSoundOff}};
// Derived from the table, so the widget array and both loops follow when a row is added. The row
// positions do not: they are computed for five rows of 90 in an area 450 high.
constexpr std::size_t kSwitchCount = std::size(kSwitchRows);

// What the settings' layout made, for their wiring and installers.
struct SettingsWidgets {
  engine::Button *open = nullptr, *closeArea = nullptr, *closePanel = nullptr, *about = nullptr,
                 *rateUs = nullptr, *logOut = nullptr, *descriptionBack = nullptr;
  // Filled in the order of kSwitchRows; WireSettings relies on the same index.
  std::array<ToggleView*, kSwitchCount> switches{};
  engine::RectTransform *backdrop = nullptr, *closeAll = nullptr, *panel = nullptr, *toggles = nullptr,
                        *description = nullptr;
  engine::CanvasGroup *panelGroup = nullptr, *descriptionGroup = nullptr;
  engine::VerticalLayoutGroup* column = nullptr;
  engine::Text* version = nullptr;
  CustomDropdown* dropdown = nullptr;
};

// Out of view, and taking no presses, until it slides in.
constexpr ui::GroupDesc kHidden{.alpha = 0, .interactable = false, .blocksRaycasts = false};

// T picks the label component: plain text by default, or LocalizedText for captions given as a
// text signature.
template <class T = engine::Text>
T& Text(engine::RectTransform& parent, const char* name, engine::Rect area, engine::Vector2 parentSize,
        const ui::LabelDesc& desc) {
  return ui::Label<T>(ui::Rect(parent, {.name = name, .anchors = ui::Area(area, parentSize)}), desc);
}

engine::Button& PanelButton(engine::RectTransform& parent, const char* name, engine::Rect area,
                            engine::Vector2 parentSize, engine::Color color, const ui::LabelDesc& caption) {
  return ui::TextButton<LocalizedText>(
             parent.gameObject(),
             {.name = name, .anchors = ui::Area(area, parentSize), .color = color, .caption = caption})
      .button;
}

// A row of the switches: its label, and the switch's track with the knob.
ToggleView& SwitchRowView(engine::RectTransform& toggles, std::size_t i) {
  // Row i has its bottom at 360 - 90 * i: the first row spans 360 to 450, the fifth 0 to 90, so
  // five rows fill the area exactly. The width and the 580 by 450 parent size must match the
  // SettingsToggles area.
  const engine::Vector2 rowSize{580, 90};
  auto& row = ui::Rect(
      toggles,
      {.name = kSwitchRows[i].key,
       .anchors = ui::Area({0, 360.f - 90.f * static_cast<float>(i), rowSize.x, rowSize.y}, {580, 450})});
  Text<LocalizedText>(
      row, "Label", {10, 5, 400, 80}, rowSize,
      {.text = kSwitchRows[i].signature, .fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft});
  auto& view = row.gameObject().AddComponent<ToggleView>();
  auto& track = ui::Rect(row, {.name = "Switch", .anchors = ui::Area({440, 15, 130, 60}, rowSize)});
  auto& trackImage =
      ui::Image(track, {.sprite = SwitchArt().toggleOnSprite, .type = engine::Image::Type::Sliced});
  // The press goes to the view, not to the controller; WireSettings listens to the view's on and
  // off events instead. The reference is tested at each press in case the view is gone.
  engine::Ref<ToggleView> ref(&view);
  ui::Button(track).onClick.AddPersistentListener([ref] {
    if (ref) ref->OnToggleClickEvent();
  });
  // Starts in the on position, matching the on sprite given to the track: the centre is 32 right
  // of the middle of a 130 wide track, so the 48 wide knob ends 9 short of its right end. The knob
  // takes no raycasts, which leaves presses on it to the track's button.
  auto& knob = ui::Rect(track, {.name = "Knob", .position = {32, 0}, .size = {48, 48}});
  ui::Image(knob, {.sprite = GetUiArt().circle, .raycastTarget = false});
  view.toggleRect = &knob;
  view.toggleBackground = &trackImage;
  view.config = &SwitchArt();
  return view;
}

// The settings button over the menu, the panel it slides in and the description screen.
SettingsWidgets LayOutSettings(engine::RectTransform& root) {
  // Creation order is also stacking order among siblings: the backdrop covers the menu, the close
  // area lies over the backdrop, and the panel and description come after both.
  SettingsWidgets out;
  out.open = &PanelButton(root, "SettingsButton", {1730, 990, 170, 76}, {1920, 1080}, kButton,
                          {.text = "SettingsButton|Bold", .fontSize = 28});
  // The menu dims while the panel is out; beside the panel, a press closes it.
  out.backdrop = &ui::Rect(root, {.name = "SettingsBackdrop", .anchors = ui::kStretch});
  ui::Image(*out.backdrop, {.color = {0, 0, 0, 0.35f}});
  // Backdrop and close area start inactive, or they would dim the menu and catch its presses
  // before the panel is opened. The installer receives both objects.
  out.backdrop->gameObject().SetActive(false);
  out.closeAll = &ui::Rect(root, {.name = "CloseSettingsButtonObj", .anchors = ui::kStretch});
  // Stops short of the panel: in a 1920 wide layout the panel's centre is at 960 + 600 = 1560, so
  // it begins at 1560 - 320 = 1240, 20 to the right of this area. A press on the panel therefore
  // never lands here.
  auto& closeArea = ui::Rect(
      *out.closeAll, {.name = "CloseSettingsButton", .anchors = ui::Area({0, 0, 1220, 1080}, {1920, 1080})});
  // Fully transparent: it gives the button a graphic to be pressed on without showing anything.
  ui::Image(closeArea, {.color = engine::Color(0, 0, 0, 0)});
  out.closeArea = &ui::Button(closeArea);
  out.closeAll->gameObject().SetActive(false);

  auto& panel = ui::Rect(root, {.name = "SettingsPanel", .position = kPanelPosition, .size = kPanelSize});
  out.panel = &panel;
  AddPanel(panel, kWindow);
  out.panelGroup = &ui::Group(panel, kHidden);
  Text<LocalizedText>(
      panel, "SettingsTitle", {40, 800, 460, 80}, kPanelSize,
      {.text = "SettingsTitle|Bold", .fontSize = 52, .alignment = engine::TextAnchor::MiddleLeft});
  out.closePanel = &ui::TextButton(panel.gameObject(), {.name = "CloseSettingsPanelButton",
                                                        .anchors = ui::Area({540, 810, 70, 70}, kPanelSize),
                                                        .color = kButton,
                                                        .caption = {.text = "X", .fontSize = 40}})
                        .button;
  // Spans 340 to 790 in the panel, between the language row, which ends at 330, and the title,
  // which starts at 800. A taller list of switches needs room made here first.
  out.toggles =
      &ui::Rect(panel, {.name = "SettingsToggles", .anchors = ui::Area({30, 340, 580, 450}, kPanelSize)});
  for (std::size_t i = 0; i < kSwitchCount; ++i) out.switches[i] = &SwitchRowView(*out.toggles, i);

  // Created without text; the installer gets it as gameVersionText.
  out.version =
      &Text(panel, "GameVersionText", {40, 20, 560, 50}, kPanelSize,
            {.fontSize = 26, .color = {1, 1, 1, 0.7f}, .alignment = engine::TextAnchor::MiddleLeft});
  // The two buttons share a line: 40 to 310 here and 330 to 600 for the next, which leaves a gap
  // of 20 and margins of 40 in the 640 wide panel.
  out.about = &PanelButton(panel, "SettingsAboutButton", {40, 160, 270, 76}, kPanelSize, kButton,
                           {.text = "SettingsAbout|Bold", .fontSize = 30});
  out.rateUs = &PanelButton(panel, "SettingsRateUsButton", {330, 160, 270, 76}, kPanelSize, kButton,
                            {.text = "SettingsRateUs|Bold", .fontSize = 30});
  out.logOut = &PanelButton(panel, "SettingsLogOutButton", {40, 75, 560, 76}, kPanelSize, kAccent,
                            {.text = "SettingsLogOut|Bold", .fontSize = 30});

  // Language, last: its list opens over the buttons below it.
  Text<LocalizedText>(
      panel, "SettingsLanguage", {40, 250, 320, 80}, kPanelSize,
      {.text = "SettingsLanguage|Regular", .fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft});
  out.dropdown = &AddDropdown(panel.gameObject(), "LanguageDropdown", {400, 250, 200, 80}, kPanelSize,
                              kAccent, "EN", 40, "LanguageLabel", "LanguageList");
  // Static because the dropdown keeps only a pointer to it, which must stay valid after this
  // function returns. Every build shares this one object.
  static CustomDropdownElementsConfig languages{LanguageEntry(), {{"EN", nullptr}, {"RU", nullptr}}};
  out.dropdown->config = &languages;

  // The description screen, where the panel stands once it has slid aside.
  auto& description =
      ui::Rect(root, {.name = "SettingsDescription", .position = kPanelPosition, .size = kPanelSize});
  out.description = &description;
  AddPanel(description, kWindow);
  out.descriptionGroup = &ui::Group(description, kHidden);
  auto& content = ui::Rect(
      description, {.name = "DescriptionContent", .anchors = ui::Area({40, 150, 560, 720}, kPanelSize)});
  out.column = &content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  // The group sets the children's width but leaves their height alone, so the sizes given below
  // hold: 80 for the title, 20 of spacing and 560 for the text make 660, within the 720 high
  // content area.
  out.column->SetSpacing(20);
  out.column->SetChildControlWidth(true);
  out.column->SetChildControlHeight(false);
  out.column->SetChildForceExpandHeight(false);
  ui::Label<LocalizedText>(ui::Rect(content, {.name = "AboutTitle", .size = {560, 80}}),
                           {.text = "AboutTitle|Bold", .fontSize = 48});
  ui::Label<LocalizedText>(
      ui::Rect(content, {.name = "AboutText", .size = {560, 560}}),
      {.text = "AboutText|Regular", .fontSize = 32, .alignment = engine::TextAnchor::UpperLeft});
  out.descriptionBack = &PanelButton(description, "DescriptionBackButton", {40, 40, 560, 90}, kPanelSize,
                                     kButton, {.text = "SettingsBack|Bold", .fontSize = 34});
  return out;
}

// The buttons and switches call the controller.
void WireSettings(const SettingsWidgets& w, GameSettingsController& controller) {
  // Captured by each listener in place of a bare pointer, so the listeners can tell when the
  // controller is gone.
  engine::Ref<GameSettingsController> c(&controller);
  // The first entry fixes the pair type for the whole list, so each further method must have the
  // same signature as OpenSettingsPanel. The close area and the panel's X share one method.
  for (auto [button, method] : {std::pair{w.open, &C::OpenSettingsPanel},
                                {w.closeArea, &C::CloseSettingsPanel},
                                {w.closePanel, &C::CloseSettingsPanel},
                                {w.about, &C::OpenSettingsDescriptionScreen},
                                {w.rateUs, &C::RateUs},
                                {w.logOut, &C::LogOut},
                                {w.descriptionBack, &C::CloseSettingsDescriptionScreen}})
    button->onClick.AddPersistentListener(Call(c, method));
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    w.switches[i]->ToggleStateOnEvent.AddPersistentListener(Call(c, kSwitchRows[i].on));
    w.switches[i]->ToggleStateOffEvent.AddPersistentListener(Call(c, kSwitchRows[i].off));
  }
}

}  // namespace

GameSettingsObjects BuildGameSettings(engine::GameObject& ws, engine::GameObject& installers,
                                      std::vector<engine::GameObject*> userPanelObjects) {
  GameSettingsObjects out;
  auto& root = ui::Rect(ws, {.name = "GameSettings", .anchors = ui::kStretch});
  // Added before the layout because the wiring needs both the controller and the finished widgets.
  auto& controller = root.gameObject().AddComponent<GameSettingsController>();
  out.controller = &controller;
  const SettingsWidgets w = LayOutSettings(root);
  WireSettings(w, controller);

  // The animations get the rectangles to move, while the other installer gets the canvas groups of
  // the same two screens.
  auto& animations = installers.AddComponent<GameSettingsAnimationInstaller>();
  animations.settingsPanelRect = w.panel;
  animations.detailedDescriptionScreenRect = w.description;

  auto& installer = installers.AddComponent<GameSettingsInstaller>();
  installer.controller = &controller;
  installer.userPanelObjects = std::move(userPanelObjects);
  // The installer takes whole objects here, not the button or rectangle components. For closing it
  // gets the full-screen parent, so switching that off takes the press area with it.
  installer.settingsButtonObj = &w.open->gameObject();
  installer.closeSettingsBigButtonObj = &w.closeAll->gameObject();
  installer.backdrop = &w.backdrop->gameObject();
  installer.toggleButtonsContent = w.toggles;
  installer.settingsPanelCanvas = w.panelGroup;
  installer.detailedDescriptionScreenCanvas = w.descriptionGroup;
  installer.descriptionVerticalLayoutGroup = w.column;
  installer.gameVersionText = w.version;
  installer.languageDropdown = w.dropdown;
  out.installer = &installer;
  return out;
}

}  // namespace tickle
