#include "games/common/layout/GamePauseLayout.h"

#include "ui/input/CustomButton.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = pause_layout;
using engine::Vector2;

Vector2 SizeOf(const L::Box& b) { return {b.area.width, b.area.height}; }

// A touch-routed button: a panel with its caption, laid out by offsets as touch areas compute.
CustomButton& AddButton(engine::GameObject& parent, const L::Box& box, Vector2 parentSize,
                        engine::Color color, const char* signature, LocalizedText** captionOut = nullptr) {
  engine::RectTransform& rt = CreateInAreaByOffsets(parent, box.name, box.area, parentSize);
  AddPanel(rt, color);
  auto& button = rt.gameObject().AddComponent<CustomButton>();
  if (signature) {
    auto& caption = AddLabel<LocalizedText>(
        rt.gameObject(), "Caption", {0, 0, box.area.width, box.area.height}, SizeOf(box), signature, 44);
    FitToBox(caption, CaptionMinSize(44));
    if (captionOut) *captionOut = &caption;
  }
  return button;
}

const ToggleConfig& SwitchArt() {
  // The settings panel's look: on and off read the same everywhere.
  static const ToggleConfig config{GetUiArt().switchOn, GetUiArt().switchOff};
  return config;
}
}  // namespace

GamePauseWindowBuilt BuildGamePauseWindow(engine::GameObject& workspace, engine::GameObject& installersObject,
                                          const L::PauseWindow& l) {
  GamePauseWindowBuilt built;
  auto& installer = installersObject.AddComponent<GamePauseInstaller>();
  built.installer = &installer;

  CustomButton& pause = AddButton(workspace, l.pauseButton, {1920, 1080}, l.button, nullptr);
  AddLabel(pause.gameObject(), "Bars", {0, 0, l.pauseButton.area.width, l.pauseButton.area.height},
           SizeOf(l.pauseButton), "II", 52)
      .SetFontStyle(engine::FontStyle::Bold);
  installer.pauseButton = &pause;

  engine::RectTransform& root = CreateStretched(workspace, "PauseWindow");
  built.window = &root.gameObject();
  auto& group = root.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  installer.pauseCanvasGroup = &group;
  installer.controller = &root.gameObject().AddComponent<GamePauseController>();
  AddPanel(CreateStretched(root.gameObject(), "PauseBackground"), l.backdrop).SetRaycastTarget(false);

  engine::RectTransform& panel = CreateInAreaByOffsets(root.gameObject(), l.window.name, l.window.area);
  AddPanel(panel, l.panel).SetRaycastTarget(false);
  const Vector2 size = SizeOf(l.window);
  engine::GameObject& p = panel.gameObject();
  AddLabel<LocalizedText>(p, l.title.name, l.title.area, size, l.titleSignature, 64);
  installer.resumeButton = &AddButton(p, l.resume.box, size, l.accent, l.resume.signature);
  installer.restartButton = &AddButton(p, l.restart.box, size, l.button, l.restart.signature);
  installer.tutorialButton =
      &AddButton(p, l.tutorial.box, size, l.button, l.tutorial.signature, &installer.tutorialLocalizedText);
  installer.quitButton = &AddButton(p, l.quit.box, size, l.button, l.quit.signature);

  engine::RectTransform& row = CreateInAreaByOffsets(p, l.toggles.name, l.toggles.area, size);
  installer.toggleButtonsContent = &row;
  const Vector2 cell{l.toggles.area.width / 4, l.toggles.area.height};
  for (int i = 0; i < 4; ++i) {
    engine::RectTransform& toggle = CreateInAreaByOffsets(row.gameObject(), l.toggleNames[i].name,
                                                          {cell.x * i, 0, cell.x, cell.y}, SizeOf(l.toggles));
    auto& view = toggle.gameObject().AddComponent<ToggleView>();
    CustomButton& knobTrack =
        AddButton(toggle.gameObject(), l.toggleSwitch, cell, engine::Color::white(), nullptr);
    engine::RectTransform& knob = engine::CreateUIObject(knobTrack.gameObject(), "Knob");
    knob.SetSizeDelta({48, 48});
    knob.SetAnchoredPosition({22, 0});  // the on position; off mirrors it
    auto& knobImage = knob.gameObject().AddComponent<engine::Image>();
    knobImage.SetSprite(GetUiArt().circle);
    knobImage.SetRaycastTarget(false);
    view.toggleRect = &knob;
    view.toggleBackground = knobTrack.gameObject().GetComponent<engine::Image>();
    view.config = &SwitchArt();
    engine::Ref<ToggleView> ref(&view);
    knobTrack.onClick.AddPersistentListener([ref] {
      if (ref) ref->OnToggleClickEvent();
    });
    // A longer translation ("Предметы") shrinks to its quarter of the row.
    FitToBox(AddLabel<LocalizedText>(toggle.gameObject(), l.toggleLabel.name, l.toggleLabel.area, cell,
                                     l.toggleNames[i].signature, 36),
             CaptionMinSize(36));
    built.toggles[i] = &view;
  }
  // Each toggle drives its switch pair on the controller.
  engine::Ref<GamePauseController> controller(installer.controller.Get());
  using On = void (GamePauseController::*)();
  const std::pair<On, On> pairs[4] = {
      {&GamePauseController::MusicOn, &GamePauseController::MusicOff},
      {&GamePauseController::ItemsSoundOn, &GamePauseController::ItemsSoundOff},
      {&GamePauseController::VideoSoundOn, &GamePauseController::VideoSoundOff},
      {&GamePauseController::InterfaceSoundOn, &GamePauseController::InterfaceSoundOff}};
  for (int i = 0; i < 4; ++i) {
    built.toggles[i]->ToggleStateOnEvent.AddPersistentListener([controller, on = pairs[i].first] {
      if (controller) (controller.Get()->*on)();
    });
    built.toggles[i]->ToggleStateOffEvent.AddPersistentListener([controller, off = pairs[i].second] {
      if (controller) (controller.Get()->*off)();
    });
  }
  return built;
}

GamePauseWindowBuilt BuildFreeplayPauseWindow(engine::GameObject& workspace, engine::GameObject& installersObject) {
  L::PauseWindow layout = L::kPauseWindow;
  const float rows = layout.restart.box.area.y - layout.quit.box.area.y;
  layout.window.area.y += rows / 2;
  layout.window.area.height -= rows;
  layout.title.area.y -= rows;
  layout.resume.box.area.y -= rows;
  GamePauseWindowBuilt built = BuildGamePauseWindow(workspace, installersObject, layout);
  if (auto* restart = built.installer->restartButton.Get()) restart->gameObject().SetActive(false);
  if (auto* tutorial = built.installer->tutorialButton.Get()) tutorial->gameObject().SetActive(false);
  return built;
}

}  // namespace tickle
