/*
 * Lays out the pause button and the pause window from a table of rectangles, then wires them to
 * the controller and the installer. LayOutPauseWindow only creates objects and returns pointers to
 * them; BuildGamePauseWindow fills the installer's references and connects each sound toggle to
 * its pair of controller methods. Free play gets the same window from an adjusted copy of the
 * table, while KeepResumeAndQuitOnly changes a window that is already built.
 */
#include "games/common/layout/GamePauseLayout.h"

#include "games/common/GameSceneBase.h"
#include "ui/input/CustomButton.h"
#include "ui/layout/Ui.h"
#include "ui/input/ExclusiveTouchArea.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
namespace L = pause_layout;
using engine::Vector2;

Vector2 SizeOf(const L::Box& b) { return {b.area.width, b.area.height}; }

engine::Image& Panel(engine::RectTransform& rect, engine::Color color, bool raycastTarget = true) {
  return ui::Image(rect, {.sprite = GetUiArt().roundedPanel,
                          .color = color,
                          .type = engine::Image::Type::Sliced,
                          .raycastTarget = raycastTarget});
}

// A touch-routed button: a panel (with its caption when it has one), laid out by offsets as
// touch areas compute.
CustomButton& TouchButton(engine::GameObject& parent, const L::Box& box, Vector2 parentSize,
                          engine::Color color) {
  // InsetArea needs the parent's size to turn the box into offsets, so parentSize must be the size
  // of the box that `parent` was laid out with.
  engine::RectTransform& rt = ui::Rect(parent, ui::InsetArea(box.name, box.area, parentSize));
  Panel(rt, color);
  return rt.gameObject().AddComponent<CustomButton>();
}
LocalizedText& Caption(CustomButton& button, const char* signature) {
  return ui::Label<LocalizedText>(ui::Rect(button.gameObject(), {.name = "Caption", .anchors = ui::kStretch}),
                                  {.text = signature, .fontSize = 44, .minFontSize = CaptionMinSize(44)});
}

// The config is made at the first call and shared by all the toggles. The views keep its address,
// so it has to be static rather than a local value.
const ToggleConfig& SwitchArt() {
  // The settings panel's look: on and off read the same everywhere.
  static const ToggleConfig config{GetUiArt().switchOn, GetUiArt().switchOff};
  return config;
}

// What the window's wiring takes hold of.
struct PauseToggleParts {
  ToggleView* view = nullptr;
  CustomButton* track = nullptr;
  engine::RectTransform* knob = nullptr;
};
// Pointers to objects the scene owns. They are filled by LayOutPauseWindow and read by
// BuildGamePauseWindow while it wires the window.
struct PauseWindowParts {
  CustomButton* pauseButton = nullptr;
  engine::RectTransform* window = nullptr;
  engine::CanvasGroup* group = nullptr;
  GamePauseController* controller = nullptr;
  CustomButton *resume = nullptr, *restart = nullptr, *tutorial = nullptr, *quit = nullptr;
  LocalizedText* tutorialCaption = nullptr;
  engine::RectTransform* toggleRow = nullptr;
  PauseToggleParts toggles[4];
};

// A sound toggle in its cell of the row: the switch with its knob (in the on position; off
// mirrors it) and the label under it.
PauseToggleParts LayOutToggle(engine::RectTransform& row, const L::PauseWindow& l, int i) {
  // With a row of 720 x 220 a cell is 180 x 220, so the toggles start at x = 0, 180, 360 and 540.
  // The 100 wide switch at x = 40 then sits in the middle of its cell.
  const Vector2 cell{l.toggles.area.width / 4, l.toggles.area.height};
  auto& toggle = ui::Rect(row, ui::InsetArea(l.toggleNames[i].name, {cell.x * i, 0, cell.x, cell.y}, SizeOf(l.toggles)));
  PauseToggleParts parts;
  parts.view = &toggle.gameObject().AddComponent<ToggleView>();
  parts.track = &TouchButton(toggle.gameObject(), l.toggleSwitch, cell, engine::Color::white());
  parts.knob = &ui::Rect(parts.track->gameObject(), {.name = "Knob", .position = {22, 0}, .size = {48, 48}});
  // The knob takes no raycasts, so a press on it counts for the track, which holds the button.
  ui::Image(*parts.knob, {.sprite = GetUiArt().circle, .raycastTarget = false});
  // A longer translation ("Предметы") shrinks to its quarter of the row.
  ui::Label<LocalizedText>(ui::Rect(toggle, {.name = l.toggleLabel.name, .anchors = ui::Area(l.toggleLabel.area, cell)}),
                           {.text = l.toggleNames[i].signature, .fontSize = 36, .minFontSize = CaptionMinSize(36)});
  return parts;
}

