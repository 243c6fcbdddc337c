/*
 * Builds what the player sees in each tutorial: a dimming overlay, the real game's screen with
 * some of its parts switched off, then the tutorial's own panels, gesture hints and speech window.
 * The two public builders follow the same path through Overlay, PanelText and Common and return
 * plain pointers to the created objects for the scripts to drive. The tickle tutorial makes its
 * own arrow, while the explore tutorial borrows the one on the game's screen. Sibling order
 * decides what covers what, so each builder finishes by reordering.
 */
#include "games/tutorial/layout/TutorialLayout.h"

#include <cmath>
#include <string>

#include "games/explore/layout/ExploreGameLayout.h"
#include "games/tickle/layout/TickleGameLayout.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiFactory.h"

namespace tickle {
namespace {

const engine::Color kPanel{0.1f, 0.07f, 0.16f, 0.85f};
const engine::Color kWindow{0.98f, 0.95f, 0.9f, 1};
const engine::Color kInk{0.2f, 0.12f, 0.25f, 1};

// Places a child at a fixed rectangle of its parent. The pivot decides which point of the
// rectangle its position refers to: the centre by default, the bottom centre for the arrow.
engine::RectTransform& Fixed(engine::GameObject& parent, const std::string& name, engine::Rect area,
                             engine::Vector2 pivot = {0.5f, 0.5f}) {
  return ui::Rect(parent, ui::FixedArea(name, area, pivot));
}

// Sliced drawing keeps the rounded corners' shape at different sizes; with raycastTarget off the
// panel lets touches through to what lies below.
engine::Image& Panel(engine::RectTransform& rect, engine::Color color) {
  return ui::Image(rect, {.sprite = GetUiArt().roundedPanel,
                          .color = color,
                          .type = engine::Image::Type::Sliced,
                          .raycastTarget = false});
}

// A panel with its number, as the games show score and attempts; both are highlighted together.
engine::Text& PanelText(engine::GameObject& parent, const std::string& name, engine::Rect area,
                        const char* value, engine::Color color, std::vector<engine::Graphic*>& graphics,
                        engine::RectTransform*& panelRect) {
  panelRect = &Fixed(parent, name, area);
  engine::Image& panel = Panel(*panelRect, kPanel);
  auto& text = ui::Label(ui::Rect(*panelRect, {.name = "Value", .anchors = ui::kStretch}),
                         {.text = value, .fontSize = 64, .color = color});
  graphics = {&panel, &text};
  return text;
}

// An arrow: its tip at the bottom centre of the picture (`right`: at the middle of its right
// side, for the speech window's "next" sign).
std::shared_ptr<engine::Sprite> ArrowSprite(bool right = false) {
  auto make = [](bool toRight) {
    const int w = toRight ? 72 : 48, h = toRight ? 48 : 72;
    auto tex = std::make_shared<engine::Texture>(w, h, toRight ? "tutorialNextArrow" : "tutorialArrow");
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Along the arrow from its tip, and across it from its axis (texture rows run from the top).
        const int along = toRight ? w - 1 - x : h - 1 - y;
        // The half pixel centres the axis between the two middle columns: with a width of 48, x =
        // 23 and x = 24 both give 0.5.
        const float across = std::abs((toRight ? y - h / 2 : x - w / 2) + 0.5f);
        // The head widens over 30 pixels: at along = 0 the limit is 1, so two pixels form the tip,
        // and at along = 29 it is 24.2, which covers the full 48. Beyond that the shaft is 16
        // pixels wide.
        const bool head = along < 30 && across < along * 0.8f + 1;
        const bool shaft = along >= 30 && across < 8;
        std::uint8_t* p = tex->Pixel(x, y);
        p[0] = 255;
        p[1] = 220;
        p[2] = 70;
        p[3] = (head || shaft) ? 255 : 0;
      }
    return engine::Sprite::FromTexture(tex, tex->name);
  };
  // Both pictures are drawn once, on the first call, and shared by later calls.
  static const std::shared_ptr<engine::Sprite> down = make(false), toRight = make(true);
  return right ? toRight : down;
}

// A gesture hint over the play area: the gesture's sign; hidden until its part.
engine::GameObject& Hint(engine::GameObject& parent, const std::string& name, engine::Rect area,
                         std::shared_ptr<engine::Sprite> sign) {
  engine::RectTransform& rt = Fixed(parent, name, area);
  Panel(rt, {1, 1, 1, 0.2f});
  // Centres a 120 x 120 sign: in a 300 x 170 area its corner is at 90, 25. An area smaller than
  // 120 either way would give a negative corner.
  ui::Image(Fixed(rt.gameObject(), "Sign", {area.width / 2 - 60, area.height / 2 - 60, 120, 120}),
            {.sprite = std::move(sign), .raycastTarget = false});
  rt.gameObject().SetActive(false);
  return rt.gameObject();
}

void Common(engine::GameObject& root, TutorialCommonObjects& s, TutorialPopupObjects& popup,
            engine::Rect hintArea) {
  const GamePrefabConfig& sprites = DefaultGamePrefabConfig();
  s.tapAnimationObject = &Hint(root, "TapAnimation", hintArea, sprites.miniTapSprite);
  s.swipeAnimationObject = &Hint(root, "SwipeAnimation", hintArea, sprites.miniSwipeSprite);
  s.rubAnimationObject = &Hint(root, "RubAnimation", hintArea, sprites.miniRubSprite);
  s.highlightOnMaterial =
      std::make_shared<engine::Material>(engine::Material{"TutorialHighlightOn", {1, 0.85f, 0.35f, 1}});
  s.highlightOffMaterial =
      std::make_shared<engine::Material>(engine::Material{"TutorialHighlightOff", engine::Color::white()});

  // The speech window, centred on the workspace; closed (scale 0) until a part opens it.
  engine::RectTransform& window =
      ui::Rect(root, {.name = "TutorialPopupWindow", .pivot = {0.5f, 0.75f}, .size = {760, 200}});
  window.SetLocalScale({0, 0, 1});
  Panel(window, kWindow);
  popup.window = &window;
  popup.text = &ui::Label<LocalizedText>(
      ui::Rect(window, {.name = "Text", .anchors = ui::Area({30, 20, 700, 160}, {760, 200})}),
      {.fontSize = 36, .color = kInk});
  // Sits in the window's lower right corner. Its 54 x 36 has the same 3 to 2 shape as the 72 x 48
  // arrow picture, so the picture is not distorted.
  engine::RectTransform& next = Fixed(window.gameObject(), "NextArrow", {680, 16, 54, 36});
  popup.nextArrow =
      &ui::Image(next, {.sprite = ArrowSprite(/*right=*/true), .color = kInk, .raycastTarget = false});
  next.gameObject().SetActive(false);
}

// The overlay dims the girl's video, under the game's screen (transparent until part 0).
engine::Image& Overlay(engine::GameObject& root) {
  return ui::Image(ui::Rect(root, {.name = "OverlapImage", .anchors = ui::kStretch}),
                   {.color = {0, 0, 0, 0}, .raycastTarget = false});
}

void Arrow(engine::GameObject& root, TutorialCommonObjects& s) {
  // The pivot at the bottom centre is the arrow's tip, so giving this rect a position puts the tip
  // on that spot. 60 x 90 keeps the proportions of the 48 x 72 picture.
  s.arrowRectTransform = &Fixed(root, "TutorialArrow", {0, 0, 60, 90}, {0.5f, 0});
  s.arrowImage = &ui::Image(*s.arrowRectTransform, {.sprite = ArrowSprite(), .raycastTarget = false});
  s.arrowImage->SetEnabled(false);
}

}  // namespace

