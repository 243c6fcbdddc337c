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

const ToggleConfig& SwitchArt() {
  static const ToggleConfig config{GetUiArt().switchOn, GetUiArt().switchOff};
  return config;
}

engine::Prefab LanguageEntry() {
  return {"LanguageEntry", [](engine::GameObject& g) {
            auto& rt = g.AddComponent<engine::RectTransform>();
            rt.SetSizeDelta({200, 80});
            AddPanel(rt, kButton);
            g.AddComponent<engine::Button>();
            g.AddComponent<engine::LayoutElement>().SetPreferredHeight(80);
            AddLabel(g, "Text", {0, 0, 200, 80}, {200, 80}, "", 40);
          }};
}

template <class F>
std::function<void()> Call(engine::Ref<GameSettingsController> c, F method) {
  return [c, method] {
    if (auto* controller = c.Get()) (controller->*method)();
  };
}

}  // namespace

GameSettingsObjects BuildGameSettings(engine::GameObject& ws, engine::GameObject& installers,
                                      std::vector<engine::GameObject*> userPanelObjects) {
  GameSettingsObjects out;
  engine::GameObject& root = CreateStretched(ws, "GameSettings").gameObject();
  auto& controller = root.AddComponent<GameSettingsController>();
  out.controller = &controller;
  engine::Ref<GameSettingsController> c(&controller);
  using C = GameSettingsController;

  engine::Button& open =
      AddTextButton<LocalizedText>(root, "SettingsButton", {1730, 990, 170, 76}, {1920, 1080}, kButton,
                                   "SettingsButton|Bold", 28, Call(c, &C::OpenSettingsPanel));
  // The menu dims while the panel is out; beside the panel, a press closes it.
  engine::RectTransform& backdrop = CreateStretched(root, "SettingsBackdrop");
  backdrop.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(0, 0, 0, 0.35f));
  backdrop.gameObject().SetActive(false);
  engine::RectTransform& closeAll = CreateStretched(root, "CloseSettingsButtonObj");
  engine::RectTransform& closeArea =
      CreateInArea(closeAll.gameObject(), "CloseSettingsButton", {0, 0, 1220, 1080});
  ui::Image(closeArea, {.color = engine::Color(0, 0, 0, 0)});
  ui::Button(closeArea).onClick.AddPersistentListener(Call(c, &C::CloseSettingsPanel));
  closeAll.gameObject().SetActive(false);

  engine::RectTransform& panel =
      ui::Rect(root, {.name = "SettingsPanel", .position = kPanelPosition, .size = kPanelSize});
  AddPanel(panel, kWindow);
  auto& panelGroup = panel.gameObject().AddComponent<engine::CanvasGroup>();
  panelGroup.SetAlpha(0);
  panelGroup.SetInteractable(false);
  panelGroup.SetBlocksRaycasts(false);
  engine::GameObject& p = panel.gameObject();
  AddLabel<LocalizedText>(p, "SettingsTitle", {40, 800, 460, 80}, kPanelSize, "SettingsTitle|Bold", 52,
                          engine::Color::white(), engine::TextAnchor::MiddleLeft);
  AddTextButton(p, "CloseSettingsPanelButton", {540, 810, 70, 70}, kPanelSize, kButton, "X", 40,
                Call(c, &C::CloseSettingsPanel));

  // The switches: each row is named by its preference key.
  engine::RectTransform& toggles = CreateInArea(p, "SettingsToggles", {30, 340, 580, 450}, kPanelSize);
  struct Row {
    const char* key;
    const char* signature;
    void (C::*on)();
    void (C::*off)();
  };
  const Row rows[] = {
      {GameSettingsDefinitions::SubtitlesToggle, "SettingsSubtitles|Regular", &C::SubtitlesOn,
       &C::SubtitlesOff},
      {GameSettingsDefinitions::MusicToggle, "SettingsMusic|Regular", &C::MusicOn, &C::MusicOff},
      {GameSettingsDefinitions::ItemsSoundToggle, "SettingsItemsSound|Regular", &C::ItemsSoundOn,
       &C::ItemsSoundOff},
      {GameSettingsDefinitions::VideoSoundToggle, "SettingsVideoSound|Regular", &C::VideoSoundOn,
       &C::VideoSoundOff},
      {GameSettingsDefinitions::InterfaceSoundToggle, "SettingsInterfaceSound|Regular", &C::InterfaceSoundOn,
       &C::InterfaceSoundOff}};
  const engine::Vector2 rowSize{580, 90};
  for (int i = 0; i < 5; ++i) {
    engine::RectTransform& row = CreateInArea(toggles.gameObject(), rows[i].key,
                                              {0, 360.f - 90.f * i, rowSize.x, rowSize.y}, {580, 450});
    AddLabel<LocalizedText>(row.gameObject(), "Label", {10, 5, 400, 80}, rowSize, rows[i].signature, 34,
                            engine::Color::white(), engine::TextAnchor::MiddleLeft);
    auto& view = row.gameObject().AddComponent<ToggleView>();
    engine::RectTransform& track = CreateInArea(row.gameObject(), "Switch", {440, 15, 130, 60}, rowSize);
    auto& trackImage =
        ui::Image(track, {.sprite = SwitchArt().toggleOnSprite, .type = engine::Image::Type::Sliced});
    engine::Ref<ToggleView> ref(&view);
    ui::Button(track).onClick.AddPersistentListener([ref] {
      if (ref) ref->OnToggleClickEvent();
    });
    engine::RectTransform& knob = ui::Rect(track, {.name = "Knob", .position = {32, 0}, .size = {48, 48}});
    ui::Image(knob, {.sprite = GetUiArt().circle, .raycastTarget = false});
    view.toggleRect = &knob;
    view.toggleBackground = &trackImage;
    view.config = &SwitchArt();
    view.ToggleStateOnEvent.AddPersistentListener(Call(c, rows[i].on));
    view.ToggleStateOffEvent.AddPersistentListener(Call(c, rows[i].off));
  }

  auto& version = AddLabel(p, "GameVersionText", {40, 20, 560, 50}, kPanelSize, "", 26,
                           engine::Color(1, 1, 1, 0.7f), engine::TextAnchor::MiddleLeft);
  AddTextButton<LocalizedText>(p, "SettingsAboutButton", {40, 160, 270, 76}, kPanelSize, kButton,
                               "SettingsAbout|Bold", 30, Call(c, &C::OpenSettingsDescriptionScreen));
  AddTextButton<LocalizedText>(p, "SettingsRateUsButton", {330, 160, 270, 76}, kPanelSize, kButton,
                               "SettingsRateUs|Bold", 30, Call(c, &C::RateUs));
  AddTextButton<LocalizedText>(p, "SettingsLogOutButton", {40, 75, 560, 76}, kPanelSize, kAccent,
                               "SettingsLogOut|Bold", 30, Call(c, &C::LogOut));

  // Language, last: its list opens over the buttons below it.
  AddLabel<LocalizedText>(p, "SettingsLanguage", {40, 250, 320, 80}, kPanelSize, "SettingsLanguage|Regular",
                          34, engine::Color::white(), engine::TextAnchor::MiddleLeft);
  auto& dropdown = AddDropdown(p, "LanguageDropdown", {400, 250, 200, 80}, kPanelSize, kAccent, "EN", 40,
                               "LanguageLabel", "LanguageList");
  static CustomDropdownElementsConfig languages{LanguageEntry(), {{"EN", nullptr}, {"RU", nullptr}}};
  dropdown.config = &languages;

  // The description screen, where the panel stands once it has slid aside.
  engine::RectTransform& description =
      ui::Rect(root, {.name = "SettingsDescription", .position = kPanelPosition, .size = kPanelSize});
  AddPanel(description, kWindow);
  auto& descriptionGroup = description.gameObject().AddComponent<engine::CanvasGroup>();
  descriptionGroup.SetAlpha(0);
  descriptionGroup.SetInteractable(false);
  descriptionGroup.SetBlocksRaycasts(false);
  engine::RectTransform& content =
      CreateInArea(description.gameObject(), "DescriptionContent", {40, 150, 560, 720}, kPanelSize);
  auto& column = content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  column.SetSpacing(20);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(false);
  column.SetChildForceExpandHeight(false);
  auto& aboutTitle = ui::Label<LocalizedText>(ui::Rect(content, {.name = "AboutTitle", .size = {560, 80}}),
                                              {.text = "AboutTitle|Bold", .fontSize = 48});
  (void)aboutTitle;
  ui::Label<LocalizedText>(
      ui::Rect(content, {.name = "AboutText", .size = {560, 560}}),
      {.text = "AboutText|Regular", .fontSize = 32, .alignment = engine::TextAnchor::UpperLeft});
  AddTextButton<LocalizedText>(description.gameObject(), "DescriptionBackButton", {40, 40, 560, 90},
                               kPanelSize, kButton, "SettingsBack|Bold", 34,
                               Call(c, &C::CloseSettingsDescriptionScreen));

  auto& animations = installers.AddComponent<GameSettingsAnimationInstaller>();
  animations.settingsPanelRect = &panel;
  animations.detailedDescriptionScreenRect = &description;

  auto& installer = installers.AddComponent<GameSettingsInstaller>();
  installer.controller = &controller;
  installer.userPanelObjects = std::move(userPanelObjects);
  installer.settingsButtonObj = &open.gameObject();
  installer.closeSettingsBigButtonObj = &closeAll.gameObject();
  installer.backdrop = &backdrop.gameObject();
  installer.toggleButtonsContent = &toggles;
  installer.settingsPanelCanvas = &panelGroup;
  installer.detailedDescriptionScreenCanvas = &descriptionGroup;
  installer.descriptionVerticalLayoutGroup = &column;
  installer.gameVersionText = &version;
  installer.languageDropdown = &dropdown;
  out.installer = &installer;
  return out;
}

}  // namespace tickle