// The pause button and the hidden window, as drawn.
PauseWindowParts LayOutPauseWindow(engine::GameObject& workspace, const L::PauseWindow& l) {
  PauseWindowParts p;
  // The button is a child of the workspace, not of the window, so the window's alpha does not
  // affect it.
  p.pauseButton = &TouchButton(workspace, l.pauseButton, {1920, 1080}, l.button);
  auto& bars = ui::Label(ui::Rect(p.pauseButton->gameObject(), {.name = "Bars", .anchors = ui::kStretch}),
                         {.text = "II", .fontSize = 52});
  bars.SetFontStyle(engine::FontStyle::Bold);
  // The window hides the button by its image (while it shows, and once play has ended).
  auto& follow = p.pauseButton->gameObject().AddComponent<LabelShownWithImage>();
  follow.image = p.pauseButton->gameObject().GetComponent<engine::Image>();
  follow.label = &bars;

  p.window = &ui::Rect(workspace, {.name = "PauseWindow", .anchors = ui::kStretch});
  p.group = &p.window->gameObject().AddComponent<engine::CanvasGroup>();
  // The window is hidden by alpha alone and its object stays active.
  p.group->SetAlpha(0);
  p.controller = &p.window->gameObject().AddComponent<GamePauseController>();
  // The dimmed backdrop takes every touch that misses the window's buttons while it shows, so
  // nothing under it (the game's gestures, its touch areas) answers.
  auto& backdrop = ui::Rect(*p.window, {.name = "PauseBackground", .anchors = ui::kStretch});
  // The picture itself is no raycast target; the ExclusiveTouchArea on the same object is what
  // takes the touches.
  Panel(backdrop, l.backdrop, false);
  backdrop.gameObject().AddComponent<ExclusiveTouchArea>();

  auto& panel = ui::Rect(*p.window, ui::InsetArea(l.window.name, l.window.area));
  Panel(panel, l.panel, false);
  const Vector2 size = SizeOf(l.window);
  ui::Label<LocalizedText>(ui::Rect(panel, {.name = l.title.name, .anchors = ui::Area(l.title.area, size)}),
                           {.text = l.titleSignature, .fontSize = 64});
  p.resume = &TouchButton(panel.gameObject(), l.resume.box, size, l.accent);
  Caption(*p.resume, l.resume.signature);
  p.restart = &TouchButton(panel.gameObject(), l.restart.box, size, l.button);
  Caption(*p.restart, l.restart.signature);
  p.tutorial = &TouchButton(panel.gameObject(), l.tutorial.box, size, l.button);
  // This caption is the one kept, because the installer needs a reference to it as well as to its
  // button.
  p.tutorialCaption = &Caption(*p.tutorial, l.tutorial.signature);
  p.quit = &TouchButton(panel.gameObject(), l.quit.box, size, l.button);
  Caption(*p.quit, l.quit.signature);

  p.toggleRow = &ui::Rect(panel, ui::InsetArea(l.toggles.name, l.toggles.area, size));
  // The index is the toggle's place in the row, and BuildGamePauseWindow uses the same index to
  // pick the controller methods.
  for (int i = 0; i < 4; ++i) p.toggles[i] = LayOutToggle(*p.toggleRow, l, i);
  return p;
}

}  // namespace