TickleTutorialScreen BuildTickleTutorialScreen(engine::RectTransform& workspace,
                                               TutorialPopupObjects& popup) {
  TickleTutorialScreen s;
  engine::GameObject& root = workspace.gameObject();
  popup.overlap = &Overlay(root);
  // The tickle game's hard screen gives the two conveyors; the tutorial keeps only those.
  TickleGameScreen game = BuildTickleGameScreen(workspace, TickleGameMode::Hard);
  // Fields that the game screen left null are passed over. The others are switched off and not
  // destroyed, so pointers to them stay valid.
  for (engine::Component* unused : std::initializer_list<engine::Component*>{
           game.attemptsText, game.scoreText, game.gameText, game.gameLogo, game.skipButtonImage,
           game.debugLastActionImage})
    if (unused) unused->gameObject().SetActive(false);
  for (int i = 0; i < 2; ++i) {
    s.conveyors[i] = game.conveyors[i];
  }
  s.firstConveyorGraphics = {s.conveyors[0].background->gameObject().GetComponent<engine::Image>(),
                             s.conveyors[0].activeArea->gameObject().GetComponent<engine::Image>()};
  s.secondConveyorGraphics = {s.conveyors[1].background->gameObject().GetComponent<engine::Image>(),
                              s.conveyors[1].activeArea->gameObject().GetComponent<engine::Image>()};
  // The second conveyor stays out of sight until part 6 ends.
  s.conveyors[1].group->SetAlpha(0);
  // Score on the right and attempts on the left keep equal margins of 40: 1620 + 260 = 1880 of
  // 1920, and 920 + 120 = 1040 of 1080.
  s.scoreText = &PanelText(root, "ScorePanel", {1620, 920, 260, 120}, "0", {1, 0.92f, 0.4f, 1},
                           s.scoreTextGraphics, s.scoreTextRect);
  s.attemptsText = &PanelText(root, "AttemptsPanel", {40, 920, 260, 120}, "5", {1, 0.55f, 0.6f, 1},
                              s.attemptsTextGraphics, s.attemptsTextRect);
  Common(root, s, popup, {120, 560, 300, 170});
  Arrow(root, s);
  // The arrow was added after the speech window, so without this it would cover the window.
  popup.window->gameObject().SetAsLastSibling();
  return s;
}

ExploreTutorialScreen BuildExploreTutorialScreen(engine::RectTransform& workspace,
                                                 TutorialPopupObjects& popup) {
  ExploreTutorialScreen s;
  engine::GameObject& root = workspace.gameObject();
  popup.overlap = &Overlay(root);
  ExploreGameScreen game = BuildExploreGameScreen(workspace);
  for (engine::Component* unused : std::initializer_list<engine::Component*>{
           game.attemptsText, game.rubCountText, game.logoImage, game.lastActionImage})
    if (unused) unused->gameObject().SetActive(false);
  s.gameText = game.gameText;
  s.exploreSiquenceContentRect = game.exploreSiquenceContentRect;
  s.sequenceCanvasGroup = game.sequenceCanvasGroup;
  s.arrowRectTransform = game.arrowRectTransform;
  s.arrowImage = game.arrowImage;
  s.attemptsText = &PanelText(root, "AttemptsPanel", {40, 920, 260, 120}, "5", {1, 0.55f, 0.6f, 1},
                              s.attemptsTextGraphics, s.attemptsTextRect);
  Common(root, s, popup, {810, 340, 300, 170});
  // The arrow points at the cards and at the attempts panel: its row goes over the panel.
  s.arrowRectTransform->gameObject().SetAsLastSibling();
  // A child cannot rise above its parent's siblings, so the whole row holding the arrow moves up.
  // The window's call has to follow, or the row would cover it.
  s.arrowRectTransform->gameObject().parent()->SetAsLastSibling();
  popup.window->gameObject().SetAsLastSibling();
  return s;
}

}  // namespace tickle