GamePauseWindowBuilt BuildGamePauseWindow(engine::GameObject& workspace, engine::GameObject& installersObject,
                                          const L::PauseWindow& l) {
  GamePauseWindowBuilt built;
  auto& installer = installersObject.AddComponent<GamePauseInstaller>();
  built.installer = &installer;
  const PauseWindowParts p = LayOutPauseWindow(workspace, l);
  built.window = &p.window->gameObject();

  installer.pauseButton = p.pauseButton;
  installer.pauseCanvasGroup = p.group;
  installer.controller = p.controller;
  installer.resumeButton = p.resume;
  installer.restartButton = p.restart;
  installer.tutorialButton = p.tutorial;
  installer.tutorialLocalizedText = p.tutorialCaption;
  installer.quitButton = p.quit;
  installer.toggleButtonsContent = p.toggleRow;
  for (int i = 0; i < 4; ++i) {
    ToggleView& view = *p.toggles[i].view;
    view.toggleRect = p.toggles[i].knob;
    // The background is the image that TouchButton put on the track, so the track must have been
    // laid out before this lookup.
    view.toggleBackground = p.toggles[i].track->gameObject().GetComponent<engine::Image>();
    view.config = &SwitchArt();
    // The listener holds a Ref and tests it, so a click that comes after the view is gone does
    // nothing.
    engine::Ref<ToggleView> ref(&view);
    p.toggles[i].track->onClick.AddPersistentListener([ref] {
      if (ref) ref->OnToggleClickEvent();
    });
    built.toggles[i] = &view;
  }
  // Each toggle drives its switch pair on the controller.
  engine::Ref<GamePauseController> controller(p.controller);
  using On = void (GamePauseController::*)();
  // The order must match toggleNames in the layout, since only the index joins them. Index 2, for
  // instance, is "VideoSoundToggle" and gets VideoSoundOn and VideoSoundOff; swapping two entries
  // in one list alone would make a toggle switch another sound.
  const std::pair<On, On> pairs[4] = {
      {&GamePauseController::MusicOn, &GamePauseController::MusicOff},
      {&GamePauseController::ItemsSoundOn, &GamePauseController::ItemsSoundOff},
      {&GamePauseController::VideoSoundOn, &GamePauseController::VideoSoundOff},
      {&GamePauseController::InterfaceSoundOn, &GamePauseController::InterfaceSoundOff}};
  for (int i = 0; i < 4; ++i) {
    // The method pointer is copied into the listener because `pairs` is gone once this function
    // returns.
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
  // This is a copy, so the shared table keeps the full window's numbers.
  L::PauseWindow layout = L::kPauseWindow;
  // Two rows of 110 fall away: 520 - 300 = 220. The window goes from y = 110, height 860 to y =
  // 220, height 640, so its middle stays at 540.
  const float rows = layout.restart.box.area.y - layout.quit.box.area.y;
  layout.window.area.y += rows / 2;
  layout.window.area.height -= rows;
  // Boxes are measured from the window's bottom edge, so what stood above the lost rows moves down
  // by them: the title from 750 to 530, resume from 630 to 410. Quit stays at 300, one row of 110
  // below resume.
  layout.title.area.y -= rows;
  layout.resume.box.area.y -= rows;
  GamePauseWindowBuilt built = BuildGamePauseWindow(workspace, installersObject, layout);
  // The two buttons are built and then switched off, so the installer's references to them are
  // still set.
  if (auto* restart = built.installer->restartButton.Get()) restart->gameObject().SetActive(false);
  if (auto* tutorial = built.installer->tutorialButton.Get()) tutorial->gameObject().SetActive(false);
  return built;
}

// Unlike BuildFreeplayPauseWindow, this keeps the window's height and the places of title and
// resume; only quit moves, up into restart's place.
void KeepResumeAndQuitOnly(const GamePauseWindowBuilt& pause) {
  GamePauseInstaller* installer = pause.installer;
  // If the installer or one of the three buttons is missing, nothing is changed at all.
  if (!installer || !installer->restartButton || !installer->tutorialButton || !installer->quitButton) return;
  auto* restart = installer->restartButton->gameObject().GetComponent<engine::RectTransform>();
  auto* quit = installer->quitButton->gameObject().GetComponent<engine::RectTransform>();
  // Offsets are measured from the anchors, so both have to be copied for quit to land exactly on
  // restart's rectangle. In the default layout that takes it from y = 300 to y = 520.
  quit->SetAnchors(restart->anchorMin(), restart->anchorMax());
  quit->SetOffsetMin(restart->offsetMin());
  quit->SetOffsetMax(restart->offsetMax());
  installer->restartButton->gameObject().SetActive(false);
  installer->tutorialButton->gameObject().SetActive(false);
}

}  // namespace tickle
